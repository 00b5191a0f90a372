// A streaming writer of compact JSON text: values go straight into a string
// in the order they are written, with no tree in between. The output is the
// same text nlohmann/json's compact dump gives for the same values (floats
// with the fewest digits that read back, invalid UTF-8 replaced by U+FFFD).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vex {

class JsonWriter {
public:
    // Appends to `out`; the caller may reserve its size beforehand.
    explicit JsonWriter(std::string& out) : out_(out) {}

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The key of the next value of the current object.
    void key(std::string_view name);

    void null();
    void boolean(bool v);
    void integer(std::int64_t v);
    // A double in digits that read back to it, always with a "." or an
    // exponent ("24.0", "0.45", "1e-07"); not finite writes null.
    void number(double v);
    // A float as its shortest decimal text read back as a double, then
    // written as number() writes it ("0.45", "33554448.0").
    void numberFloat(float v);
    void string(std::string_view v);

private:
    void separate();
    void quoted(std::string_view s);

    std::string& out_;
    bool needComma_ = false;
    bool afterKey_ = false;
};

}  // namespace vex

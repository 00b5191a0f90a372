// A streaming reader of JSON text: the values of a text are handed to a
// JsonEvents object in document order, with no tree in between. The syntax is
// strict JSON (RFC 8259): one value and nothing after it but white space.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vex {

class JsonEvents {
public:
    virtual ~JsonEvents() = default;
    virtual void beginObject() = 0;
    virtual void endObject() = 0;
    virtual void beginArray() = 0;
    virtual void endArray() = 0;
    // The key of the next value; the handler may move the text away.
    virtual void key(std::string& name) = 0;
    virtual void null() = 0;
    virtual void boolean(bool v) = 0;
    // A whole number without fraction or exponent that fits 64 bits signed.
    virtual void integer(std::int64_t v) = 0;
    // A whole number above the signed 64-bit range that fits 64 bits unsigned.
    virtual void largeInteger(std::uint64_t v) = 0;
    // Any other number (a fraction, an exponent, or too many digits), with
    // its text as written, for a reader that converts it to another type.
    virtual void real(double v, std::string_view text) = 0;
    // A text value; the handler may move it away.
    virtual void string(std::string& v) = 0;
};

// Reads `text` and reports its values to `events`. False when the text is
// not valid JSON, with *error naming the place and the fault ("at line 1,
// column 19: syntax error ..."); the events delivered up to that point
// stand, so a handler that must not act on a broken text collects first and
// applies after a true result.
bool ReadJson(std::string_view text, JsonEvents& events, std::string* error = nullptr);

// A quicker reader for the common content file: the same values as ReadJson
// for a valid text whose strings hold no \u escapes. False, with no reason,
// for anything else (a \u escape, a fault anywhere): the
// caller then reads the text again with ReadJson into a fresh handler, which
// also gives the fault its place. Some events may have been delivered. A
// container opened inside maxDepth open ones also gives false, so a caller
// with a nesting limit need not scan the text for it first.
bool ReadJsonWithoutEscapes(std::string_view text, JsonEvents& events, std::size_t maxDepth = SIZE_MAX);

}  // namespace vex

// The JSON reader on nlohmann/json's event parser.
#include "platform/codec/JsonReader.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace vex {

namespace {

using Json = nlohmann::json;

// Adapts nlohmann's parser callbacks to JsonEvents, one call per token. Returning true lets the
// parse go on, and false ends it, which ReadJson passes to its caller as its own result. Nothing
// is buffered here, so events reach the handler before the rest of the text has been checked.
class Forwarder {
public:
    Forwarder(JsonEvents& e, std::string* error) : e_(e), error_(error) {}

    bool null() {
        e_.null();
        return true;
    }
    bool boolean(bool v) {
        e_.boolean(v);
        return true;
    }
    // The parser reports numbers with a minus sign here, and the others as unsigned.
    bool number_integer(Json::number_integer_t v) {
        e_.integer(v);
        return true;
    }
    // 9223372036854775807 still goes out as integer; one more goes to largeInteger.
    bool number_unsigned(Json::number_unsigned_t v) {
        if (v <= static_cast<Json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
            e_.integer(static_cast<std::int64_t>(v));
        else
            e_.largeInteger(v);
        return true;
    }
    // Whole numbers too big for 64 bits arrive here too, so `text` can hold digits that the double
    // lost.
    bool number_float(Json::number_float_t v, const Json::string_t& text) {
        e_.real(v, text);
        return true;
    }
    bool string(Json::string_t& v) {
        e_.string(v);
        return true;
    }
    bool binary(Json::binary_t&) { return false; }  // not produced by JSON text
    bool start_object(std::size_t) {
        e_.beginObject();
        return true;
    }
    bool key(Json::string_t& k) {
        e_.key(k);
        return true;
    }
    bool end_object() {
        e_.endObject();
        return true;
    }
    bool start_array(std::size_t) {
        e_.beginArray();
        return true;
    }
    bool end_array() {
        e_.endArray();
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        if (error_) {
            // The library's text begins with its own tag in brackets, then
            // "parse error at line 1, column 19: ..." for syntax faults.
            std::string what = ex.what();
            // Cuts the tag up to and including "] ", leaving text that starts with the fault
            // itself.
            if (const size_t close = what.find("] "); !what.empty() && what[0] == '[' && close != std::string::npos)
                what.erase(0, close + 2);
            if (what.rfind("parse error at ", 0) == 0)
                *error_ = what.substr(12);
            else
                *error_ = "at byte " + std::to_string(position) + ": " + what;
        }
        return false;
    }

private:
    JsonEvents& e_;
    std::string* error_;
};

}  // namespace

bool ReadJson(std::string_view text, JsonEvents& events, std::string* error) {
    Forwarder f(events, error);
    // The final true is strict mode: anything but white space after the value is an error.
    return Json::sax_parse(text.begin(), text.end(), &f, nlohmann::detail::input_format_t::json, true);
}

}  // namespace vex

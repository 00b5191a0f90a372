// Compact JSON text, written token by token.
#include "platform/codec/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace vex {

namespace {

// Characters that a JSON string cannot hold as they are: control
// characters, the quote, the backslash; bytes from 0x80 need a UTF-8 check.
constexpr bool NeedsCare(unsigned char c) { return c < 0x20 || c == '"' || c == '\\' || c >= 0x80; }

// Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above
// U+10FFFF.
bool IsValidUtf8(std::string_view s) {
    // Each pass checks one whole character: the lead byte gives the number of bytes that follow
    // and the range of the second.
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const auto* end = p + s.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int n;
        // The second byte's range narrows for some leads: E0 80 would be overlong, ED A0 starts a
        // surrogate, F0 80 is overlong and F4 90 lies above U+10FFFF.
        unsigned char lo = 0x80, hi = 0xBF;
        // C0 and C1 are left out because they could only encode ASCII in two bytes.
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        // The character needs n + 1 bytes; a three-byte lead with two bytes left is cut short, and
        // reading on would pass the end.
        if (end - p <= n) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (int k = 2; k <= n; ++k)
            if (p[k] < 0x80 || p[k] > 0xBF) return false;
        p += n + 1;
    }
    return true;
}

}  // namespace

// Called before each key and value to place commas. In {"a":1,"b":2}, the key "a" follows "{" and
// gets none, 1 follows a key and gets none, and "b" finds needComma_ set and gets one.
void JsonWriter::separate() {
    if (afterKey_) {
        afterKey_ = false;
    } else if (needComma_) {
        out_ += ',';
    }
    needComma_ = true;
}

// The comma belongs before the bracket, so needComma_ is cleared only afterwards, for the first
// member.
void JsonWriter::beginObject() {
    separate();
    out_ += '{';
    needComma_ = false;
}

// The closed object is itself a value of its parent, so a sibling needs a comma, even after an
// empty object. No stack is kept; the caller must pair begin and end calls.
void JsonWriter::endObject() {
    out_ += '}';
    needComma_ = true;
}

void JsonWriter::beginArray() {
    separate();
    out_ += '[';
    needComma_ = false;
}

void JsonWriter::endArray() {
    out_ += ']';
    needComma_ = true;
}

// afterKey_ makes the next separate() skip the comma between the colon and the value.
void JsonWriter::key(std::string_view name) {
    separate();
    quoted(name);
    out_ += ':';
    afterKey_ = true;
}

void JsonWriter::null() {
    separate();
    out_.append("null", 4);
}

void JsonWriter::boolean(bool v) {
    separate();
    if (v)
        out_.append("true", 4);
    else
        out_.append("false", 5);
}

void JsonWriter::integer(std::int64_t v) {
    separate();
    // The longest value, the 64-bit minimum, takes 20 characters, so the conversion cannot run out
    // of room.
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
}

void JsonWriter::string(std::string_view v) {
    separate();
    quoted(v);
}

// Three paths: plain text is copied whole, invalid UTF-8 goes through the library, and the rest is
// escaped byte by byte.
void JsonWriter::quoted(std::string_view s) {
    const char* p = s.data();
    const char* end = p + s.size();
    const char* run = p;
    while (run < end && !NeedsCare(static_cast<unsigned char>(*run))) ++run;
    if (run == end) {  // the common case: nothing to escape
        out_ += '"';
        out_.append(p, s.size());
        out_ += '"';
        return;
    }
    // Checked before anything is written, because the library's dump brings its own quotes.
    if (!IsValidUtf8(s)) {
        // Rare: let the library lay out its replacement characters, so the
        // text stays exactly what a dump of the same string gives.
        out_ += nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    out_ += '"';
    // The scan has already shown that the bytes before `run` need no escape.
    out_.append(p, run);
    for (; run < end; ++run) {
        const unsigned char c = static_cast<unsigned char>(*run);
        switch (c) {
            case '"':
                out_.append("\\\"", 2);
                break;
            case '\\':
                out_.append("\\\\", 2);
                break;
            case '\b':
                out_.append("\\b", 2);
                break;
            case '\t':
                out_.append("\\t", 2);
                break;
            case '\n':
                out_.append("\\n", 2);
                break;
            case '\f':
                out_.append("\\f", 2);
                break;
            case '\r':
                out_.append("\\r", 2);
                break;
            default:
                if (c < 0x20) {
                    static const char kHex[] = "0123456789abcdef";
                    const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                    out_.append(esc, 6);
                } else {
                    // Bytes from 0x80 pass unchanged, as the whole string was found to be valid
                    // UTF-8.
                    out_ += static_cast<char>(c);
                }
        }
    }
    out_ += '"';
}

void JsonWriter::number(double v) {
    // Must come before separate(), because null() calls it too: after a key, a second call would
    // put a comma in front of the value.
    if (!std::isfinite(v)) return null();
    separate();
    char buf[40];
    // Returns the end of the text and adds no terminating zero, hence the append by range.
    char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, end);
}

void JsonWriter::numberFloat(float v) {
    if (!std::isfinite(v)) return null();
    // The float's shortest text read back as a double: 0.45f is written
    // "0.45", not "0.449999988079071".
    char text[32];
    // Formats as float, not double, since the shortest digits depend on the type.
    const auto r = std::to_chars(text, text + sizeof text, v);
    double d = 0;
    std::from_chars(text, r.ptr, d);
    number(d);
}

}  // namespace vex

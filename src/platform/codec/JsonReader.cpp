// The JSON reader on nlohmann/json's event parser, and a quick reader for
// plain texts that hands over to it for anything out of the ordinary.
#include "platform/codec/JsonReader.h"

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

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

// The characters a string's text passes over in one look-up: printable ASCII
// but for the quote and the backslash.
struct PlainText {
    bool at[256] = {};
    constexpr PlainText() {
        for (int c = 0x20; c < 0x80; ++c) at[c] = c != '"' && c != '\\';
    }
};
constexpr PlainText kPlainText;

// JSON's white space.
struct Space {
    bool at[256] = {};
    constexpr Space() {
        for (unsigned char c : {' ', '\n', '\r', '\t'}) at[c] = true;
    }
};
constexpr Space kSpace;

// Strict JSON without \u escapes, by hand: values as the library reads
// them (whole numbers that fit 64 bits signed or unsigned, every other number
// a double read exactly from its text). Any doubt ends it with false.
class QuickReader {
public:
    QuickReader(std::string_view text, JsonEvents& e, std::size_t maxDepth)
        : p_(text.data()), end_(text.data() + text.size()), e_(e), maxDepth_(maxDepth) {}

    bool run() {
        // Each open bracket: 1 for an object (bytes, not bits: read at every comma and close).
        std::vector<char> open;
        open.reserve(64);
        skipSpace();
        for (;;) {
            if (!value(open)) return false;
            // After a value: a comma, or the close of its container.
            for (;;) {
                skipSpace();
                if (open.empty()) return p_ == end_;
                if (p_ == end_) return false;
                const char c = *p_++;
                if (c == ',') {
                    skipSpace();
                    if (open.back() && !key()) return false;
                    break;
                }
                if (c != (open.back() ? '}' : ']')) return false;
                open.back() ? e_.endObject() : e_.endArray();
                open.pop_back();
            }
        }
    }

private:
    void skipSpace() {
        while (p_ != end_ && kSpace.at[static_cast<unsigned char>(*p_)]) ++p_;
    }

    // One value, or the opening of a container with its first key (an empty
    // container is closed at once and counts as the value).
    bool value(std::vector<char>& open) {
        for (;;) {
            if (p_ == end_) return false;
            const char c = *p_;
            if (c == '{' || c == '[') {
                if (open.size() >= maxDepth_) return false;
                ++p_;
                const bool object = c == '{';
                object ? e_.beginObject() : e_.beginArray();
                skipSpace();
                if (p_ != end_ && *p_ == (object ? '}' : ']')) {
                    ++p_;
                    object ? e_.endObject() : e_.endArray();
                    return true;
                }
                open.push_back(object ? 1 : 0);
                if (object && !key()) return false;
                continue;  // the container's first value
            }
            if (c == '"') {
                if (!text(scratch_)) return false;
                e_.string(scratch_);
                return true;
            }
            if (c == '-' || (c >= '0' && c <= '9')) return number();
            if (word("true")) {
                e_.boolean(true);
            } else if (word("false")) {
                e_.boolean(false);
            } else if (word("null")) {
                e_.null();
            } else {
                return false;
            }
            return true;
        }
    }

    // A key, its colon and the space before its value.
    bool key() {
        if (p_ == end_ || *p_ != '"' || !text(scratch_)) return false;
        e_.key(scratch_);
        skipSpace();
        if (p_ == end_ || *p_ != ':') return false;
        ++p_;
        skipSpace();
        return true;
    }

    bool word(std::string_view w) {
        if (static_cast<std::size_t>(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w) return false;
        p_ += w.size();
        return true;
    }

    // A string without control characters, its UTF-8 well formed; the
    // one-letter escapes are read here, a \u escape is left to the library.
    bool text(std::string& out) {
        const char* s = ++p_;
        while (p_ != end_ && kPlainText.at[static_cast<unsigned char>(*p_)]) ++p_;
        if (p_ != end_ && *p_ == '"') {
            // The usual text: plain characters to its closing quote.
            out.assign(s, static_cast<std::size_t>(p_ - s));
            ++p_;
            return true;
        }
        out.clear();
        while (p_ != end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.append(s, p_);
                ++p_;
                return true;
            }
            if (c == '\\') {
                out.append(s, p_);
                if (++p_ == end_) return false;
                switch (*p_) {
                    case '"':
                        out += '"';
                        break;
                    case '\\':
                        out += '\\';
                        break;
                    case '/':
                        out += '/';
                        break;
                    case 'b':
                        out += '\b';
                        break;
                    case 'f':
                        out += '\f';
                        break;
                    case 'n':
                        out += '\n';
                        break;
                    case 'r':
                        out += '\r';
                        break;
                    case 't':
                        out += '\t';
                        break;
                    default:
                        return false;
                }
                s = ++p_;
                continue;
            }
            if (c < 0x20) return false;
            if (c < 0x80) {
                ++p_;
                continue;
            }
            if (!utf8()) return false;
        }
        return false;
    }

    // One multi-byte UTF-8 sequence (RFC 3629: no overlong forms, no surrogates, up to U+10FFFF).
    bool utf8() {
        const auto b = [this](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
        const auto in = [](unsigned char x, unsigned lo, unsigned hi) { return x >= lo && x <= hi; };
        const unsigned char c = b(0);
        int n = 0;
        unsigned lo = 0x80, hi = 0xBF;
        if (in(c, 0xC2, 0xDF))
            n = 1;
        else if (c == 0xE0)
            n = 2, lo = 0xA0;
        else if (in(c, 0xE1, 0xEC) || in(c, 0xEE, 0xEF))
            n = 2;
        else if (c == 0xED)
            n = 2, hi = 0x9F;
        else if (c == 0xF0)
            n = 3, lo = 0x90;
        else if (in(c, 0xF1, 0xF3))
            n = 3;
        else if (c == 0xF4)
            n = 3, hi = 0x8F;
        else
            return false;
        if (end_ - p_ <= n || !in(b(1), lo, hi)) return false;
        for (int i = 2; i <= n; ++i)
            if (!in(b(i), 0x80, 0xBF)) return false;
        p_ += n + 1;
        return true;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool number() {
        const char* s = p_;
        const auto digits = [this] {
            const char* from = p_;
            while (p_ != end_ && *p_ >= '0' && *p_ <= '9') ++p_;
            return p_ != from;
        };
        if (*p_ == '-') ++p_;
        if (p_ == end_) return false;
        if (*p_ == '0') {
            ++p_;
        } else if (!digits()) {
            return false;
        }
        bool whole = true;
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            if (!digits()) return false;
            whole = false;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (!digits()) return false;
            whole = false;
        }
        if (whole) {
            // Signed when it fits, then unsigned; beyond both a double, as the library does.
            if (*s == '-') {
                std::int64_t v = 0;
                if (auto r = std::from_chars(s, p_, v); r.ec == std::errc() && r.ptr == p_) {
                    e_.integer(v);
                    return true;
                }
            } else {
                std::uint64_t v = 0;
                if (auto r = std::from_chars(s, p_, v); r.ec == std::errc() && r.ptr == p_) {
                    if (v <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                        e_.integer(static_cast<std::int64_t>(v));
                    else
                        e_.largeInteger(v);
                    return true;
                }
            }
        }
        double d = 0;
        auto r = std::from_chars(s, p_, d);
        if (r.ptr != p_ || r.ec != std::errc()) return false;  // out of range: the library's own handling
        e_.real(d, std::string_view(s, static_cast<std::size_t>(p_ - s)));
        return true;
    }

    const char* p_;
    const char* const end_;
    JsonEvents& e_;
    const std::size_t maxDepth_;
    std::string scratch_;
};

}  // namespace

bool ReadJsonWithoutEscapes(std::string_view text, JsonEvents& events, std::size_t maxDepth) {
    return QuickReader(text, events, maxDepth).run();
}

bool ReadJson(std::string_view text, JsonEvents& events, std::string* error) {
    Forwarder f(events, error);
    // The final true is strict mode: anything but white space after the value is an error.
    return Json::sax_parse(text.begin(), text.end(), &f, nlohmann::detail::input_format_t::json, true);
}

}  // namespace vex

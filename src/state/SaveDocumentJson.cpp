// Writing and reading the JSON text of the save document: compact, keys in
// declaration order, reading by key name with defaults for what is missing.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "state/SaveDocument.h"
#include "state/SaveDocumentFields.h"

namespace vex {

using ojson = nlohmann::ordered_json;

namespace {

// A float as the shortest double that reads back to the same float, so the
// text shows 0.45 rather than 0.449999988079071.
double FloatForText(float f) {
    // JSON has no form for infinity or NaN, so such a value is stored as 0.
    if (!std::isfinite(f)) return 0.0;
    char buf[32];
    // to_chars writes no terminator, and strtod needs one; the shortest text of a float leaves
    // ample room for it in the 32 bytes.
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    *r.ptr = '\0';
    return std::strtod(buf, nullptr);
}

// Receives one key and value per field from savefields::Visit; the overload follows the field's
// type. The ordered JSON type keeps the order of insertion, so the order of the visits is the
// order of the text.
struct Writer {
    ojson* obj;
    void operator()(const std::string& key, const int& v) { (*obj)[key] = v; }
    void operator()(const std::string& key, const bool& v) { (*obj)[key] = v; }
    void operator()(const std::string& key, const float& v) { (*obj)[key] = FloatForText(v); }
    void operator()(const std::string& key, const std::string& v) { (*obj)[key] = v; }
    void operator()(const std::string& key, const std::vector<std::string>& v) { (*obj)[key] = v; }
};

// Collects a section's fields in an object of its own, then hangs it under the section's name in
// the root.
struct SectionWriter {
    ojson* root;
    template <class S>
    void operator()(const char* name, const S& section) {
        ojson obj = ojson::object();
        Writer w{&obj};
        savefields::Visit(section, w);
        (*root)[name] = std::move(obj);
    }
};

// The counterpart of Writer: looks each field up by key and checks its type before assigning. A
// missing or null key leaves the field at the value it already has, which is how defaults survive.
struct Reader {
    const ojson* obj;
    std::string section;
    std::string* error;
    bool ok = true;

    const ojson* find(const std::string& key) {
        auto it = obj->find(key);
        return it == obj->end() ? nullptr : &*it;
    }
    // Only the first failure sets the text, so the message names the field where the trouble
    // began, although the visit may go on to later fields.
    void fail(const std::string& key, const char* expected) {
        if (ok && error) *error = section + "." + key + ": expected " + expected;
        ok = false;
    }
    // The parser keeps non-negative integers, negative integers and numbers with a fraction or
    // exponent as three kinds, and each gets its own range check. A value out of range, such as
    // 3000000000, falls through to fail and the field is left alone.
    void operator()(const std::string& key, int& v) {
        const ojson* j = find(key);
        if (!j || j->is_null()) return;
        if (j->is_number_unsigned()) {
            // Above the signed range (2^64 - 1 ...): read as unsigned, or it would wrap to a negative.
            if (j->get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
                v = static_cast<int>(j->get<unsigned long long>());
                return;
            }
        } else if (j->is_number_integer()) {
            long long x = j->get<long long>();
            if (x >= std::numeric_limits<int>::min() && x <= std::numeric_limits<int>::max()) {
                v = static_cast<int>(x);
                return;
            }
        } else if (j->is_number_float()) {
            double d = j->get<double>();
            // Accepts 12.0 or 1e3 but not 12.5. The range test must come before the cast, since
            // converting a double that does not fit an int is undefined.
            if (std::floor(d) == d && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) {
                v = static_cast<int>(d);
                return;
            }
        }
        fail(key, "a whole number of 32 bits");
    }
    void operator()(const std::string& key, bool& v) {
        const ojson* j = find(key);
        if (!j || j->is_null()) return;
        if (j->is_boolean())
            v = j->get<bool>();
        else
            fail(key, "true or false");
    }
    void operator()(const std::string& key, float& v) {
        const ojson* j = find(key);
        if (!j || j->is_null()) return;
        // The range is tested on the double, so 1e39 is reported as an error instead of being cast
        // to a float that cannot hold it.
        const double d = j->is_number() ? j->get<double>() : 0.0;
        if (j->is_number() && std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
            v = static_cast<float>(d);
        else
            fail(key, "a number within the range of 32-bit floats");
    }
    void operator()(const std::string& key, std::string& v) {
        const ojson* j = find(key);
        if (!j || j->is_null()) return;
        if (j->is_string())
            v = j->get<std::string>();
        else
            fail(key, "a text");
    }
    void operator()(const std::string& key, std::vector<std::string>& v) {
        const ojson* j = find(key);
        if (!j || j->is_null()) return;
        if (!j->is_array()) return fail(key, "a list of texts");
        // Built aside, so a wrong element halfway through does not leave the field with half a
        // list.
        std::vector<std::string> out;
        for (const auto& e : *j) {
            if (!e.is_string()) return fail(key, "a list of texts");
            out.push_back(e.get<std::string>());
        }
        v = std::move(out);
    }
};

struct SectionReader {
    const ojson* root;
    std::string* error;
    bool ok = true;
    template <class S>
    void operator()(const char* name, S& section) {
        // Once a section has failed the rest are skipped, which also keeps a later error from
        // replacing the first.
        if (!ok) return;
        auto it = root->find(name);
        if (it == root->end() || it->is_null()) return;
        if (!it->is_object()) {
            if (error) *error = std::string(name) + ": expected an object";
            ok = false;
            return;
        }
        // The reader starts with ok set and its own section name, so its result can simply become
        // the result of the whole read.
        Reader r{&*it, name, error};
        savefields::Visit(section, r);
        ok = r.ok;
    }
};

}  // namespace

std::string JSON::ToJson() const {
    ojson root = ojson::object();
    SectionWriter w{&root};
    savefields::VisitSections(*this, w);
    // The arguments ask for no indentation and no escaping of non-ASCII characters. With the
    // replace handler, invalid UTF-8 in a text becomes the replacement character; the default
    // handler would throw and the save would be lost.
    return root.dump(-1, ' ', false, ojson::error_handler_t::replace);
}

bool JSON::FromJson(const std::string& text, JSON& out, std::string* error) {
    // The false turns exceptions off: a syntax error comes back as a discarded value, tested next.
    ojson root = ojson::parse(text, nullptr, false);
    if (root.is_discarded()) {
        if (error) *error = "not valid JSON text";
        return false;
    }
    if (!root.is_object()) {
        if (error) *error = "the document is not a JSON object";
        return false;
    }
    JSON doc;  // defaults (dates of now) for everything the text lacks
    SectionReader r{&root, error};
    savefields::VisitSections(doc, r);
    if (!r.ok) return false;
    // The caller's document changes only here, after all sections were read, so a failed read
    // leaves it untouched.
    out = std::move(doc);
    return true;
}

}  // namespace vex

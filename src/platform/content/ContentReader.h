// The checks every content-file reader makes, with the same messages:
// "<file>: <where>: <what>". A reader keeps the file name and the caller's
// error text; each check returns false after setting the error.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "platform/core/Data.h"
#include "platform/scene/Math.h"

namespace vex {

struct ContentReader {
    const std::string& file;
    std::string& error;

    bool fail(const std::string& where, const std::string& what) {
        error = file + ": " + (where.empty() ? "" : where + ": ") + what;
        return false;
    }
    // Every key of `obj` is one of `allowed`.
    bool keys(const Data& obj, std::initializer_list<const char*> allowed, const std::string& where) {
        for (auto& entry : obj.asObject()) {
            const std::string& k =
                entry.first;  // a plain name: lambdas cannot capture a structured binding in clang 14
            if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return k == a; }))
                return fail(where, "unknown key '" + k + "'");
        }
        return true;
    }
    // A finite number (and not absurdly large), named `what` in the message.
    bool finite(const Data& d, float& out, const std::string& where, const char* what) {
        if (!d.isNumber()) return fail(where, std::string(what) + " must be a number");
        const double v = d.asDouble();
        if (!std::isfinite(v) || std::fabs(v) > 1e30) return fail(where, std::string(what) + " is not a finite number");
        out = static_cast<float>(v);
        return true;
    }
    // [x, y, z] of finite numbers; a missing value keeps `out`.
    bool vec3(const Data* d, Vector3& out, const std::string& where, const char* key) {
        if (!d) return true;
        const std::string what = std::string("'") + key + "'";
        if (!d->isArray() || d->asArray().size() != 3) return fail(where, what + " must be [x, y, z]");
        for (int i = 0; i < 3; ++i)
            if (!finite(d->asArray()[static_cast<size_t>(i)], out[i], where, key)) return false;
        return true;
    }
    // The optional number `key` of `obj`; a missing key keeps `v`.
    bool number(const Data& obj, const char* key, float& v, const std::string& where) {
        const Data* d = obj.find(key);
        if (!d) return true;
        if (!d->isNumber()) return fail(where, std::string("'") + key + "' must be a number");
        v = static_cast<float>(d->asDouble());
        return true;
    }
    // The optional true/false `key` of `obj`; a missing key keeps `v`.
    bool flag(const Data& obj, const char* key, bool& v, const std::string& where) {
        const Data* d = obj.find(key);
        if (!d) return true;
        if (!d->isBool()) return fail(where, std::string("'") + key + "' must be true or false");
        v = d->asBool();
        return true;
    }
    // The text `key` of `obj`; a missing key fails only when `required`.
    bool text(const Data& obj, const char* key, std::string& out, const std::string& where, bool required) {
        const Data* v = obj.find(key);
        if (!v) return required ? fail(where, std::string("'") + key + "' is missing") : true;
        if (!v->isString()) return fail(where, std::string("'") + key + "' must be a text");
        out = v->asString();
        return true;
    }
};

}  // namespace vex

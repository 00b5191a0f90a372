#include "platform/core/Data.h"

#include "platform/core/Format.h"

namespace vex {

const std::string Data::kNoText;
const Data::Array Data::kNoArray;
const Data::Object Data::kNoObject;

const Data* Data::find(std::string_view key) const {
    if (!isObject()) return nullptr;
    for (auto& [k, v] : *std::get<std::shared_ptr<Object>>(v_))
        if (k == key) return &v;
    return nullptr;
}

const char* Data::kindName() const {
    switch (v_.index()) {
        case 0:
            return "null";
        case 1:
            return "bool";
        case 2:
        case 3:
            return "number";
        case 4:
            return "text";
        case 5:
            return "list";
        default:
            return "object";
    }
}

std::string Data::describe() const {
    switch (v_.index()) {
        case 0:
            return "nil";
        case 1:
            return asBool() ? "true" : "false";
        case 2:
            return std::to_string(asInt());
        case 3:
            return FormatDouble(asDouble());
        case 4:
            return asString();
        case 5: {
            std::string s = "[";
            for (size_t i = 0; i < asArray().size(); ++i) s += (i ? ", " : "") + asArray()[i].describe();
            return s + "]";
        }
        default: {
            std::string s = "{";
            bool first = true;
            for (auto& [k, v] : asObject()) {
                s += (first ? "" : ", ") + k + ": " + v.describe();
                first = false;
            }
            return s + "}";
        }
    }
}

}  // namespace vex

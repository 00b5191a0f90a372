// Shared statics by name, with a local stand-in for unregistered names.
#include "state/StaticFlags.h"

#include <map>

#include "platform/content/Statics.h"
#include "platform/core/Data.h"

namespace vex {

namespace {
// Built on first use, so it exists even when called while other statics are still being
// initialised.
std::map<std::string, bool>& LocalBools() {
    static std::map<std::string, bool> m;
    return m;
}
}  // namespace

bool GetStaticBool(const std::string& name, bool fallback) {
    Data d;
    // A registered static wins over a value kept locally; fallback applies only when neither
    // exists.
    if (Statics::Get(name, d)) return d.asBool();
    auto it = LocalBools().find(name);
    return it == LocalBools().end() ? fallback : it->second;
}

void SetStaticBool(const std::string& name, bool value) {
    // The local map is written only when no registered static takes the value.
    if (Statics::Set(name, Data(value))) return;
    LocalBools()[name] = value;
}

std::string GetStaticText(const std::string& name, const std::string& fallback) {
    Data d;
    // A registered value that is not text also yields the fallback.
    if (Statics::Get(name, d) && d.isString()) return d.asString();
    return fallback;
}

}  // namespace vex

namespace vex {
bool SetStaticFloat(const std::string& name, float value) { return Statics::Set(name, Data(value)); }
}  // namespace vex

/*
 * Keeps the declared settings and the overrides in two maps behind one mutex. VEX_SETTING fills
 * the first during static initialisation, Set fills the second, and Get puts them together with
 * the environment at each read, so a change shows at the next Get. The typed readers and Describe
 * go through Get and so follow the same order.
 */
#include "platform/core/Settings.h"

#include <cstdlib>
#include <mutex>
#include <sstream>

#include "platform/core/Fatal.h"
#include "platform/core/Log.h"

namespace vex {
namespace {
struct Store {
    std::mutex mutex;
    std::map<std::string, SettingInfo> defined;
    std::map<std::string, std::string> overrides;
};
// Built on first use, because Define runs from static initialisers of other files, whose order is
// not fixed.
Store& store() {
    static Store s;
    return s;
}
}  // namespace

bool Settings::Define(const std::string& name, const std::string& defaultValue, const std::string& help,
                      unsigned flags) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    if (!s.defined.emplace(name, SettingInfo{name, defaultValue, help, flags}).second)
        Fatal("setting '" + name + "' is declared twice");
    return true;
}

std::string Settings::Get(const std::string& name) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    auto d = s.defined.find(name);
    // A misspelt name would otherwise read as an empty value.
    if (d == s.defined.end()) Fatal("setting '" + name + "' is read but never declared (VEX_SETTING)");
    // An override wins even when its value is empty, and so does an environment variable that is
    // set but empty: DATA_DIR is looked up as VEXMOOR_DATA_DIR.
    if (auto o = s.overrides.find(name); o != s.overrides.end()) return o->second;
    if (const char* env = std::getenv(("VEXMOOR_" + name).c_str())) return env;
    return d->second.defaultValue;
}

int Settings::GetInt(const std::string& name, int fallback) {
    const std::string v = Get(name);
    try {
        // stoi reads a leading number, so "12abc" gives 12; text without one, or a number out of
        // range, throws and gives the fallback.
        return v.empty() ? fallback : std::stoi(v);
    } catch (...) {
        return fallback;
    }
}

double Settings::GetDouble(const std::string& name, double fallback) {
    const std::string v = Get(name);
    try {
        return v.empty() ? fallback : std::stod(v);
    } catch (...) {
        return fallback;
    }
}

bool Settings::GetBool(const std::string& name) {
    const std::string v = Get(name);
    // The match is exact: "True" and "YES" read as false.
    return v == "1" || v == "true" || v == "TRUE" || v == "yes" || v == "on";
}

void Settings::Set(const std::string& name, const std::string& value) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    // The name is not checked here, so a value may be set before its setting is declared.
    s.overrides[name] = value;
}

void Settings::ClearOverrides() {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    s.overrides.clear();
}

bool Settings::IsDefined(const std::string& name) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    return s.defined.count(name) != 0;
}

bool Settings::IsOverridden(const std::string& name) {
    {
        // The block frees the mutex before the environment is asked.
        auto& s = store();
        std::lock_guard lock(s.mutex);
        if (s.overrides.count(name)) return true;
    }
    return std::getenv(("VEXMOOR_" + name).c_str()) != nullptr;
}

std::vector<SettingInfo> Settings::All() {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    std::vector<SettingInfo> out;
    // Copies in name order, usable after the lock is gone.
    for (auto& [_, info] : s.defined) out.push_back(info);
    return out;
}

std::string Settings::Describe() {
    std::ostringstream out;
    // All must have released the mutex before Get takes it, as std::mutex cannot be locked twice
    // by one thread.
    for (const auto& info : All()) {
        const std::string value = Get(info.name);
        out << info.name << " = ";
        if (info.flags & Secret)
            out << (value.empty() ? "(empty)" : "(set)");
        else
            out << value;
        out << "    # " << info.help << "\n";
    }
    return out.str();
}

}  // namespace vex

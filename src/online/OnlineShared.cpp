// Endpoints, reply splitting and switch access for the online components.
#include "online/OnlineShared.h"

#include "platform/content/Statics.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

// Gives online code its endpoints, splits replies into fields, and reads or writes bool switches
// by name. Endpoint and the flag functions go through Statics, so callers need only a name and get
// a fallback or a false result when it is unknown.
VEX_SETTING(URL_VEXMOOR, "http://127.0.0.1:8765/", "statistics web service endpoint (getLEVEL, trackStats)");
VEX_SETTING(URL_AI, "http://127.0.0.1:8765/",
            "rune web service endpoint (unlockRuneFromVexmoor); https or loopback only");

namespace vex::online {

std::vector<std::string> SplitReply(const std::string& body) {
    std::vector<std::string> fields;
    const std::string separator = kReplySeparator;
    std::size_t start = 0;
    while (true) {
        std::size_t at = body.find(separator, start);
        if (at == std::string::npos) {
            fields.push_back(body.substr(start));
            return fields;
        }
        fields.push_back(body.substr(start, at - start));
        // Skips all three bytes of the separator: in "OK†1†0" the fields start at bytes 0, 5 and
        // 9.
        start = at + separator.size();
    }
}

std::string Endpoint(const std::string& name) {
    Data value;
    // An empty or non-string static counts as unset, so the setting applies.
    if (Statics::Get("AllStaticMemberVariable." + name, value) && value.isString() && !value.asString().empty())
        return value.asString();
    return Settings::Get(name);
}

std::string OsVersion() { return "android"; }

bool GetFlag(const std::string& name, bool fallback) {
    Data value;
    // A static of another type also gives the fallback; it is not converted.
    if (!Statics::Get(name, value) || !value.isBool()) return fallback;
    return value.asBool();
}

bool SetFlag(const std::string& name, bool value) {
    std::string error;
    if (Statics::Set(name, Data(value), &error)) return true;
    Log::Line("Cannot set " + name + ": " + error);
    return false;
}

}  // namespace vex::online

// What the online components share: the endpoints, the reply format (fields
// separated by U+2020), the device fields of every post, and the process-wide
// switches of AllStaticMemberVariable (reached by name, see Statics).
#pragma once

#include <string>
#include <vector>

namespace vex::online {

// Shown for 10 seconds when the level check fails.
inline constexpr const char* kNotConnectedAlert = "You are NOT connected to the INTERNET\nACTION WILL NOT PERFORM";

// The reply separator, the dagger sign, as UTF-8.
inline constexpr const char* kReplySeparator = "\xE2\x80\xA0";

// Splits a reply at every separator, keeping empty pieces ("" gives one empty field).
std::vector<std::string> SplitReply(const std::string& body);

// "URL_VEXMOOR" or "URL_AI": the static of AllStaticMemberVariable when it is
// registered and set, else the setting of the same name.
std::string Endpoint(const std::string& name);

// The "os" field of every post.
std::string OsVersion();

// A bool static such as "AllStaticMemberVariable.CEN"; `fallback` when unknown.
bool GetFlag(const std::string& name, bool fallback);
// False (and one log line) when the static is not registered.
bool SetFlag(const std::string& name, bool value);

}  // namespace vex::online

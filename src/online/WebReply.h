// The reply format of the maker's web service: plain text whose fields are
// separated by U+2020; field 0 is a status word such as "OK".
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

}  // namespace vex::online

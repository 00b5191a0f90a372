// One log line per distinct message for the whole process: for mistakes that
// would otherwise repeat every frame (a by-name call that finds nothing, a
// piece of the game this build does not have yet).
#pragma once

#include <string>

namespace vex {

// Logs `line` the first time it is given, as a content problem (what the
// content lacks or gets wrong); true when it was logged now.
bool LogOnce(const std::string& line);
// Logs `line` the first time `key` is given (a fault reported once however
// many objects meet it, the line naming the first).
bool LogOnce(const std::string& key, const std::string& line);

}  // namespace vex

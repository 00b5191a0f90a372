// Programming errors that must stop the program before it plays: a component
// type, static or setting registered twice, a setting read that was never
// declared. The message goes to standard error, then the program aborts.
#pragma once

#include <string>

namespace vex {

[[noreturn]] void Fatal(const std::string& what);

}  // namespace vex

// The desktop front end's entry points (see app/Desktop.h).
#include "app/Desktop.h"

namespace vex {

bool DesktopAvailable() { return false; }

int RunDesktop(Engine&, const DesktopOptions&, const std::function<bool()>&) { return 1; }

}  // namespace vex

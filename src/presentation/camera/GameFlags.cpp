// Shared run-state flags by name.
#include "presentation/camera/GameFlags.h"

#include "platform/content/Statics.h"
#include "platform/core/Data.h"

namespace vex::camera {

// Passes booleans to and from the Statics registry by name; when the lookup fails, the caller's
// fallback decides the answer.
bool GetFlag(const std::string& name, bool fallback) {
    Data d;
    if (!Statics::Get(name, d)) return fallback;
    return d.asBool();
}

void SetFlag(const std::string& name, bool value) { Statics::Set(name, Data(value)); }

}  // namespace vex::camera

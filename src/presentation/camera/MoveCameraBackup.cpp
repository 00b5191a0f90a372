// Second variant of the touch turning.
#include "presentation/camera/MoveCameraBackup.h"

#include "platform/content/Statics.h"
#include "platform/content/TypeRegistry.h"

namespace vex {

float MoveCameraBackup::turnSpeed = 24.0f;
VEX_STATIC(MoveCameraBackup, turnSpeed);

VEX_COMPONENT(MoveCameraBackup, Component) { (void)t; }

}  // namespace vex

// Cat security-camera pivot turning.
#include "presentation/camera/MoveCameraCat.h"

#include "platform/content/Statics.h"
#include "platform/content/TypeRegistry.h"

namespace vex {

float MoveCameraCat::turnSpeed = 24.0f;
VEX_STATIC(MoveCameraCat, turnSpeed);

VEX_COMPONENT(MoveCameraCat, Component) { (void)t; }

}  // namespace vex

// Third-person camera pivot turning.
#include "presentation/camera/MoveCamera.h"

#include "platform/content/Statics.h"
#include "platform/content/TypeRegistry.h"

namespace vex {

// Registers the speed as a static and the panel as a field; TouchTurnRig::Update does the turning.
float MoveCamera::turnSpeed = 24.0f;
VEX_STATIC(MoveCamera, turnSpeed);

VEX_COMPONENT(MoveCamera, Component) { t.field("questUI", &MoveCamera::questUI); }

}  // namespace vex

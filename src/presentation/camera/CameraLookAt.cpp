// Points the object at its target.
#include "presentation/camera/CameraLookAt.h"

#include "platform/content/TypeRegistry.h"
#include "platform/scene/Transform.h"

namespace vex {

void CameraLookAt::Update() {
    if (target) transform().LookAt(target->transform().position());
}

VEX_COMPONENT(CameraLookAt, Component) { t.field("target", &CameraLookAt::target); }

}  // namespace vex

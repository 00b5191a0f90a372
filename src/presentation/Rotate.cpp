// Spinning object.
#include "presentation/Rotate.h"

#include "platform/content/TypeRegistry.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

namespace vex {

VEX_COMPONENT(Rotate, Component) { t.field("angle", &Rotate::angle); }

namespace {
constexpr float kDegreesPerSecond = 100.0f;
}

void Rotate::Start() { angle = transform().eulerAngles(); }

void Rotate::Update() {
    angle.y += kDegreesPerSecond * time().deltaTime;
    // Keep the angle small so float precision holds over a long session.
    if (angle.y >= 360.0f) angle.y -= 360.0f;
    transform().setEulerAngles(angle);
}

}  // namespace vex

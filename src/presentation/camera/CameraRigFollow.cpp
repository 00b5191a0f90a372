// The rig's root follows the player with a critically damped spring.
#include "presentation/camera/CameraRigFollow.h"

#include <algorithm>
#include <cmath>

#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"

namespace vex {

void CameraRigFollow::Start() {
    if (!target) target = engine().Find("Player");
}

bool CameraRigFollow::targetPosition(Vector3& out) {
    if (!target) target = engine().Find("Player");
    GameObject* t = target.get();
    if (!t) return false;
    out = t->transform().position() + offset;
    if (!followHeight) out.y = transform().position().y;
    return true;
}

void CameraRigFollow::snapToTarget() {
    Vector3 goal;
    if (!targetPosition(goal)) return;
    transform().setPosition(goal);
    velocity_ = Vector3(0, 0, 0);
    placed_ = true;
}

void CameraRigFollow::LateUpdate() {
    Vector3 goal;
    if (!targetPosition(goal)) return;
    const Vector3 here = transform().position();
    const float dt = time().deltaTime;
    if (!placed_ || glm::length(goal - here) > snapDistance || smoothTime <= 0.0f) {
        snapToTarget();
        return;
    }
    if (dt <= 0.0f) return;

    // One step of a critically damped spring (the usual rational approximation of
    // its exponential, stable for any frame time).
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vector3 gap = here - goal;
    const Vector3 temp = (velocity_ + omega * gap) * dt;
    velocity_ = (velocity_ - omega * temp) * decay;
    Vector3 next = goal + (gap + temp) * decay;

    // Never so far behind that she could leave the picture at a run.
    const Vector3 lag = next - goal;
    const float lagLength = glm::length(lag);
    if (maxLag >= 0.0f && lagLength > maxLag) next = goal + lag * (maxLag / lagLength);
    transform().setPosition(next);
}

VEX_COMPONENT(CameraRigFollow, Component) {
    t.field("target", &CameraRigFollow::target);
    t.field("offset", &CameraRigFollow::offset);
    t.field("smoothTime", &CameraRigFollow::smoothTime);
    t.field("maxLag", &CameraRigFollow::maxLag);
    t.field("snapDistance", &CameraRigFollow::snapDistance);
    t.field("followHeight", &CameraRigFollow::followHeight);
    t.method("snapToTarget", &CameraRigFollow::snapToTarget);
}

}  // namespace vex

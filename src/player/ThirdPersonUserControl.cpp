// Stick to motor: camera-relative move, the forward push, shift halving.
#include "player/ThirdPersonUserControl.h"

#include <cmath>

#include "platform/content/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"

namespace vex {

// Turns the stick reading of each physics step into two separate effects: a direct shift of the
// object's transform along its own facing, and a move vector for the motor's Move. Start caches
// the camera and the character; a later camera swap takes effect on the next step. The shift
// depends on the character's pose flags and, outside crawling and dragging, on the animator's
// "Forward" value instead of the stick.
VEX_COMPONENT(ThirdPersonUserControl, Component) {
    t.field("m_Character", &ThirdPersonUserControl::m_Character);
    t.field("m_Cam", &ThirdPersonUserControl::m_Cam);
    t.field("m_CamForward", &ThirdPersonUserControl::m_CamForward);
    t.field("m_Move", &ThirdPersonUserControl::m_Move);
    t.field("speedMeUp", &ThirdPersonUserControl::speedMeUp);
    t.method("updateMainCamera", &ThirdPersonUserControl::updateMainCameraNamed);
}

// The bounds are tested from the highest down, so the first match wins and the push jumps at a
// bound: 0.69 gives 1.29, while 0.7 gives 2.3. Below 0.3, negative values included, f comes back
// unchanged.
float ThirdPersonUserControl::ForwardPushFactor(float f) {
    if (f >= 0.9f) return f + 4.0f;
    if (f >= 0.7f) return f + 1.6f;
    if (f >= 0.6f) return f + 0.6f;
    if (f >= 0.5f) return f + 0.2f;
    if (f >= 0.4f) return f + 0.2f;
    if (f >= 0.3f) return f + 0.1f;
    return f;
}

void ThirdPersonUserControl::updateMainCamera(GameObject* curMainCamera) {
    if (curMainCamera) m_Cam = curMainCamera;
}

void ThirdPersonUserControl::updateMainCameraNamed(const std::string& cameraObject) {
    if (!cameraObject.empty()) updateMainCamera(engine().Find(cameraObject));
}

void ThirdPersonUserControl::Start() {
    if (Camera* cam = Camera::Main(engine())) m_Cam = &cam->gameObject();
    m_Character = GetComponent<ThirdPersonCharacter>();
}

void ThirdPersonUserControl::FixedUpdate() {
    // The stick "Movement"; without one in the scene, its keyboard or automation override.
    if (!stick_ || !stick_->isActiveAndEnabled()) stick_ = TouchStick::Find(engine(), "Movement");
    const Vector2 axes = stick_ ? stick_->axes() : TouchStick::Read(engine(), "Movement");
    const float h = axes.x;
    const float v = axes.y;

    if (GameObject* cam = m_Cam.get()) {
        const Transform& ct = cam->transform();
        m_CamForward = math::Normalized(ct.forward() * Vector3(1, 0, 1));
        m_Move = v * m_CamForward + h * ct.right();
    }

    ThirdPersonCharacter* character = m_Character.get();
    const float dt = time().deltaTime;
    Transform& tr = transform();
    if (character) {
        const Vector3 facing = tr.forward();
        if (character->m_Crawling) {
            // The stick sets the amount, never the direction: h = 0.3 and v = -0.4 give 0.7 along
            // the facing.
            if (h != 0.0f || v != 0.0f)
                tr.setPosition(tr.position() + (std::fabs(h) + std::fabs(v)) * facing * speedMeUp * dt);
        } else if (character->m_Dragging) {
            if (h != 0.0f || v != 0.0f)
                tr.setPosition(tr.position() + (std::fabs(h) + std::fabs(v)) * facing * speedMeUp * dt * 1.5f);
        } else {
            const float f = character->m_Animator ? character->m_Animator->GetFloat("Forward") : 0.0f;
            tr.setPosition(tr.position() + ForwardPushFactor(f) * facing * speedMeUp * dt);
        }
    }

    // Halved after the push, so shift slows the motor's vector but not this step's shift of the
    // transform.
    if (engine().system<Input>().GetKey("left shift")) m_Move *= 0.5f;

    if (character) character->Move(m_Move, false, false);
}

}  // namespace vex

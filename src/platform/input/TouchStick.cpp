// The on-screen movement stick widget.
#include "platform/input/TouchStick.h"

#include <cmath>

#include "platform/content/TypeRegistry.h"
#include "platform/input/Input.h"

namespace vex {

Vector2 TouchStick::centre() const {
    const ScreenRect r = screenRect();
    return Vector2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
}

// A finger on the stick beats the override. Without one, an existing override wins over value_,
// even while suspended, when it reads as zero.
Vector2 TouchStick::axes() const {
    if (!visible()) return Vector2(0, 0);
    Vector2 o;
    if (auto* in = engine().findSystem<Input>())
        if (!held_ && in->StickOverride(axesName, o)) return o;
    return value_;
}

float TouchStick::GetAxis(const std::string& axis) const {
    if (axis == "Horizontal" || axis == "x") return axes().x;
    if (axis == "Vertical" || axis == "y") return axes().y;
    return 0.0f;
}

void TouchStick::OnPointerDown(Vector2 referencePos) {
    if (!visible()) return;
    // Must be set before OnDrag, which ignores a stick that isn't held. The knob jumps to the
    // finger at once, as the offset is taken from the centre and not from the point first touched.
    held_ = true;
    OnDrag(referencePos);
}

void TouchStick::OnDrag(Vector2 referencePos) {
    if (!held_ || !visible()) return;
    const float r = radius > 0 ? radius : 1.0f;
    // Reference y grows downwards; the stick's up is positive.
    Vector2 d((referencePos.x - centre().x) / r, (centre().y - referencePos.y) / r);
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // With radius 100, a finger 300 right of and 400 below the centre gives (3, -4), length 5, and
    // so (0.6, -0.8). Offsets within the radius keep their partial deflection.
    if (len > 1.0f) d /= len;
    value_ = d;
}

void TouchStick::EndDrag() {
    held_ = false;
    value_ = Vector2(0, 0);
}

void TouchStick::OnPointerUp() { Release(); }

// The finger may still be captured by UiInput, but with held_ false its further drags do nothing
// until a new touch begins.
void TouchStick::Release() {
    EndDrag();
    if (auto* in = engine().findSystem<Input>()) in->SuspendStickOverride(axesName);
}

Vector2 TouchStick::knobPosition() const {
    const Vector2 a = axes();
    return Vector2(centre().x + a.x * radius, centre().y - a.y * radius);
}

void TouchStick::Awake() { engine().system<Input>().addStick(*this); }

void TouchStick::OnDisable() { EndDrag(); }

// The input system's list holds raw pointers, so the stick must leave it here. Disabling alone
// keeps it listed, and Find skips it while inactive.
void TouchStick::OnDestroy() {
    if (auto* in = engine().findSystem<Input>()) in->removeStick(*this);
}

TouchStick* TouchStick::Find(Engine& engine, const std::string& axesName) {
    // Every stick that could be active has woken (and joined the list) by now.
    if (auto* in = engine.findSystem<Input>())
        for (TouchStick* s : in->sticks())
            if (s->gameObject().activeInHierarchy() && s->axesName == axesName) return s;
    return nullptr;
}

Vector2 TouchStick::Read(Engine& engine, const std::string& axesName) {
    if (TouchStick* s = Find(engine, axesName)) return s->axes();
    Vector2 o(0, 0);
    // The result can be ignored, since a missing override leaves o at zero.
    if (auto* in = engine.findSystem<Input>()) in->StickOverride(axesName, o);
    return o;
}

VEX_COMPONENT(TouchStick, Widget) {
    t.field("axesName", &TouchStick::axesName);
    t.field("radius", &TouchStick::radius);
    t.method("Release", &TouchStick::Release);
    t.method("OnPointerUp", &TouchStick::OnPointerUp);
}

}  // namespace vex

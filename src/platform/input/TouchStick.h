// The on-screen movement stick: a widget that follows the finger that
// touched it and reads as two axes in -1..1 (the offset from its centre over
// its radius, at most length 1). Keyboard, gamepad and automation move it
// through Input::SetStickOverride. Releasing it (pointer-up) centres it and
// lets go of its finger.
#pragma once

#include <string>

#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

namespace vex {

class TouchStick : public Widget {
public:
    std::string axesName = "Movement";
    float radius = 100.0f;  // reference pixels for a full deflection

    // Both axes; zero while the stick is disabled or hidden.
    Vector2 axes() const;
    // "Horizontal" / "Vertical" (also "x" / "y"); 0 for any other name.
    float GetAxis(const std::string& axis) const;
    float GetAxis(int index) const { return index == 0 ? axes().x : (index == 1 ? axes().y : 0.0f); }

    // Pointer handlers in reference pixels (top-left origin), as the UI routes them.
    void OnPointerDown(Vector2 referencePos);
    void OnDrag(Vector2 referencePos);
    void OnPointerUp();
    // Centres the stick, drops its finger and holds back a stick override
    // through the next physics step.
    void Release();

    bool held() const { return held_; }
    // Where the knob is drawn (reference pixels, top-left origin).
    Vector2 knobPosition() const;

    // The first active stick with this axes name (from the input system's list of
    // sticks, not a search of the scene).
    static TouchStick* Find(Engine& engine, const std::string& axesName = "Movement");
    // The named stick's axes; without such a stick in the scene, its override
    // (keyboard, gamepad, automation) or zero.
    static Vector2 Read(Engine& engine, const std::string& axesName = "Movement");

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The UI ends the finger's drag without touching an override.
    void EndDrag();

private:
    Vector2 centre() const;
    Vector2 value_{0, 0};
    bool held_ = false;
};

}  // namespace vex

// Touches on widgets: hit-testing on the 1280 x 720 reference screen, top-most
// first (higher Canvas sortingOrder, then later siblings and deeper children
// on top), and what each control does with a touch: a tap presses a button or
// flips a toggle, a drag sets a slider, a tap focuses an input field for
// typed text, the stick follows its finger until released.
#pragma once

#include <map>
#include <string>

#include "platform/input/Input.h"
#include "platform/ui/Widgets.h"

namespace vex {

class UiInput : public EngineSystem {
public:
    explicit UiInput(Engine& engine) : engine_(engine) {}

    // The top-most shown widget under the point that takes touches (or null).
    Widget* HitTest(Vector2 referencePos) const;
    // The control that a touch at the point reaches: the hit widget or the
    // nearest ancestor that is a button, slider, toggle, input field or stick.
    Widget* ControlAt(Vector2 referencePos) const;

    // Called by Input for each touch; true when a widget takes the touch.
    bool TouchBegan(int fingerId, Vector2 referencePos);
    void TouchContinued(int fingerId, TouchPhase phase, Vector2 referencePos);
    void Reset();

    // A finger that began on this control is still down (for a pressed look).
    bool held(const Widget* control) const;
    // The widget that took this finger when it came down (null when none did or it is gone).
    Widget* captor(int fingerId) const;

    InputField* focused() const { return focused_.get(); }
    void Focus(InputField* field);  // null ends editing (onEndEdit of the old one)
    void TypeText(const std::string& text);
    void Backspace();
    void Submit();

private:
    Engine& engine_;
    std::map<int, Ref<Widget>> captured_;
    Ref<InputField> focused_;
};

}  // namespace vex

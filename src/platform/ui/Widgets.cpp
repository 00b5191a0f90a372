/*
 * Computes where widgets lie and whether they show, and turns presses and value changes into
 * events. A rectangle is worked out afresh on each call by climbing to the nearest widget above,
 * so moving a parent moves its children without any update step. Layout happens on a screen shrunk
 * by the shared scale, and screenRect multiplies the result back up. The registrations at the end
 * bind field names to members.
 */
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/content/TypeRegistry.h"
#include "platform/core/Tape.h"
#include "platform/scene/TapeAddress.h"

namespace vex {

namespace {
float gLayoutScale = 1.0f;
}  // namespace

float UiLayoutScale() { return gLayoutScale; }
// layoutRect divides by this value, so it must stay finite and above zero: NaN or infinity becomes
// 1, and 0 becomes 0.5.
void SetUiLayoutScale(float scale) { gLayoutScale = std::isfinite(scale) ? std::clamp(scale, 0.5f, 3.0f) : 1.0f; }

// Example at scale 2: a default 100 x 30 widget in the centre has the layout rectangle (270, 165,
// 100, 30) on a 640 x 360 screen, which becomes (540, 330, 200, 60), still centred on (640, 360).
ScreenRect Widget::screenRect() const {
    const ScreenRect r = layoutRect();
    const float s = gLayoutScale;
    if (s == 1.0f) return r;
    return ScreenRect{r.x * s, r.y * s, r.width * s, r.height * s};
}

ScreenRect Widget::layoutRect() const {
    // An object with several widgets (a button with its image) has one rectangle: the first widget's.
    if (Widget* first = gameObject().GetComponent<Widget>(); first && first != this) return first->layoutRect();
    const float screenW = kReferenceWidth / gLayoutScale, screenH = kReferenceHeight / gLayoutScale;
    // Parent rectangle in bottom-left coordinates.
    float px = 0, py = 0, pw = screenW, ph = screenH;
    // Parents without a widget are skipped, so plain grouping objects do not affect layout. The
    // climb stops at the first widget found, whose own layoutRect call takes in everything above
    // it. With none found, the parent is the whole screen.
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        if (auto* w = t->gameObject().GetComponent<Widget>()) {
            if (dynamic_cast<Canvas*>(w) && !t->parent()) break;  // a root canvas spans the screen
            const ScreenRect r = w->layoutRect();
            px = r.x;
            // Anchors count upwards from the bottom while ScreenRect counts down from the top, so
            // the parent's lower edge is flipped here and the result is flipped back on return.
            py = screenH - (r.y + r.height);
            pw = r.width;
            ph = r.height;
            break;
        }
    }
    // A root canvas ignores its own anchors and size.
    if (dynamic_cast<const Canvas*>(this) && !transform().parent()) return ScreenRect{0, 0, screenW, screenH};
    const float ax0 = px + anchorMin.x * pw, ay0 = py + anchorMin.y * ph;
    const float ax1 = px + anchorMax.x * pw, ay1 = py + anchorMax.y * ph;
    // Size is added to the anchor span. Anchors 0 and 1 with a sizeDelta of -20 give the parent's
    // width less 20; equal anchors give sizeDelta itself.
    const float w = (ax1 - ax0) + sizeDelta.x;
    const float h = (ay1 - ay0) + sizeDelta.y;
    const float pivotX = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    const float pivotY = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    const float left = pivotX - pivot.x * w;
    const float bottom = pivotY - pivot.y * h;
    return ScreenRect{left, screenH - (bottom + h), w, h};
}

bool Widget::visible() const {
    if (!isActiveAndEnabled()) return false;
    // Only the canvas's enabled flag is tested here; the walk covers every ancestor because
    // canvases can be nested.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>())
            if (!c->enabled()) return false;
    return true;
}

void Button::Press() {
    // Checked before the tape is touched, so a refused press leaves no entry on it.
    if (!interactable || !visible()) return;
    if (!Tape::active()) {
        InvokeEvent(onClick);
        return;
    }
    // A press from outside the game (a key binding, a script) is an input;
    // one that a touch makes is checked again in a replay.
    const Data address = TapeAddress(gameObject());
    TapeInput tape("press", {address});
    if (!tape.accepted()) return;
    if (Tape::inFrame()) Tape::Check("pressed", {address});
    InvokeEvent(onClick);
}

void Slider::setValue(float v, bool notify) {
    if (v < minValue) v = minValue;
    if (v > maxValue) v = maxValue;
    if (wholeNumbers) v = std::round(v);
    // Compared after clamping and rounding: with wholeNumbers, moving from 3.1 to 3.4 stays at 3
    // and calls nothing.
    if (v == value_) return;
    // Stored before the event, so a handler that reads value() sees the new one, and one that sets
    // the same value again returns early instead of looping.
    value_ = v;
    if (notify) InvokeEvent(onValueChanged, Data(static_cast<double>(v)));
}

void Toggle::setIsOn(bool on, bool notify) {
    // Setting the current state again is silent, which also ends a handler that sets the toggle
    // back to the state it was just given.
    if (on == isOn_) return;
    isOn_ = on;
    if (notify) InvokeEvent(onValueChanged, Data(on));
}

VEX_COMPONENT(Widget, Component) {
    t.field("anchorMin", &Widget::anchorMin);
    t.field("anchorMax", &Widget::anchorMax);
    t.field("pivot", &Widget::pivot);
    t.field("anchoredPosition", &Widget::anchoredPosition);
    t.field("sizeDelta", &Widget::sizeDelta);
    t.field("raycastTarget", &Widget::raycastTarget);
}

VEX_COMPONENT(Canvas, Widget) { t.field("sortingOrder", &Canvas::sortingOrder); }

VEX_COMPONENT(Text, Widget) {
    t.field("text", &Text::text);
    t.field("color", &Text::color);
    t.field("fontSize", &Text::fontSize);
    t.field("alignment", &Text::alignment);
}

VEX_COMPONENT(Image, Widget) {
    t.field("color", &Image::color);
    t.field("sprite", &Image::sprite);
    t.field("type", &Image::type);
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillAmount", &Image::fillAmount);
}

VEX_COMPONENT(Button, Widget) {
    t.field("interactable", &Button::interactable);
    t.field("onClick", &Button::onClick);
    t.field("normalColor", &Button::normalColor);
    t.field("disabledColor", &Button::disabledColor);
    t.method("Press", &Button::Press);
}

VEX_COMPONENT(Slider, Widget) {
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.field("interactable", &Slider::interactable);
    // Bound to the member itself, so access through this field bypasses setValue's clamping and
    // its event.
    t.field("value", &Slider::value_);
    t.field("onValueChanged", &Slider::onValueChanged);
}

VEX_COMPONENT(Toggle, Widget) {
    t.field("interactable", &Toggle::interactable);
    t.field("isOn", &Toggle::isOn_);
    t.field("onValueChanged", &Toggle::onValueChanged);
}

VEX_COMPONENT(InputField, Widget) {
    t.field("text", &InputField::text);
    t.field("placeholder", &InputField::placeholder);
    t.field("interactable", &InputField::interactable);
    t.field("password", &InputField::password);
    t.field("onEndEdit", &InputField::onEndEdit);
}

}  // namespace vex

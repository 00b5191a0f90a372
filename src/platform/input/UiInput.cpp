// Hit-testing of touches against widgets and the controls' touch behaviour.
#include "platform/input/UiInput.h"

#include <algorithm>
#include <vector>

#include "platform/core/Tape.h"
#include "platform/input/TouchStick.h"
#include "platform/scene/TapeAddress.h"
#include "platform/scene/Transform.h"

namespace vex {

namespace {

// Widgets of other kinds don't react to touches themselves; ControlAt climbs past them to a
// control that encloses them.
bool isControl(const Widget* w) {
    return dynamic_cast<const Button*>(w) || dynamic_cast<const Slider*>(w) || dynamic_cast<const Toggle*>(w) ||
           dynamic_cast<const InputField*>(w) || dynamic_cast<const TouchStick*>(w);
}

bool interactable(const Widget* w) {
    if (auto* b = dynamic_cast<const Button*>(w)) return b->interactable;
    if (auto* s = dynamic_cast<const Slider*>(w)) return s->interactable;
    if (auto* t = dynamic_cast<const Toggle*>(w)) return t->interactable;
    if (auto* f = dynamic_cast<const InputField*>(w)) return f->interactable;
    // Reached by sticks and other widgets without such a flag, which count as interactable, and by
    // null, which doesn't.
    return w != nullptr;
}

struct Drawn {
    Widget* widget;
    int sortingOrder;
    size_t index;  // tree order: parents before children, siblings in order
};

// Walks the tree depth first, numbering widgets as they are added. The outermost canvas sets the
// sorting order for everything below it, and canvases nested inside it are not looked at. An
// inactive object cuts off its whole subtree. A canvas itself isn't collected, so its empty area
// catches no touch.
void collect(Transform& t, int sortingOrder, bool underCanvas, std::vector<Drawn>& out) {
    GameObject& o = t.gameObject();
    if (!o.activeInHierarchy()) return;
    if (!underCanvas)
        if (auto* c = o.GetComponent<Canvas>()) {
            sortingOrder = c->sortingOrder;
            underCanvas = true;
        }
    for (Widget* w : o.GetComponents<Widget>())
        if (w->raycastTarget && !dynamic_cast<Canvas*>(w)) out.push_back({w, sortingOrder, out.size()});
    for (int i = 0; i < t.childCount(); ++i) collect(*t.GetChild(i), sortingOrder, underCanvas, out);
}

void sliderTo(Slider& s, Vector2 p) {
    const ScreenRect r = s.screenRect();
    if (r.width <= 0) return;
    // For a slider at x 100 and 200 wide, a touch at 150 gives 0.25, which is 2.5 on a range of 0
    // to 10. Beyond the ends the value stops at the limit.
    const float f = std::clamp((p.x - r.x) / r.width, 0.0f, 1.0f);
    s.setValue(s.minValue + f * (s.maxValue - s.minValue));
}

}  // namespace

Widget* UiInput::HitTest(Vector2 p) const {
    std::vector<Drawn> drawn;
    for (Transform* root : engine_.roots()) collect(*root, 0, false, drawn);
    std::stable_sort(drawn.begin(), drawn.end(), [](const Drawn& a, const Drawn& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.index < b.index;
    });
    // The list runs from back to front, so going through it in reverse finds the topmost widget
    // first: a higher sorting order wins, then a child over its parent and a later sibling over an
    // earlier one.
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
        if (it->widget->visible() && it->widget->screenRect().contains(p.x, p.y)) return it->widget;
    return nullptr;
}

Widget* UiInput::ControlAt(Vector2 p) const {
    Widget* hit = HitTest(p);
    // A touch on a label inside a button climbs to the button. Just the topmost hit is followed,
    // so a widget without an enclosing control shields any control behind it.
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        for (Widget* w : t->gameObject().GetComponents<Widget>())
            if (isControl(w)) return w;
    return nullptr;
}

bool UiInput::TouchBegan(int fingerId, Vector2 p) {
    Widget* control = ControlAt(p);
    // A touch anywhere but on the field being edited ends the editing.
    if (focused_ && control != focused_.get()) Focus(nullptr);
    if (!control) return false;
    // Captured before the interactable check, so a disabled control also holds the finger until it
    // lifts. Returning true makes Input hide the touch from the game.
    captured_[fingerId] = Ref<Widget>(control);
    if (!interactable(control)) return true;  // shown but not clickable: swallows the touch
    if (auto* stick = dynamic_cast<TouchStick*>(control))
        stick->OnPointerDown(p);
    else if (auto* slider = dynamic_cast<Slider*>(control))
        sliderTo(*slider, p);
    return true;
}

void UiInput::TouchContinued(int fingerId, TouchPhase phase, Vector2 p) {
    auto it = captured_.find(fingerId);
    if (it == captured_.end()) return;
    Widget* control = it->second.get();
    const bool over = phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
    // Erased before the control acts, as its handler may run code that changes captured_, and the
    // iterator isn't used again. held() no longer counts this finger by then.
    if (over) captured_.erase(it);
    // Asked anew for each phase, so a control disabled while pressed doesn't act on the lift.
    if (!control || !interactable(control)) return;

    if (auto* stick = dynamic_cast<TouchStick*>(control)) {
        if (over)
            stick->EndDrag();
        else
            stick->OnDrag(p);
        return;
    }
    if (auto* slider = dynamic_cast<Slider*>(control)) {
        // A cancelled touch leaves the slider at its last value.
        if (phase != TouchPhase::Canceled) sliderTo(*slider, p);
        return;
    }
    // Buttons, toggles and fields act on a tap: lifted over the same control.
    if (phase != TouchPhase::Ended || ControlAt(p) != control) return;
    if (auto* button = dynamic_cast<Button*>(control))
        button->Press();
    else if (auto* toggle = dynamic_cast<Toggle*>(control))
        toggle->setIsOn(!toggle->isOn());
    else if (auto* field = dynamic_cast<InputField*>(control))
        Focus(field);
}

Widget* UiInput::captor(int fingerId) const {
    auto it = captured_.find(fingerId);
    return it == captured_.end() ? nullptr : it->second.get();
}

bool UiInput::held(const Widget* control) const {
    for (const auto& [finger, w] : captured_)
        if (control && w.get() == control) return true;
    return false;
}

// Clears the focus directly, without going through Focus, so onEndEdit isn't invoked for the
// field.
void UiInput::Reset() {
    captured_.clear();
    focused_ = Ref<InputField>();
}

void UiInput::Focus(InputField* field) {
    InputField* old = focused_.get();
    if (old == field) return;
    // The address is worked out just when the tape is on. On an active tape, an empty value means
    // that the focus was cleared.
    TapeInput tape("focus", {Tape::active() && field ? TapeAddress(field->gameObject()) : Data()});
    if (!tape.accepted()) return;
    // The new focus is in place before onEndEdit runs, so a handler that asks for or changes the
    // focus meets the finished state.
    focused_ = Ref<InputField>(field);
    if (old) InvokeEvent(old->onEndEdit, Data(old->text));
}

void UiInput::TypeText(const std::string& text) {
    InputField* f = focused_.get();
    if (!f || !f->interactable || !f->visible()) return;
    // Bytes of a multi-byte UTF-8 character have the high bit set and pass; tabs and line breaks
    // are dropped.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 || (c & 0x80)) f->text += c;  // no control characters
}

void UiInput::Backspace() {
    InputField* f = focused_.get();
    if (!f || !f->interactable || f->text.empty()) return;
    // Remove one whole UTF-8 character.
    size_t n = f->text.size() - 1;
    while (n > 0 && (static_cast<unsigned char>(f->text[n]) & 0xC0) == 0x80) --n;
    // Continuation bytes look like 10xxxxxx, so n has stepped back to the lead byte: "a" plus a
    // two-byte character has size 3, n goes from 2 to 1, and "a" remains.
    f->text.erase(n);
}

// With no field focused, Focus returns early and no event is sent.
void UiInput::Submit() { Focus(nullptr); }

}  // namespace vex

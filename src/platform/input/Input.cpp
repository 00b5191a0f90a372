// Turns queued pointer events into per-frame touches and routes them.
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Tape.h"
#include "platform/input/TouchStick.h"
#include "platform/input/UiInput.h"
#include "platform/ui/Widgets.h"

namespace vex {

namespace {
// Works on its own copy of the string. The lambda takes unsigned char because std::tolower is
// undefined for negative values, which a plain char can hold for bytes from 0x80 up.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

Input::Input(Engine& engine) : engine_(engine) {}

// The result points into touches_, so a push_back or erase there invalidates it; BeginFrame looks
// the finger up again for each event for that reason.
Touch* Input::find(int fingerId) {
    for (auto& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// The tape keeps the raw window position and the queue the converted one, so a played back event
// is converted again with the screen height of that moment. touches_ stays as it is until
// BeginFrame drains the queue.
void Input::PointerDown(int fingerId, Vector2 windowPos) {
    TapeInput tape("down", {fingerId, windowPos.x, windowPos.y});
    if (!tape.accepted()) return;
    pending_.push_back({Kind::Down, fingerId, WindowToScreen(windowPos)});
}
void Input::PointerMove(int fingerId, Vector2 windowPos) {
    TapeInput tape("move", {fingerId, windowPos.x, windowPos.y});
    if (!tape.accepted()) return;
    pending_.push_back({Kind::Move, fingerId, WindowToScreen(windowPos)});
}
void Input::PointerUp(int fingerId, Vector2 windowPos) {
    TapeInput tape("up", {fingerId, windowPos.x, windowPos.y});
    if (!tape.accepted()) return;
    pending_.push_back({Kind::Up, fingerId, WindowToScreen(windowPos)});
}
void Input::PointerCancel(int fingerId) {
    TapeInput tape("cancel", {fingerId});
    if (!tape.accepted()) return;
    pending_.push_back({Kind::Cancel, fingerId, Vector2(0, 0)});
}

// Both early returns come before the TapeInput, so an empty or repeated size leaves no entry on
// the tape. Keeping the size positive also keeps ScreenToReference from dividing by zero. Events
// already queued keep the position worked out with the old height.
void Input::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return;  // a minimised window reports 0 x 0
    if (width == width_ && height == height_) return;
    TapeInput tape("screen", {width, height});
    if (!tape.accepted()) return;
    width_ = width;
    height_ = height;
}

Vector2 Input::WindowToScreen(Vector2 p) const { return Vector2(p.x, static_cast<float>(height_) - p.y); }

// Scales the axes separately and flips y back to a top-left origin. In a 2560 x 1440 window,
// screen point (640, 1080) becomes (320, 180).
Vector2 Input::ScreenToReference(Vector2 p) const {
    return Vector2(p.x * kReferenceWidth / static_cast<float>(width_),
                   (static_cast<float>(height_) - p.y) * kReferenceHeight / static_cast<float>(height_));
}

void Input::BeginFrame() {
    // Touches that ended last frame are gone; the rest stand still until moved.
    for (auto it = touches_.begin(); it != touches_.end();) {
        if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) {
            // The finger id may come back with the next touch, which must not inherit this one's
            // routing to a widget.
            taken_.erase(it->fingerId);
            it = touches_.erase(it);
        } else {
            it->phase = TouchPhase::Stationary;
            it->deltaPosition = Vector2(0, 0);
            ++it;
        }
    }
    fresh_.clear();
    std::vector<Vector2> framePrev;
    // Start-of-frame positions, index for index with touches_, so several moves in one frame add
    // up: x going 10, 15, 30 gives a delta of 20, not 15.
    for (auto& t : touches_) framePrev.push_back(t.position);
    // The index comes from the address of t, so t must be an element of touches_ and not a copy. A
    // new touch is pushed onto both vectors to keep them in step.
    auto prevOf = [&](const Touch& t) { return framePrev[static_cast<size_t>(&t - touches_.data())]; };

    // Each finger shows each phase for at least one frame: an event that would
    // skip one (a tap within a frame) waits for the next frame, and so does
    // everything after it for that finger.
    std::vector<PointerEvent> carry;
    std::set<int> blocked;
    const std::vector<PointerEvent> events = std::move(pending_);
    pending_.clear();
    for (const PointerEvent& e : events) {
        // Down, up, down of one finger within a frame takes three frames: the first begins the
        // touch and carries the rest, the second ends it and carries the last down, the third
        // begins the new touch.
        if (blocked.count(e.finger)) {
            carry.push_back(e);
            continue;
        }
        Touch* t = find(e.finger);
        const bool over = t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
        switch (e.kind) {
            case Kind::Down:
                // A finger that began in this frame, or whose touch has just ended, can't start
                // another yet. Carried over, the down becomes a move in the first case and a new
                // touch in the second.
                if (t && (fresh_.count(e.finger) || over)) {
                    blocked.insert(e.finger);
                    carry.push_back(e);
                } else if (t) {  // a second down without an up: a move
                    t->position = e.pos;
                    t->deltaPosition = e.pos - prevOf(*t);
                    if (t->deltaPosition != Vector2(0, 0)) t->phase = TouchPhase::Moved;
                } else {
                    touches_.push_back(Touch{e.finger, TouchPhase::Began, e.pos, Vector2(0, 0)});
                    framePrev.push_back(e.pos);
                    fresh_.insert(e.finger);
                }
                break;
            case Kind::Move:
                if (!t) {
                    if (touches_.empty()) mouse_ = e.pos;  // hovering pointer
                } else if (!over) {
                    t->position = e.pos;
                    // A touch that began in this frame takes the new position but stays Began with
                    // no delta; the next frame measures its movement from here.
                    if (!fresh_.count(e.finger)) {
                        t->deltaPosition = e.pos - prevOf(*t);
                        // Judged against the start of the frame, so a finger that moves away and
                        // back within one frame ends up Stationary again.
                        t->phase = t->deltaPosition != Vector2(0, 0) ? TouchPhase::Moved : TouchPhase::Stationary;
                    }
                }
                break;
            case Kind::Up:
            case Kind::Cancel:
                // A release without a running touch has nothing to end and is dropped.
                if (!t || over) break;
                if (fresh_.count(e.finger)) {
                    blocked.insert(e.finger);
                    carry.push_back(e);
                    break;
                }
                if (e.kind == Kind::Up) {
                    t->position = e.pos;
                    t->deltaPosition = e.pos - prevOf(*t);
                    t->phase = TouchPhase::Ended;
                } else {
                    // The position stays where the finger last was, since PointerCancel queues (0,
                    // 0) merely as a placeholder.
                    t->phase = TouchPhase::Canceled;
                }
                break;
        }
    }
    // Carried events now head the queue, ahead of whatever arrives before the next frame, which
    // keeps the order of each finger's events.
    pending_ = std::move(carry);
    if (!touches_.empty()) mouse_ = touches_.front().position;

    // Widgets see every touch first; those they take are not the game's.
    UiInput& ui = engine_.system<UiInput>();
    // Loops over a copy, so it doesn't depend on touches_ staying put while a widget's handler
    // runs. A finger marked as taken keeps the mark through the frame in which it lifts, which
    // hides the release from touchCount and GetTouch as well.
    for (const Touch& t : std::vector<Touch>(touches_)) {
        if (t.phase == TouchPhase::Began) {
            if (ui.TouchBegan(t.fingerId, ScreenToReference(t.position))) taken_.insert(t.fingerId);
        } else if (taken_.count(t.fingerId)) {
            ui.TouchContinued(t.fingerId, t.phase, ScreenToReference(t.position));
        }
    }
}

// This count is the clock for suspended overrides: StickOverride compares it with
// suspendedThrough.
void Input::FixedStep(float) { ++fixedSteps_; }

void Input::addStick(TouchStick& stick) {
    // Adding a stick twice has no effect. The binary search below needs the list sorted by
    // instance id, which inserting at the found place preserves.
    if (std::find(sticks_.begin(), sticks_.end(), &stick) != sticks_.end()) return;
    // In the objects' creation order, as a search of the scene would meet them.
    const auto at = std::upper_bound(sticks_.begin(), sticks_.end(), &stick, [](TouchStick* a, TouchStick* b) {
        return a->gameObject().instanceId() < b->gameObject().instanceId();
    });
    sticks_.insert(at, &stick);
}

void Input::removeStick(TouchStick& stick) {
    sticks_.erase(std::remove(sticks_.begin(), sticks_.end(), &stick), sticks_.end());
}

// Drops captures and focus but leaves touches_ and taken_ alone, so a finger held on a widget
// across the change stays hidden from the game until it lifts.
void Input::SceneChanged() { engine_.system<UiInput>().Reset(); }

std::vector<Touch> Input::touchesBesideSticks() const {
    std::vector<Touch> out;
    const UiInput& ui = engine_.system<UiInput>();
    // A taken finger whose captor is gone, for instance after a Reset, gives a null captor; the
    // cast then fails and the touch is listed.
    for (const Touch& t : touches_)
        if (!taken_.count(t.fingerId) || !dynamic_cast<const TouchStick*>(ui.captor(t.fingerId))) out.push_back(t);
    return out;
}

int Input::touchCount() const {
    int n = 0;
    for (const auto& t : touches_)
        if (!taken_.count(t.fingerId)) ++n;
    return n;
}

Touch Input::GetTouch(int index) const {
    int n = 0;
    // The index counts just the touches left to the game: with finger 1 on a widget and fingers 2
    // and 3 free, index 0 is finger 2. A negative index matches nothing and gets the default
    // Touch.
    for (const auto& t : touches_) {
        if (taken_.count(t.fingerId)) continue;
        if (n++ == index) return t;
    }
    return Touch{};
}

void Input::SetKey(const std::string& key, bool down) {
    TapeInput tape("key", {key, down});
    if (!tape.accepted()) return;
    // Held keys form a set, not a counter, so one release undoes any number of repeated downs.
    if (down)
        keys_.insert(lower(key));
    else
        keys_.erase(lower(key));
}

bool Input::GetKey(const std::string& key) const { return keys_.count(lower(key)) > 0; }

void Input::TypeText(const std::string& text) {
    TapeInput tape("text", {text});
    if (tape.accepted()) engine_.system<UiInput>().TypeText(text);
}
void Input::Backspace() {
    TapeInput tape("backspace", {});
    if (tape.accepted()) engine_.system<UiInput>().Backspace();
}
void Input::SubmitText() {
    TapeInput tape("submit", {});
    // Submit ends in UiInput::Focus, which opens a TapeInput of its own. This one is still open
    // then, so the focus change isn't recorded a second time.
    if (tape.accepted()) engine_.system<UiInput>().Submit();
}

void Input::SetStickOverride(const std::string& axesName, Vector2 axes) {
    auto it = overrides_.find(axesName);
    if (it != overrides_.end() && it->second.axes == axes) return;  // same value: a release still holds
    TapeInput tape("stick", {axesName, axes.x, axes.y});
    if (!tape.accepted()) return;
    // Replaces the whole entry; its -1 lies below any step count, so a suspension ends at once.
    overrides_[axesName] = Override{axes, -1};
}

void Input::ClearStickOverride(const std::string& axesName) {
    if (!overrides_.count(axesName)) return;
    TapeInput tape("unstick", {axesName});
    if (tape.accepted()) overrides_.erase(axesName);
}

// Returns true for a suspended override too, with zero axes, so the caller sees a centred stick
// and not a missing override. Without an entry, out is left untouched.
bool Input::StickOverride(const std::string& axesName, Vector2& out) const {
    auto it = overrides_.find(axesName);
    if (it == overrides_.end()) return false;
    out = it->second.suspendedThrough >= fixedSteps_ ? Vector2(0, 0) : it->second.axes;
    return true;
}

void Input::SuspendStickOverride(const std::string& axesName) {
    TapeInput tape("suspend", {axesName});
    if (!tape.accepted()) return;
    auto it = overrides_.find(axesName);
    // Released at step count 41, the limit is 42: the override reads zero at counts 41 and 42 and
    // returns at 43. Another release before then pushes the limit further. Without an override
    // there is nothing to suspend, and one set later starts unsuspended.
    if (it != overrides_.end()) it->second.suspendedThrough = fixedSteps_ + 1;
}

}  // namespace vex

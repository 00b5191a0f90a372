// SDL events to the game's input; see InputBridge.h.
#include "app/desktop/InputBridge.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "app/desktop/KeyBindings.h"
#include "platform/input/Input.h"
#include "platform/input/UiInput.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

namespace vex {

namespace {

// Fixed finger ids for the simulated touches. They stay below 10 because real touches are numbered
// from 10 up when the counter wraps, so a mouse press and a screen touch remain separate fingers.
constexpr int kMouseFinger = 0;
constexpr int kPinchFinger = 1;
constexpr int kTapFinger = 7;
constexpr int kLookFinger = 8;
constexpr float kPadDeadZone = 0.22f;
constexpr float kPadCameraSpeed = 900.0f;  // window pixels per second at full tilt
// Mouse look: the camera's touch turning is a stick (it turns while the finger stands away from
// where it came down, the farther the faster), so the mouse's speed places the finger: it stands
// as far from its press point as the mouse moved in the last kMouseLookLead seconds (in pixels of
// a 1280-wide window), and back on it when the mouse rests. With the camera's default turn speed
// a steady 125 px/s drag turns about 150 degrees a second; smoothed over kMouseLookSmoothing.
constexpr float kMouseLookLead = 2.0f;
// Time constant in seconds: each frame the velocity closes dt / 0.06 of its gap to the latest
// reading.
constexpr float kMouseLookSmoothing = 0.06f;

// A null name becomes an empty string. The unsigned char parameter matters because tolower is
// undefined for negative values.
std::string lowerName(const char* s) {
    std::string out(s ? s : "");
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// SDL reports -32768 to 32767, so full negative tilt divides to slightly below -1 and needs the
// clamp. Values inside the dead zone become 0 and the rest are not rescaled, so the output steps
// from 0 straight to about 0.22.
float axis(SDL_GameController* pad, SDL_GameControllerAxis a) {
    const float v = SDL_GameControllerGetAxis(pad, a) / 32767.0f;
    return std::abs(v) < kPadDeadZone ? 0.0f : std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

InputBridge::InputBridge(Engine& engine) : engine_(engine) {}

InputBridge::~InputBridge() {
    if (pad_) SDL_GameControllerClose(pad_);
}

Input* InputBridge::input() { return &engine_.system<Input>(); }

// Drags the look finger by a step, for the pad's right stick. The call that puts the finger down
// ignores its delta; movement starts with the next one. On a 1280-wide window the finger lands at
// x = 960 and is lifted past 704 or 1177.6, after which the next call starts again from the
// landing point.
void InputBridge::lookMove(Vector2 delta) {
    Input* in = input();
    if (!looking_) {
        lookPos_ = Vector2(width_ * 0.75f, height_ * 0.5f);
        in->PointerDown(kLookFinger, lookPos_);
        looking_ = true;
        return;
    }
    lookPos_ += delta;
    // The camera's touch turning takes drags on the right half, short of its right and bottom
    // edges; the finger is lifted before it leaves that band.
    if (lookPos_.x < width_ * 0.55f || lookPos_.x > width_ * 0.92f || lookPos_.y < height_ * 0.08f ||
        lookPos_.y > height_ * 0.92f) {
        in->PointerUp(kLookFinger, lookPos_);
        looking_ = false;
    } else {
        in->PointerMove(kLookFinger, lookPos_);
    }
}

// Turns the mouse motion gathered since the last frame into a finger position. It divides by dt,
// so the caller must pass a positive value; beginFrame keeps it at 1/240 or more.
void InputBridge::mouseLookFrame(float dt) {
    const Vector2 v = mousePending_ / dt;
    mousePending_ = Vector2(0, 0);
    // At dt = 0.015 a quarter of the gap closes. The cap at 1 stops a long frame from overshooting
    // the measured velocity.
    mouseVelocity_ += (v - mouseVelocity_) * std::min(1.0f, dt / kMouseLookSmoothing);
    // On a 1280-wide window 100 px/s puts the finger 200 pixels from its press point; the width
    // factor keeps that the same share of a wider window.
    const Vector2 offset = mouseVelocity_ * kMouseLookLead * (static_cast<float>(width_) / 1280.0f);
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    Input* in = input();
    if (looking_) {
        // The finger came down on the side that leaves room for the way it went; turning back
        // past its press point lifts it, to come down on the other side.
        const bool fromLeft = lookOrigin_.x < w * 0.75f;
        // The 2% margin (25.6 pixels at 1280) keeps small jitter around the press point from
        // lifting the finger. After a lift, the next frame presses on the other side if the mouse
        // is still moving that way.
        if ((fromLeft && offset.x < -w * 0.02f) || (!fromLeft && offset.x > w * 0.02f)) {
            lookEnd();
            return;
        }
        // These limits sit just inside the band lookMove uses, and both press points (0.56 and
        // 0.91 of the width) lie within them. Fast motion therefore holds the finger at the edge
        // instead of lifting it.
        lookPos_ = Vector2(std::clamp(lookOrigin_.x + offset.x, w * 0.555f, w * 0.915f),
                           std::clamp(lookOrigin_.y + offset.y, h * 0.08f, h * 0.92f));
        in->PointerMove(kLookFinger, lookPos_);
        return;
    }
    // A resting mouse puts no finger down.
    if (glm::length(offset) < 0.5f) return;
    // Moving right starts near the left edge of the band and moving left near the right edge,
    // which leaves about a third of the window to travel. The finger goes down exactly on the
    // press point and is first displaced on the next frame.
    lookOrigin_ = Vector2(offset.x >= 0 ? w * 0.56f : w * 0.91f, h * 0.5f);
    lookPos_ = lookOrigin_;
    in->PointerDown(kLookFinger, lookPos_);
    looking_ = true;
}

// Does nothing when no look finger is down, so the mouse, pad and release paths can each call it
// without checking.
void InputBridge::lookEnd() {
    if (!looking_) return;
    input()->PointerUp(kLookFinger, lookPos_);
    looking_ = false;
}

// The pad steers button focus when the menu object is active, or when the on-screen stick object
// cannot be found.
bool InputBridge::padMenuMode() {
    const GameObject* menu = engine_.Find("MenuSet2MenuParent");
    return (menu && menu->activeInHierarchy()) || engine_.Find("MobileSingleStickControl") == nullptr;
}

// Checked again at each use: a focused button that has since been hidden or made non-interactable
// counts as no focus.
Button* InputBridge::padFocus() {
    Button* b = padFocus_.get();
    return b && b->interactable && b->visible() ? b : nullptr;
}

// Moves the pad's focus to the best button in one direction: dx or dy is 1 or -1, with positive dy
// pointing down. Called with 0, 0 it picks a first button when there is no focus and otherwise
// changes nothing.
void InputBridge::movePadFocus(int dx, int dy) {
    const GameObject* menu = engine_.Find("MenuSet2MenuParent");
    const bool menuOpen = menu && menu->activeInHierarchy();
    std::vector<Button*> shown;
    for (Button* b : engine_.FindObjectsOfType<Button>()) {
        if (!b->interactable || !b->visible()) continue;
        // With the in-game menu open, only its own buttons.
        if (menuOpen) {
            // Climbs the parents until it meets the menu object; running out of parents means the
            // button lies outside the menu and is skipped.
            const Transform* t = &b->transform();
            while (t && &t->gameObject() != menu) t = t->parent();
            if (!t) continue;
        }
        shown.push_back(b);
    }
    if (shown.empty()) return;
    auto centre = [](const Button* b) {
        const ScreenRect r = b->screenRect();
        return Vector2(r.x + r.width / 2, r.y + r.height / 2);
    };
    Button* from = padFocus();
    // A focused button can still be usable yet absent from the list, for instance when the menu
    // has opened over it; the choice then starts afresh.
    if (!from || std::find(shown.begin(), shown.end(), from) == shown.end()) {
        // First move: the top-left button.
        padFocus_ = *std::min_element(shown.begin(), shown.end(), [&](Button* a, Button* b) {
            const Vector2 ca = centre(a), cb = centre(b);
            return ca.y + ca.x * 0.5f < cb.y + cb.x * 0.5f;
        });
        return;
    }
    const Vector2 at = centre(from);
    Button* best = nullptr;
    float bestScore = 1e9f;
    for (Button* b : shown) {
        if (b == from) continue;
        const Vector2 d = centre(b) - at;
        // Distance is split into the part along the requested direction and the part across it.
        const float along = dx != 0 ? d.x * dx : d.y * dy;
        const float across = dx != 0 ? std::abs(d.y) : std::abs(d.x);
        // Drops buttons behind the current one or level with it.
        if (along <= 1.0f) continue;
        // Sideways distance costs double, favouring buttons in line: moving right, one at offset
        // (100, 0) scores 100 and beats one at (60, 50), which scores 160.
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    // With nothing further that way the focus stays put; it does not wrap round.
    if (best) padFocus_ = best;
}

// Ends mouse and pad looking together. Clearing the stored motion keeps old speed from turning the
// camera when looking starts again.
void InputBridge::releaseLook() {
    if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
    captured_ = rightLook_ = padLooking_ = false;
    mousePending_ = mouseVelocity_ = Vector2(0, 0);
    lookEnd();
}

void InputBridge::trigger(const KeyBinding& binding) {
    if (binding.action == "double tap") {
        // Two taps on the right half of the screen, a frame apart, as a finger would.
        const Vector2 at(width_ * 0.75f, height_ * 0.5f);
        Input* in = input();
        // beginFrame runs one queued step per call, so the double tap spreads over four frames.
        // The position is copied now, so a later resize does not separate the two taps.
        scheduled_.push_back([in, at] { in->PointerDown(kTapFinger, at); });
        scheduled_.push_back([in, at] { in->PointerUp(kTapFinger, at); });
        scheduled_.push_back([in, at] { in->PointerDown(kTapFinger, at); });
        scheduled_.push_back([in, at] { in->PointerUp(kTapFinger, at); });
        lastAction_ = "double tap";
        return;
    }
    // The button is looked up at the moment of the press, so a key whose button is not found just
    // records that in lastAction_.
    Button* b = FindBoundButton(engine_, binding);
    if (b) {
        lastAction_ = binding.action + ": " + b->gameObject().name();
        b->Press();
    } else {
        lastAction_ = binding.action + ": no button shown";
    }
}

// wasd_ holds forward, left, back, right in that order. Opposite keys cancel, and a sum of zero
// gives the stick back by clearing the override.
void InputBridge::updateStick() {
    const float x = (wasd_[3] ? 1.0f : 0.0f) - (wasd_[1] ? 1.0f : 0.0f);
    const float y = (wasd_[0] ? 1.0f : 0.0f) - (wasd_[2] ? 1.0f : 0.0f);
    if (x == 0 && y == 0) {
        input()->ClearStickOverride("Movement");
        return;
    }
    Vector2 v(x, y);
    // Scales a diagonal to length 1, so two keys do not push the stick farther than one.
    if (x != 0 && y != 0) v *= 0.70710678f;
    input()->SetStickOverride("Movement", v);
}

// One mouse plays both fingers of a pinch: the second stands at mirror(at) and follows each move
// until pinchUp lifts the two.
void InputBridge::pinchDown(Vector2 at) {
    pinching_ = true;
    input()->PointerDown(kMouseFinger, at);
    input()->PointerDown(kPinchFinger, mirror(at));
}

void InputBridge::pinchMove(Vector2 at) {
    input()->PointerMove(kMouseFinger, at);
    input()->PointerMove(kPinchFinger, mirror(at));
}

void InputBridge::pinchUp(Vector2 at) {
    pinching_ = false;
    input()->PointerUp(kMouseFinger, at);
    input()->PointerUp(kPinchFinger, mirror(at));
}

// uiCaptured blocks new mouse presses but not releases, so a finger pressed earlier is still
// lifted when the pointer ends over captured UI.
void InputBridge::handle(const SDL_Event& e, bool uiCaptured) {
    Input* in = input();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN: {
            // SDL also synthesises mouse events from touches. Those are skipped here and below
            // because the finger events already deliver them, and they would count twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || uiCaptured) break;
            padLast_ = false;
            const Vector2 at(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            const bool ctrl = (SDL_GetModState() & KMOD_CTRL) != 0;
            if (captured_) break;  // the cursor is the camera until Escape
            if (e.button.button == SDL_BUTTON_RIGHT) {
                rightLook_ = true;
                break;
            }
            // Window y runs downward, so it is flipped before the conversion for the control
            // lookup. A click that hits a control, or one with Ctrl held, goes on to the ordinary
            // finger handling.
            if (e.button.button == SDL_BUTTON_LEFT && look_.capture && !ctrl &&
                !engine_.system<UiInput>().ControlAt(input()->ScreenToReference(Vector2(at.x, height_ - at.y)))) {
                // A click on the scene (not on a button) captures the cursor for mouse look.
                captured_ = SDL_SetRelativeMouseMode(SDL_TRUE) == 0;
                if (captured_) break;
            }
            if (e.button.button == SDL_BUTTON_LEFT && ctrl) {
                // leftDown_ stays set in this case. The release code uses it to tell a pinch added
                // to a held click from one begun with Ctrl, where pinchDown pressed both fingers.
                if (leftDown_) {  // a second finger joins the first
                    in->PointerDown(kPinchFinger, mirror(at));
                    pinching_ = true;
                } else if (!pinching_) {
                    pinchDown(at);
                }
            } else if (e.button.button == SDL_BUTTON_LEFT && !pinching_) {
                leftDown_ = true;
                in->PointerDown(kMouseFinger, at);
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            const Vector2 at(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            if (rightLook_ || captured_) {
                padLast_ = false;
                // Several motion events can arrive in one frame, so they add up here until
                // mouseLookFrame consumes them. Relative motion is used because a captured cursor
                // has no meaningful position.
                mousePending_ += Vector2(e.motion.xrel * (look_.invertX ? -1.0f : 1.0f),
                                         e.motion.yrel * (look_.invertY ? -1.0f : 1.0f)) *
                                 look_.mouse;
                break;
            }
            if (pinching_)
                pinchMove(at);
            else if (leftDown_)
                in->PointerMove(kMouseFinger, at);
            break;
        }
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const Vector2 at(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.button.button == SDL_BUTTON_RIGHT && rightLook_) {
                rightLook_ = false;
                // A captured cursor keeps steering the camera after the right button is released,
                // so the look finger is lifted only without capture.
                if (!captured_) {
                    mousePending_ = mouseVelocity_ = Vector2(0, 0);
                    lookEnd();
                }
                break;
            }
            if (pinching_) {
                // When the pinch joined a held click, any release reaching this point lifts the
                // mirrored finger, while the mouse finger waits for the left button. Otherwise
                // both go up together.
                if (leftDown_) {
                    in->PointerUp(kPinchFinger, mirror(at));
                    pinching_ = false;
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        in->PointerUp(kMouseFinger, at);
                        leftDown_ = false;
                    }
                } else {
                    pinchUp(at);
                }
            } else if (e.button.button == SDL_BUTTON_LEFT && leftDown_) {
                leftDown_ = false;
                in->PointerUp(kMouseFinger, at);
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives touch positions as fractions of the window: 0.5 on a 1280-wide window is
            // 640.
            const Vector2 at(e.tfinger.x * width_, e.tfinger.y * height_);
            if (e.type == SDL_FINGERDOWN) {
                // Maps SDL's finger id to a small one of our own, kept in fingers_ until the
                // finger lifts. After 40 the counter returns to 10, clear of the simulated
                // fingers' ids.
                const int id = nextFinger_++;
                if (nextFinger_ > 40) nextFinger_ = 10;
                fingers_[e.tfinger.fingerId] = id;
                in->PointerDown(id, at);
            } else if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
                if (e.type == SDL_FINGERMOTION) {
                    in->PointerMove(it->second, at);
                } else {
                    in->PointerUp(it->second, at);
                    fingers_.erase(it);
                }
            }
            break;
        }
        case SDL_TEXTINPUT:
            // Typed characters arrive here already translated by layout and modifiers; the key
            // events below handle only editing keys while a field has focus.
            if (engine_.system<UiInput>().focused()) in->TypeText(e.text.text);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            const SDL_Keycode k = e.key.keysym.sym;
            const bool typing = engine_.system<UiInput>().focused() != nullptr;
            // A focused field swallows key presses, so typing a letter does not walk or trigger
            // its binding. Releases pass on, so a key held since before the focus is still let go.
            if (typing && down) {
                if (k == SDLK_BACKSPACE)
                    in->Backspace();
                else if (k == SDLK_RETURN || k == SDLK_KP_ENTER)
                    in->SubmitText();
                else if (k == SDLK_ESCAPE)
                    engine_.system<UiInput>().Focus(nullptr);
                break;
            }
            // Handled before SetKey and the binding lookup, so this press neither registers as a
            // key nor triggers an action.
            if (captured_ && down && k == SDLK_ESCAPE) {
                releaseLook();  // Escape frees the cursor first; the next one opens the menu
                break;
            }
            padLast_ = false;
            const std::string name = lowerName(SDL_GetKeyName(k));
            in->SetKey(name, down);
            const KeyBinding* b = BindingForKey(name);
            if (!b) break;
            // The order matches the indices of wasd_. Movement needs both press and release, so it
            // returns before the trigger below, which acts on presses alone.
            static const char* const kMoves[4] = {"move forward", "move left", "move back", "move right"};
            for (int dir = 0; dir < 4; ++dir)
                if (b->action == kMoves[dir]) {
                    wasd_[dir] = down;
                    updateStick();
                    return;
                }
            // Auto-repeat is ignored: holding a key triggers its action once.
            if (down && !e.key.repeat) trigger(*b);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // The first controller opened is kept and others are ignored. Here SDL's which is a
            // device index, whereas in the removal event it is an instance id, hence the different
            // lookup there.
            if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
                // Without this, the last tilt would stay in force and the character would keep
                // moving after the pad is gone.
                if (padStick_) in->ClearStickOverride("Movement");
                if (padLooking_) lookEnd();
                padStick_ = padLooking_ = padLast_ = false;
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN: {
            padLast_ = true;
            const auto button = static_cast<SDL_GameControllerButton>(e.cbutton.button);
            // In menu mode Start still reaches its binding below, while the other buttons steer
            // the focus and go no further.
            if (padMenuMode() && button != SDL_CONTROLLER_BUTTON_START) {
                if (button == SDL_CONTROLLER_BUTTON_DPAD_UP) movePadFocus(0, -1);
                if (button == SDL_CONTROLLER_BUTTON_DPAD_DOWN) movePadFocus(0, 1);
                if (button == SDL_CONTROLLER_BUTTON_DPAD_LEFT) movePadFocus(-1, 0);
                if (button == SDL_CONTROLLER_BUTTON_DPAD_RIGHT) movePadFocus(1, 0);
                // With no valid focus, the first A only chooses a button; the next one presses it.
                if (button == SDL_CONTROLLER_BUTTON_A) {
                    if (Button* b = padFocus()) {
                        lastAction_ = "pad: " + b->gameObject().name();
                        b->Press();
                    } else {
                        movePadFocus(0, 0);
                    }
                }
                // B closes through the same "options menu" binding the keyboard uses, and only
                // while the menu object is active.
                if (button == SDL_CONTROLLER_BUTTON_B) {
                    const GameObject* menu = engine_.Find("MenuSet2MenuParent");
                    if (menu && menu->activeInHierarchy())
                        for (const KeyBinding& b : KeyBindings())
                            if (b.action == "options menu") trigger(b);
                }
                break;
            }
            if (const KeyBinding* b = BindingForGamepadButton(lowerName(
                    SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button)))))
                trigger(*b);
            break;
        }
        default:
            break;
    }
}

// Once per frame: stores the window size that the look, tap and touch positions are scaled by,
// plays one queued tap step, then applies mouse look and the pad sticks.
void InputBridge::beginFrame(int windowWidth, int windowHeight) {
    width_ = windowWidth;
    height_ = windowHeight;
    Input* in = input();
    in->SetScreenSize(windowWidth, windowHeight);
    if (!scheduled_.empty()) {
        scheduled_.front()();
        scheduled_.pop_front();
    }
    // Unscaled time keeps the camera turning when game time is slowed or stopped. The floor keeps
    // a zero-length frame from dividing by zero in mouseLookFrame.
    const float dt = std::max(engine_.time().unscaledDeltaTime, 1.0f / 240.0f);
    if (rightLook_ || captured_) mouseLookFrame(dt);
    if (!pad_) return;
    // Left stick: the movement stick (up is forward). Keys win while held.
    const Vector2 move(axis(pad_, SDL_CONTROLLER_AXIS_LEFTX), -axis(pad_, SDL_CONTROLLER_AXIS_LEFTY));
    const bool keys = wasd_[0] || wasd_[1] || wasd_[2] || wasd_[3];
    if (!keys) {
        if (move != Vector2(0, 0)) {
            // Full tilt on both axes has length 1.41 and is brought back to 1; shorter tilts keep
            // their length, so a gentle push stays gentle.
            in->SetStickOverride("Movement", glm::length(move) > 1 ? glm::normalize(move) : move);
            padStick_ = true;
        } else if (padStick_) {
            in->ClearStickOverride("Movement");
            padStick_ = false;
        }
    }
    // Right stick: the look finger, as the mouse moves it.
    const Vector2 look(axis(pad_, SDL_CONTROLLER_AXIS_RIGHTX), axis(pad_, SDL_CONTROLLER_AXIS_RIGHTY));
    if (look != Vector2(0, 0) || move != Vector2(0, 0)) padLast_ = true;
    if (look != Vector2(0, 0)) {
        padLooking_ = true;
        // At full tilt with a stick setting of 1, a 1/60 s frame moves the finger 15 pixels.
        lookMove(Vector2(look.x * (look_.invertX ? -1.0f : 1.0f), look.y * (look_.invertY ? -1.0f : 1.0f)) *
                 kPadCameraSpeed * look_.stick * dt);
    } else if (padLooking_) {
        padLooking_ = false;
        // Mouse look shares this finger, so centring the stick must not lift it while the mouse is
        // steering.
        if (!rightLook_ && !captured_) lookEnd();
    }
}

}  // namespace vex

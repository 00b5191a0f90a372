// Turns SDL's events into the game's input: mouse buttons and real touches
// into pointer events (left button = finger 0; left with Ctrl held adds a
// second finger mirrored about the window centre for pinches, as does the
// wheel), mouse look (the right button held, or the cursor captured after a
// click when the player asks for it) into a finger dragging on the right half
// of the screen, as the touch camera drag and the aiming views expect, the
// move keys (WASD / arrows) into the "Movement" stick, every key into
// Input::SetKey, typed text into the focused input field, shortcut keys and
// gamepad buttons into button presses (KeyBindings), the gamepad's left
// stick into the movement stick and its right stick into a camera drag.
#pragma once

#include <SDL.h>

#include <deque>
#include <functional>
#include <map>
#include <string>

#include "platform/scene/Math.h"
#include "platform/scene/Object.h"

namespace vex {

class Engine;
class Input;
class Button;
struct KeyBinding;

class InputBridge {
public:
    explicit InputBridge(Engine& engine);
    ~InputBridge();

    // One SDL event; `uiCaptured` is true while the debug overlay wants the mouse.
    void handle(const SDL_Event& e, bool uiCaptured);
    // Once per frame before the game runs: window size, queued taps, gamepad sticks.
    void beginFrame(int windowWidth, int windowHeight);

    // What the last shortcut did, for the debug overlay ("jump: ButtonJump").
    const std::string& lastAction() const { return lastAction_; }

    // Mouse look and the right stick: speed factors and inversion; `capture`: a left click into
    // the window captures the cursor (Escape frees it).
    struct Look {
        float mouse = 1.0f, stick = 1.0f;
        bool invertX = false, invertY = false;
        bool capture = false;
    };
    void setLook(const Look& look) { look_ = look; }
    bool cursorCaptured() const { return captured_; }
    // Frees a captured cursor and lifts the look finger (the menu opened, the window lost focus).
    void releaseLook();
    // True while a gamepad is open; the last input came from it when `padInUse()`.
    bool padInUse() const { return pad_ != nullptr && padLast_; }
    SDL_GameController* pad() const { return pad_; }

    // Menus with the pad: while no play HUD is up (start screen, shop ...) or the in-game menu is
    // open, the D-pad moves a focus between the shown buttons, A presses it and B closes the menu.
    bool padMenuMode();
    Button* padFocus();
    void movePadFocus(int dx, int dy);

private:
    Input* input();
    void trigger(const KeyBinding& binding);
    void updateStick();
    void pinchDown(Vector2 at);
    void pinchMove(Vector2 at);
    void pinchUp(Vector2 at);
    Vector2 mirror(Vector2 p) const { return Vector2(width_, height_) - p; }
    // The look finger: pressed on the right half on the first move, dragged by `delta` window
    // pixels, lifted and pressed again at the middle when it nears an edge so long turns go on.
    void lookMove(Vector2 delta);
    // Mouse look, once a frame: the finger's distance from its press point follows the mouse's
    // recent speed (see kMouseLookLead).
    void mouseLookFrame(float dt);
    void lookEnd();

    Engine& engine_;
    int width_ = 1280, height_ = 720;
    bool leftDown_ = false, pinching_ = false;
    bool wasd_[4] = {};                    // up, left, down, right
    std::map<SDL_FingerID, int> fingers_;  // real touches to finger ids from 10 on
    int nextFinger_ = 10;
    std::deque<std::function<void()>> scheduled_;  // one step per frame (double taps)
    SDL_GameController* pad_ = nullptr;
    bool padStick_ = false, padLooking_ = false, padLast_ = false;
    bool rightLook_ = false, captured_ = false;
    bool looking_ = false;
    Vector2 lookPos_{0, 0}, lookOrigin_{0, 0};
    Vector2 mousePending_{0, 0}, mouseVelocity_{0, 0};  // window pixels; pixels a second
    Look look_;
    std::string lastAction_;
    Ref<Button> padFocus_;
};

}  // namespace vex

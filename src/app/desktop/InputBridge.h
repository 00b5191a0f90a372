// Turns SDL's events into the game's input: mouse buttons and real touches
// into pointer events (left button = finger 0; the right button, or left
// with Ctrl held, adds a second finger mirrored about the window centre for
// pinches), WASD / arrows into the "Movement" stick, every key into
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

namespace vex {

class Engine;
class Input;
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

private:
    Input* input();
    void trigger(const KeyBinding& binding);
    void updateStick();
    void pinchDown(Vector2 at);
    void pinchMove(Vector2 at);
    void pinchUp(Vector2 at);
    Vector2 mirror(Vector2 p) const { return Vector2(width_, height_) - p; }

    Engine& engine_;
    int width_ = 1280, height_ = 720;
    bool leftDown_ = false, pinching_ = false;
    bool wasd_[4] = {};                    // up, left, down, right
    std::map<SDL_FingerID, int> fingers_;  // real touches to finger ids from 10 on
    int nextFinger_ = 10;
    std::deque<std::function<void()>> scheduled_;  // one step per frame (double taps)
    SDL_GameController* pad_ = nullptr;
    bool padStick_ = false, padCamera_ = false;
    Vector2 padCameraPos_{0, 0};
    std::string lastAction_;
};

}  // namespace vex

// Touch, pointer and keyboard input of one engine. Front ends, the automation
// driver and tests feed pointer events in window pixels (top-left origin);
// at the start of each frame the system turns them into that frame's touches
// in screen pixels with a bottom-left origin, as the game reads them, and
// routes touches that begin on a widget to the UI (UiInput).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scene/Math.h"

namespace vex {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    TouchPhase phase = TouchPhase::Canceled;
    Vector2 position{0, 0};       // screen pixels, bottom-left origin
    Vector2 deltaPosition{0, 0};  // movement since the last frame
};

class TouchStick;

class Input : public EngineSystem {
public:
    explicit Input(Engine& engine);
    int order() const override { return -100; }  // touches are ready before anything else runs
    void BeginFrame() override;
    void FixedStep(float dt) override;
    void SceneChanged() override;

    /* POINTER EVENTS (window pixels, top-left origin) */
    void PointerDown(int fingerId, Vector2 windowPos);
    void PointerMove(int fingerId, Vector2 windowPos);
    void PointerUp(int fingerId, Vector2 windowPos);
    void PointerCancel(int fingerId);

    void SetScreenSize(int width, int height);  // window size; default 1280 x 720
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    /* TOUCHES OF THIS FRAME left to the game (those taken by a widget are not listed) */
    int touchCount() const;
    Touch GetTouch(int index) const;  // out of range: fingerId -1, phase Canceled
    // Every touch of this frame, widgets' included.
    const std::vector<Touch>& allTouches() const { return touches_; }
    // Every touch but those the on-screen movement stick holds: the camera's fingers, also one
    // resting on a button (a pinch with a thumb on Jump).
    std::vector<Touch> touchesBesideSticks() const;
    bool takenByWidget(int fingerId) const { return taken_.count(fingerId) > 0; }
    // Follows the first touch; stays where the last one was.
    Vector2 mousePosition() const { return mouse_; }

    // Window pixels (top-left) to the game's screen pixels (bottom-left) and to
    // the widgets' reference screen (1280 x 720, top-left).
    Vector2 WindowToScreen(Vector2 windowPos) const;
    Vector2 ScreenToReference(Vector2 screenPos) const;

    /* KEYBOARD */
    void SetKey(const std::string& key, bool down);  // "left shift", "w", "space" ...
    bool GetKey(const std::string& key) const;
    // Text for the focused input field (UiInput).
    void TypeText(const std::string& text);
    void Backspace();
    void SubmitText();  // return key: ends editing

    /* STICK OVERRIDE: keyboard, gamepad and automation move a named stick directly */
    void SetStickOverride(const std::string& axesName, Vector2 axes);
    void ClearStickOverride(const std::string& axesName);
    // The override of a stick, if any and not suspended by a release.
    bool StickOverride(const std::string& axesName, Vector2& out) const;
    // A stick release holds an override back through the next physics step,
    // so a stick released every step stays released; a new value ends it.
    void SuspendStickOverride(const std::string& axesName);

    /* STICKS: every stick from its first activation to its destruction, in creation order */
    const std::vector<TouchStick*>& sticks() const { return sticks_; }
    void addStick(TouchStick& stick);
    void removeStick(TouchStick& stick);

    Engine& engine() { return engine_; }

private:
    enum class Kind { Down, Move, Up, Cancel };
    struct PointerEvent {
        Kind kind;
        int finger;
        Vector2 pos;  // screen pixels
    };
    struct Override {
        Vector2 axes{0, 0};
        long suspendedThrough = -1;  // fixed-step count
    };

    Touch* find(int fingerId);

    Engine& engine_;
    int width_ = 1280;
    int height_ = 720;
    std::vector<PointerEvent> pending_;
    std::vector<Touch> touches_;
    std::set<int> fresh_;  // fingers that began this frame
    std::set<int> taken_;  // fingers routed to a widget
    Vector2 mouse_{0, 0};
    std::set<std::string> keys_;
    std::map<std::string, Override> overrides_;
    long fixedSteps_ = 0;
    std::vector<TouchStick*> sticks_;
};

}  // namespace vex

// The controls of the window for a new player: F1, or the small "?" button the
// window adds to the play HUD, shows every mouse, key and gamepad control over
// the game; a click or F1 closes it again. On the very first start a one-line
// hint says where to find it; a marker file in the data folder remembers that
// the hint was shown.
#pragma once

#include <string>
#include <vector>

union SDL_Event;
struct ImDrawList;
struct ImFont;

namespace vex {

class Engine;

struct ControlLine {
    std::string section;  // "Mouse", "Keys", "Gamepad"
    std::string input;    // "Left button", "W A S D / arrows", "A" ...
    std::string action;   // what it does
};

// Every control, the shortcut table's included, in the order shown.
const std::vector<ControlLine>& ControlLines();

inline constexpr const char* kHintMarkerFile = "controls-hint-shown";
inline constexpr const char* kFirstStartHint = "New here? Press F1 or the ? button for the controls.";

// True the first time it is asked for this data folder, which from then on remembers it.
bool TakeFirstStartHint(const std::string& dataDir);
// Whether this start shows the hint: the setting DESKTOP_CONTROLS_HINT allows it and the data folder
// has not seen it yet.
bool FirstStartHintDue();

class ControlsOverlay {
public:
    // `hint`: show the first-start hint for `hintSeconds` of real time from the first frame drawn;
    // the player's first key or click fades it out at once (it covers the counter and Back).
    explicit ControlsOverlay(bool hint, double hintSeconds = 8.0);

    // Takes the events that are the overlay's: F1, and clicks on "?" or on the shown panel.
    bool handle(const SDL_Event& e);
    void draw(Engine& engine, ImDrawList* list, ImFont* font, float width, float height);

    bool shown() const { return shown_; }
    void setShown(bool s);
    bool hintVisible() const { return hint_ && hintUntil_ != 0.0 && now_ < hintUntil_; }
    // The real time now (draw passes the engine's unscaled time); the hint's clock starts here.
    void advance(double now);
    // The "?" button in window pixels (only while the play HUD is up).
    bool helpButtonAt(float x, float y) const;

private:
    bool shown_ = false;
    bool hint_ = false;
    double hintSeconds_ = 8.0;
    double hintUntil_ = 0.0;
    double now_ = 0.0;
    bool playHud_ = false;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
};

}  // namespace vex

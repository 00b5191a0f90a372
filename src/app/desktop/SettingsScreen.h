// The window's settings screen: every player setting (window, shadows,
// volumes, mouse and stick, key and gamepad bindings, UI scale, subtitles,
// palette) in one list, opened with F10, the pad's Back button or the
// "Settings" button the window adds to the start screen and the in-game menu. Mouse, keyboard and gamepad
// all work: Up/Down or the D-pad move the focus, Left/Right change a value,
// Enter or A toggles or starts a binding ("press a key"), Escape or B goes
// back. Keys used by two actions are shown as conflicts. Every change is
// applied at once and written to the settings file.
#pragma once

#include <functional>
#include <string>
#include <vector>

union SDL_Event;
struct ImDrawList;
struct ImFont;

namespace vex {

class Engine;
class PlayerSettingsFile;

class SettingsScreen {
public:
    struct Row {
        enum class Kind { Header, Size, Choice, Toggle, Slider, Key, Pad, Reset, Back } kind;
        std::string label;
        std::string field;  // "audio.music", "keys.jump", "gamepad.jump"
        std::vector<std::string> choices;
        double lo = 0, hi = 1, step = 0.05;
    };

    // `changed` runs after every change (the window applies and saves the settings).
    SettingsScreen(PlayerSettingsFile& file, std::function<void()> changed);

    // Takes the events that are the screen's (all of them while it is open, F10 always).
    bool handle(const SDL_Event& e);
    // The start screen or the in-game menu is up: the "Settings" button is shown.
    void draw(Engine& engine, ImDrawList* list, ImFont* font, float width, float height, float uiScale);

    bool shown() const { return shown_; }
    void setShown(bool s);
    const std::vector<Row>& rows() const { return rows_; }
    int focus() const { return focus_; }
    const Row& focused() const { return rows_[focus_]; }
    // The text a row shows as its value ("0.8", "On", "Space, K", "press a key ...").
    std::string valueText(const Row& row) const;
    // The other actions using the same key or button as this row's, for its conflict note.
    std::vector<std::string> conflicts(const Row& row) const;
    bool binding() const { return binding_; }

    // The moves themselves (keys, the pad and clicks come here too).
    void moveFocus(int by);
    void change(int by);  // Left (-1) / Right (+1)
    void activate();      // Enter / A
    void back();          // Escape / B

private:
    void bind(const std::string& name);
    bool buttonAt(float x, float y) const;
    std::vector<Row> rows_;
    PlayerSettingsFile& file_;
    std::function<void()> changed_;
    bool shown_ = false, binding_ = false, buttonShown_ = false;
    int focus_ = 1, scroll_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    float button_[4] = {0, 0, 0, 0};  // the "Settings" button: x, y, width, height (reference pixels)
    // Where rows were drawn last (window pixels), for clicks.
    float listX0_ = 0, listX1_ = 0, listY0_ = 0, rowH_ = 1, valueX_ = 0;
    int visibleRows_ = 1;
    int stickDir_ = 0;  // the left stick's last up/down, so one tilt moves one row
};

}  // namespace vex

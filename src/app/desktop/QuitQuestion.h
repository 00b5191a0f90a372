// The question the window asks when the player closes it while quitting would
// lose progress (the game's quit check answers what and why). The game keeps
// drawing behind it; "Stay" (or Escape, or the pad's B) goes back to the game,
// "Quit without saving" ends it, and so does closing the window once more after
// a moment (a double click on the close button is not an answer). Enter and the
// pad's A press the focused button, which starts on Stay.
#pragma once

#include <string>

union SDL_Event;
struct ImDrawList;
struct ImFont;

namespace vex {

class QuitQuestion {
public:
    enum class Button { Quit, Stay };

    // Shows `text`, asked at `now` (real seconds).
    void ask(const std::string& text, double now);
    bool shown() const { return shown_; }
    const std::string& text() const { return text_; }
    // Another close of the window while asked: true when it means quit.
    bool closedAgain(double now) const { return shown_ && now - askedAt_ >= kSecondCloseSeconds; }
    // Takes every key and click while shown; a click or key that answers sets the answer.
    bool handle(const SDL_Event& e);
    // True once after the player chose to quit.
    bool takeQuit();
    void draw(ImDrawList* list, ImFont* font, float width, float height, float mouseX, float mouseY);
    // Where a button was drawn last (window pixels: x, y, width, height).
    void buttonRect(Button b, float out[4]) const;

    static constexpr double kSecondCloseSeconds = 0.5;

private:
    bool at(Button b, float x, float y) const;
    void answer(Button b);
    bool shown_ = false, quit_ = false;
    Button focus_ = Button::Stay;  // Enter presses the focused button; Stay is the safe one
    Button pressed_ = Button::Stay;
    bool pressing_ = false;
    std::string text_;
    double askedAt_ = 0.0;
    float rects_[2][4] = {};
};

}  // namespace vex

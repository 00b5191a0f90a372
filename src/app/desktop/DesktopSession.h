// One open game window: SDL2 window with an OpenGL 3.3 context, ImGui, the
// scene renderer, the widget painter and the input bridge. frame() runs one
// frame of the loop: events, the game's screen requests, Engine::Frame,
// drawing, an optional screenshot, the buffer swap and the frame cap.
// RunDesktop drives it until the game ends; the benchmark drives it too.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/Desktop.h"
#include "app/desktop/DebugOverlay.h"

namespace vex {

class Engine;
class QuitQuestion;
class SettingsScreen;

class DesktopSession {
public:
    DesktopSession(Engine& engine, const DesktopOptions& options);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Opens the window; false with `error` when there is no display or no OpenGL 3.3.
    bool open(std::string* error);

    enum class Step { Continue, Closed, ScreenshotTaken, ScreenshotFailed };
    // One frame. `afterFrame` runs after the game's frame, before drawing; false ends the loop.
    Step frame(const std::function<bool()>& afterFrame);

    // Times of the last frame, and averages over the frames after a short warm-up.
    const FrameTimes& last() const { return last_; }
    FrameTimes average() const;
    long averagedFrames() const { return averaged_; }
    bool vsync() const { return vsync_; }
    // The triangles the scene renderer drew in the last frame (every pass).
    long lastTriangles() const;
    // True when the last frame held game time still (menu open or focus lost, pauseWithMenu only).
    bool paused() const { return paused_; }
    // Why: "menu", "settings", "closing" (the quit question) or "focus" ("" while playing).
    const char* pauseReason() const { return pauseReason_; }
    // The settings screen (with DesktopOptions::playerSettings only, else null).
    SettingsScreen* settingsScreen();
    bool settingsShown() const;
    // Closing the window asks first when the game's quit check says progress would be lost
    // (the game keeps drawing behind the question); with nothing at risk it closes at once.
    bool quitQuestionShown() const;
    QuitQuestion& quitQuestion();
    // While the game waits for a blocking web request (the connectivity
    // probe): the last picture again with `caption` over it, the window kept
    // responding. The game's frame does not run.
    void drawWhileWaiting(const std::string& caption);

private:
    struct Parts;
    Engine& engine_;
    DesktopOptions options_;
    std::unique_ptr<Parts> parts_;
    bool vsync_ = false;
    bool overlay_ = false;
    long frame_ = 0;
    unsigned seenRequests_ = 0;
    int appliedWidth_ = 0, appliedHeight_ = 0;  // the window size last asked for
    bool appliedFull_ = false;
    bool paused_ = false, focusLost_ = false;
    const char* pauseReason_ = "";
    std::chrono::steady_clock::time_point settingsChangedAt_{};
    bool settingsDirty_ = false;
    void applyPlayerSettings();
    void settingsChanged();
    void rememberPlayerSettings(bool now);
    bool menuOpen() const;
    // The player closed the window: true when the program may end now.
    bool closeRequested();

    std::chrono::steady_clock::time_point lastTick_;
    FrameTimes last_, sum_;
    long averaged_ = 0;
};

}  // namespace vex

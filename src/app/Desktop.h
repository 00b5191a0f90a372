// The desktop front end: a window with the renderer, touch/mouse/keyboard
// input and the game loop at 60 frames per second. Built in src/app/desktop/.
#pragma once

#include <functional>
#include <string>

namespace vex {
class Engine;
class PlayerSettingsFile;

struct DesktopOptions {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string screenshotPath;    // write one frame to this PNG, then quit
    double screenshotAfter = 0.0;  // seconds of game time before the screenshot
    double seconds = 0.0;          // quit after this much game time (0: run until closed)
    // The player's settings (volumes, bindings, shadows, mouse ...), applied at the start and
    // written back when the player changes one; null: the defaults, nothing remembered.
    PlayerSettingsFile* playerSettings = nullptr;
    // Played by a person (not a script or a screenshot): the window pauses the game while the
    // in-game menu is open or the window has lost the focus.
    bool pauseWithMenu = false;
    // Asked after every drawn frame for a file to write that frame to (empty: none), e.g. by a
    // script's game.screenshot; `screenshotWritten` then hears how it went (empty error: written).
    std::function<std::string()> pendingScreenshot;
    std::function<void(const std::string& path, const std::string& error)> screenshotWritten;
};

// True when a window can be opened (a display is there and the desktop front end is built).
bool DesktopAvailable();

// Runs the game in a window until the player closes it, the game quits, the
// time is up or `afterFrame` returns false. Returns the process exit code.
int RunDesktop(Engine& engine, const DesktopOptions& options, const std::function<bool()>& afterFrame);

}  // namespace vex

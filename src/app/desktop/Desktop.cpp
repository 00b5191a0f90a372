// The desktop front end's entry points (app/Desktop.h): the window runs the
// game at 60 frames per second until it ends (DesktopSession does each frame).
#include "app/Desktop.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "app/desktop/DesktopSession.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Settings.h"

namespace vex {

bool DesktopAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wayland || !*wayland)) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return true;
}

int RunDesktop(Engine& engine, const DesktopOptions& options, const std::function<bool()>& afterFrame) {
    DesktopSession session(engine, options);
    std::string error;
    if (!session.open(&error)) {
        std::fprintf(stderr, "vexmoor: %s\n", error.c_str());
        return 3;
    }
    // A played window is heard; a screenshot run (tests, Xvfb) stays silent.
    if (options.screenshotPath.empty()) engine.system<AudioSystem>().OpenDevice();
    DesktopSession::Step step = DesktopSession::Step::Continue;
    while (step == DesktopSession::Step::Continue) step = session.frame(afterFrame);
    if (Settings::GetBool("DESKTOP_STATS") && session.averagedFrames() > 0) {
        const FrameTimes a = session.average();
        std::fprintf(stderr,
                     "vexmoor: %ld frames at %dx%d: %.2f ms a frame (game %.2f ms, drawing %.2f ms), vsync %s\n",
                     session.averagedFrames(), options.width, options.height, a.frameMs, a.updateMs, a.drawMs,
                     session.vsync() ? "on" : "off");
    }
    if (step == DesktopSession::Step::ScreenshotFailed) return 4;
    return 0;
}

}  // namespace vex

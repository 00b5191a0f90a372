// One frame of the game's window on the game's own scenes at 1280 x 720:
// the game's frame (fixed steps, updates, routines, GUI) and the drawing
// (scene, shadows, widgets, buffer swap), without vsync or a frame cap.
// Needs a display; under Xvfb this measures Mesa's software renderer:
//   xvfb-run -s "-screen 0 1280x720x24" build/bin/bench_desktop
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/Desktop.h"
#include "app/desktop/DesktopSession.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"

namespace {

void WindowFrame(benchmark::State& state, const std::string& scene) {
    if (!vex::DesktopAvailable()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    const auto data = std::filesystem::temp_directory_path() / ("vexmoor-bench-desktop-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    vex::Settings::Set("DATA_DIR", data.string());
    vex::Settings::Set("DESKTOP_VSYNC", "false");
    vex::Settings::Set("DESKTOP_FRAME_CAP", "false");
    vex::Log::SetEcho(false);

    vex::Engine engine;
    if (!engine.scenes().LoadScene(scene)) {
        state.SkipWithError(("scene " + scene + " does not load").c_str());
        return;
    }
    vex::DesktopOptions options;
    vex::DesktopSession session(engine, options);
    std::string error;
    if (!session.open(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 60; ++i) session.frame([] { return true; });  // load, start and warm up
    double game = 0, draw = 0;
    for (auto _ : state) {
        session.frame([] { return true; });
        game += session.last().updateMs;
        draw += session.last().drawMs;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["game_ms"] = game / n;
    state.counters["draw_ms"] = draw / n;
    state.counters["game_share_pct"] = 100.0 * game / (game + draw);
    std::filesystem::remove_all(data);
}

BENCHMARK_CAPTURE(WindowFrame, SceneKirelsHome, std::string("SceneKirelsHome"))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK_CAPTURE(WindowFrame, KirelOrvoIntro, std::string("KirelOrvoIntro"))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();

// The shop in the game's window at 1280 x 720 (needs a display: run under
// xvfb-run): from the shop button to the end of the frame that drew the open
// item list (game frame, scene, widgets, swap), and from choosing an outfit
// to the end of the frame that drew her in it. The goal is that frame itself:
// one 60 Hz frame after the press. A plain frame of the home is the
// yardstick: under Xvfb the software renderer takes most of any frame.
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bin/bench_appearance_window
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/Desktop.h"
#include "app/desktop/DesktopSession.h"
#include "appearance/Catalog.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "state/SaveGame.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameMs = 1000.0 / 60.0;

enum class Press { Nothing, OpenShop, ChangeOutfit };  // Nothing: a frame of the home with no press, to compare

void InTheWindow(benchmark::State& state, Press press) {
    if (!vex::DesktopAvailable()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    const auto data =
        std::filesystem::temp_directory_path() / ("vexmoor-bench-shop-window-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    vex::Settings::Set("DATA_DIR", data.string());
    vex::Settings::Set("DESKTOP_VSYNC", "false");
    vex::Settings::Set("DESKTOP_FRAME_CAP", "false");
    vex::Settings::Set("DESKTOP_CONTROLS_HINT", "false");
    vex::Log::SetEcho(false);
    vex::Engine engine;
    if (!engine.scenes().LoadScene("SceneKirelsHome")) {
        state.SkipWithError("the home scene does not load");
        return;
    }
    vex::DesktopOptions options;
    std::string error;
    {
        vex::DesktopSession session(engine, options);
        if (!session.open(&error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        for (int i = 0; i < 30; ++i) session.frame([] { return true; });
        auto* save = vex::FindComponent<vex::SaveGame>(engine, "SaveGame");
        auto* shop = vex::FindComponent<vex::Catalog>(engine, "Catalog");
        if (!save || !shop) {
            state.SkipWithError("the home scene has no store or shop");
            return;
        }
        const char* outfits[] = {"UNIFORM_SUMMER_SAILOR_CAMOUFLAGE", "UNIFORM_WINTER_BLAZER_CAMOUFLAGE"};
        if (press == Press::ChangeOutfit) {
            save->uiButtonShop();
            shop->uiButtonsSummary("uiClothesType3");
            session.frame([] { return true; });
        }
        int i = 0;
        for (auto _ : state) {
            const auto start = Clock::now();
            if (press == Press::OpenShop) {
                save->uiButtonShop();
                shop->uiButtonsSummary("uiClothesType3");
            } else if (press == Press::ChangeOutfit) {
                shop->uiButtonsLense(outfits[i++ % 2]);
            }
            session.frame([] { return true; });
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
            if (press == Press::OpenShop) {
                shop->uiQuitCatalog();
                session.frame([] { return true; });
            }
            vex::Log::ClearCapture();
        }
    }
    state.counters["goal"] = kFrameMs;
    state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
    std::filesystem::remove_all(data);
}

}  // namespace

BENCHMARK_CAPTURE(InTheWindow, none, Press::Nothing)
    ->Name("a frame of the home, window (no press) [all cores]/figure")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(InTheWindow, open, Press::OpenShop)
    ->Name("open the shop, window, home [all cores]/figure")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(InTheWindow, outfit, Press::ChangeOutfit)
    ->Name("change an outfit, window, home [all cores]/figure")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

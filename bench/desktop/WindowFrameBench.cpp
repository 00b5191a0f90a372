// One frame of the game's window at 1280 x 720: the game's frame (fixed
// steps, updates, routines, GUI) and the drawing (scene, shadows, widgets,
// buffer swap), without vsync or a frame cap. Rows:
//   window_home/ours, window_intro/ours      the game's home and start screen
//   window_map53/ours                        the first Mercenaries map with 53 characters
//                                            (player, cat and 51 soldiers) at the default quality
//   window_map53_shadows_{off,hard,soft}/ours the same map at each shadow quality
//   window_map53_particles/ours              the same map with 20 particle effects of 200
//                                            particles each (compare with window_map53/ours)
// Needs a display; under Xvfb this measures Mesa's software renderer, which
// draws on every core it may use (pin it with taskset to measure fewer):
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bin/bench_desktop
//   xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 0 build/bin/bench_desktop
// `--screenshots DIR` also writes each row's picture to DIR/<row>.png.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Desktop.h"
#include "app/desktop/DesktopSession.h"
#include "bench/desktop/BenchCrowd.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/render/Display.h"
#include "platform/scene/Engine.h"

namespace {

std::string gScreenshotDir;

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Row {
    std::string name;
    std::string scene;
    int soldiers = 0;
    std::optional<vex::ShadowQuality> quality;  // unset: the setting's default
    int effects = 0;                            // particle effects of 200 particles
};

void WindowFrame(benchmark::State& state, const Row& row) {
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
    if (!engine.scenes().LoadScene(row.scene)) {
        state.SkipWithError(("scene " + row.scene + " does not load").c_str());
        return;
    }
    if (row.quality) engine.system<vex::Display>().SetShadowQuality(*row.quality);
    vex::DesktopOptions options;
    std::string error;
    {
        vex::DesktopSession session(engine, options);
        if (!session.open(&error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        int characters = 0;
        for (int i = 0; i < 60; ++i) {  // load, start and warm up
            session.frame([] { return true; });
            if (i == 5 && row.soldiers > 0) {
                characters = vexbench::AddSoldiers(engine, row.soldiers);
                if (characters < 0) {
                    state.SkipWithError("the scene has no \"Player\" to copy soldiers from");
                    return;
                }
            }
            if (i == 5 && row.effects > 0) vexbench::AddEffects(engine, row.effects, 200);
        }
        double game = 0, draw = 0;
        const double cpuStart = processCpuMs();
        for (auto _ : state) {
            session.frame([] { return true; });
            game += session.last().updateMs;
            draw += session.last().drawMs;
        }
        const double n = static_cast<double>(state.iterations());
        state.counters["game_ms"] = game / n;
        state.counters["draw_ms"] = draw / n;
        // The work of every thread (the software renderer's too) per frame: load from other
        // programs on the machine stretches the frame time but not this.
        state.counters["cpu_all_threads_ms"] = (processCpuMs() - cpuStart) / n;
        state.counters["characters"] = vexbench::CountCharacters(engine);
        if (row.effects > 0) state.counters["particles"] = vexbench::CountParticles(engine);
        state.counters["cores"] = static_cast<double>(vexbench::UsableCores());
    }
    if (!gScreenshotDir.empty()) {
        std::filesystem::create_directories(gScreenshotDir);
        std::string file = row.name;
        for (char& c : file)
            if (c == '/') c = '-';
        options.screenshotPath = gScreenshotDir + "/" + file + ".png";
        options.screenshotAfter = 0;
        vex::RunDesktop(engine, options, [] { return true; });
    }
    std::filesystem::remove_all(data);
}

void Register(const Row& row) {
    benchmark::RegisterBenchmark(row.name.c_str(), [row](benchmark::State& s) {
        WindowFrame(s, row);
    })->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    // Three seconds a row unless the command line says otherwise (a frame is long, and noisy).
    std::vector<char*> args(argv, argv + argc);
    bool minTimeGiven = false;
    for (char* a : args) minTimeGiven = minTimeGiven || std::strncmp(a, "--benchmark_min_time", 20) == 0;
    static char defaultMinTime[] = "--benchmark_min_time=3";
    if (!minTimeGiven) args.push_back(defaultMinTime);
    argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    argv = args.data();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshots") == 0 && i + 1 < argc) {
            gScreenshotDir = argv[i + 1];
            for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    }
    using Q = vex::ShadowQuality;
    const std::string map = "SceneKirelsMercenaries";
    Register({"window_home/ours", "SceneKirelsHome", 0, std::nullopt});
    Register({"window_intro/ours", "KirelOrvoIntro", 0, std::nullopt});
    Register({"window_map53/ours", map, 51, std::nullopt});
    Register({"window_map53_shadows_off/ours", map, 51, Q::Off});
    Register({"window_map53_shadows_hard/ours", map, 51, Q::Hard});
    Register({"window_map53_shadows_soft/ours", map, 51, Q::Soft});
    Register({"window_map53_particles/ours", map, 51, std::nullopt, 20});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

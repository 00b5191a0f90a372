// One frame of the game's window at 1280 x 720: the game's frame (fixed
// steps, updates, routines, GUI) and the drawing (scene, shadows, widgets,
// buffer swap), without vsync or a frame cap, on the game's own scenes and on
// the first Mercenaries map with 53 characters (player, cat and 51 soldiers
// copied from her model, see BenchCrowd.h). Rows follow docs/benchmarks.md:
// "[all cores]" rows use every core, the others are pinned to one core by
// scripts/bench.sh; the row "on 2 cores" holds itself to two; the particle
// row pairs the map with 20 effects of 200 particles (/ours) with the same
// map, the same window and the same moment with the effects switched off
// (/bare): one world serves both halves, so its rounds alternate without a
// new load in between and differ by the effects alone.
// Needs a display; under Xvfb this measures Mesa's software renderer, which
// draws on every core it may use:
//   scripts/bench.sh desktop
//   xvfb-run -a -s "-screen 0 1280x720x24" build/bin/bench_desktop
//   xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 0 build/bin/bench_desktop
// `--screenshots DIR` also writes each row's picture to DIR/<row>.png (not the
// particle row's halves, whose world stays open between their rounds).
#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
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
#include "platform/render/ParticleSystem.h"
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
    int cores = 0;                              // hold the renderer to this many cores (0: as given)
    double goal = 0;                            // the largest figure (ms) or ratio that holds (0: none)
    std::string label;
    bool effectsOn = true;  // with `effects`: off measures the same world with them switched off
};

// The world the two halves of the particle row share: made by whichever
// half runs first, kept while they alternate, dropped before any other row.
struct SharedWorld {
    std::filesystem::path data;
    vex::Engine engine;
    std::unique_ptr<vex::DesktopSession> session;
    ~SharedWorld() {
        session.reset();
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }
};
std::unique_ptr<SharedWorld> gShared;

void SetEffects(vex::Engine& engine, bool on) {
    for (vex::ParticleSystem* ps : engine.FindObjectsOfType<vex::ParticleSystem>()) ps->setEnabled(on);
}

// Frames of a world made and warmed up: the timed loop and the row's counters.
void TimeFrames(benchmark::State& state, const Row& row, vex::Engine& engine, vex::DesktopSession& session) {
    double game = 0, draw = 0, triangles = 0;
    const double cpuStart = processCpuMs();
    for (auto _ : state) {
        session.frame([] { return true; });
        game += session.last().updateMs;
        draw += session.last().drawMs;
        triangles += static_cast<double>(session.lastTriangles());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["game_ms"] = game / n;
    state.counters["draw_ms"] = draw / n;
    state.counters["triangles"] = triangles / n;  // the opening flight sees the whole map
    // The work of every thread (the software renderer's too) per frame: load from other
    // programs on the machine stretches the frame time but not this.
    state.counters["cpu_all_threads_ms"] = (processCpuMs() - cpuStart) / n;
    state.counters["characters"] = vexbench::CountCharacters(engine);
    if (row.effects > 0) state.counters["particles"] = vexbench::CountParticles(engine);
    state.counters["cores"] = static_cast<double>(vexbench::UsableCores());
    if (row.goal > 0) state.counters["goal"] = row.goal;
    const char* shadows = vex::ShadowQualityName(engine.system<vex::Display>().shadowQuality());
    state.SetLabel(row.label + (row.label.empty() ? "" : "; ") + "shadows " + shadows + ", " +
                   std::to_string(vexbench::UsableCores()) + " cores, " +
                   std::to_string(static_cast<long>(triangles / n / 1000.0 + 0.5)) + "k triangles drawn");
}

// The particle row's halves: the shared world with the effects on or off.
void SharedFrame(benchmark::State& state, const Row& row) {
    if (!vex::DesktopAvailable()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    if (!gShared) {
        auto w = std::make_unique<SharedWorld>();
        w->data = std::filesystem::temp_directory_path() / ("vexmoor-bench-shared-" + std::to_string(::getpid()));
        std::filesystem::create_directories(w->data);
        vex::Settings::Set("DATA_DIR", w->data.string());
        vex::Settings::Set("DESKTOP_VSYNC", "false");
        vex::Settings::Set("DESKTOP_FRAME_CAP", "false");
        vex::Log::SetEcho(false);
        if (!w->engine.scenes().LoadScene(row.scene)) {
            state.SkipWithError(("scene " + row.scene + " does not load").c_str());
            return;
        }
        w->session = std::make_unique<vex::DesktopSession>(w->engine, vex::DesktopOptions{});
        std::string error;
        if (!w->session->open(&error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        for (int i = 0; i < 60; ++i) {  // load, start and warm up
            w->session->frame([] { return true; });
            if (i == 5 && vexbench::AddSoldiers(w->engine, row.soldiers) < 0) {
                state.SkipWithError("the scene has no \"Player\" to copy soldiers from");
                return;
            }
            if (i == 5) vexbench::AddEffects(w->engine, row.effects, 200);
        }
        gShared = std::move(w);
    }
    SetEffects(gShared->engine, row.effectsOn);
    // A few frames untimed: the switch itself, and the drawing settled on it.
    for (int i = 0; i < 5; ++i) gShared->session->frame([] { return true; });
    TimeFrames(state, row, gShared->engine, *gShared->session);
}

void WindowFrame(benchmark::State& state, const Row& row) {
    gShared.reset();  // only the particle row's halves share a world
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

    // Fewer cores: the process (and the renderer's threads, made when the window opens) on the
    // first `cores` of those it may use, and the software renderer told as much.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    if (row.cores > 0) {
        cpu_set_t held;
        CPU_ZERO(&held);
        for (int c = 0, taken = 0; c < CPU_SETSIZE && taken < row.cores; ++c)
            if (CPU_ISSET(c, &allowed)) {
                CPU_SET(c, &held);
                ++taken;
            }
        sched_setaffinity(0, sizeof held, &held);
        setenv("LP_NUM_THREADS", std::to_string(row.cores).c_str(), 1);
    }
    struct Restore {
        cpu_set_t set;
        bool held;
        ~Restore() {
            if (!held) return;
            sched_setaffinity(0, sizeof set, &set);
            unsetenv("LP_NUM_THREADS");
        }
    } restore{allowed, row.cores > 0};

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
        }
        TimeFrames(state, row, engine, session);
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
    auto* b = benchmark::RegisterBenchmark(row.name.c_str(), [row](benchmark::State& s) {
        if (row.effects > 0)
            SharedFrame(s, row);
        else
            WindowFrame(s, row);
    });
    b->Unit(benchmark::kMillisecond);
    // The particle row's halves differ by a few per cent, less than the machine's
    // own swings over a second: each round is half a second of the main thread's
    // time (some 20 to 60 frames), whatever the command line asks.
    if (row.effects > 0) b->MinTime(0.5);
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
    const std::string home = "SceneKirelsHome", intro = "KirelOrvoIntro", map = "SceneKirelsMercenaries";
    const std::string full = "window frame, map with 53 characters";
    Register({"window frame, home [all cores]/figure", home, 0, {}, 0, 0, 8});
    Register({"window frame, home/figure", home, 0, {}});
    Register({"window frame, home on 3 cores [all cores]/figure", home, 0, {}, 0, 3, 12});
    Register({"window frame, start screen [all cores]/figure", intro, 0, {}});
    Register({full + " [all cores]/figure", map, 51, {}, 0, 0, 14, "default quality"});
    Register({full + "/figure", map, 51, {}, 0, 0, 0, "default quality"});
    Register({full + " on 2 cores [all cores]/figure", map, 51, {}, 0, 2, 1000.0 / 30, "default quality, 30 fps"});
    Register({full + ", shadows off [all cores]/figure", map, 51, Q::Off});
    Register({full + ", shadows hard [all cores]/figure", map, 51, Q::Hard});
    Register({full + ", shadows soft [all cores]/figure", map, 51, Q::Soft});
    Register({full + ", shadows soft/figure", map, 51, Q::Soft});
    Register({full + ", 20 effects of 200 particles/ours", map, 51, {}, 20, 0, 1.1});
    Register({full + ", 20 effects of 200 particles/bare",
              map,
              51,
              {},
              20,
              0,
              0,
              "bare: the same map with the effects switched off",
              false});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    gShared.reset();  // before the libraries it uses go
    benchmark::Shutdown();
    return 0;
}

// Time from a scene-change call to the end of the target scene's first frame,
// headless, frames of 1/60 s run back to back. The loading scene's fixed
// 0.4 s wait is game time: here it costs only its frames' work, which the
// "loading" counter shows on its own (wait included) next to the rest.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "common/LoadingScene.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"

namespace {

using Clock = std::chrono::steady_clock;

std::unique_ptr<vex::Engine> StartedGame() {
    auto engine = std::make_unique<vex::Engine>();
    engine->scenes().LoadScene("GameInitScene");
    for (int i = 0; i < 10 && engine->scenes().activeSceneName() != "KirelOrvoIntro"; ++i) engine->Frame();
    engine->RunFrames(5);
    return engine;
}

void SceneChange(benchmark::State& state, const std::string& target) {
    const auto dir = std::filesystem::temp_directory_path() / "vexmoor-bench-flow";
    std::filesystem::create_directories(dir);
    vex::Settings::Set("DATA_DIR", dir.string());
    vex::Log::SetEcho(false);
    auto engine = StartedGame();
    double throughLoadingSeconds = 0.0, frames = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        vex::LoadingScene::ChangeScene(*engine, target);
        // Through the loading scene ...
        while (engine->scenes().activeSceneName() != "KirelOrvoLoadingScene") engine->Frame(), ++frames;
        while (engine->scenes().activeSceneName() == "KirelOrvoLoadingScene") engine->Frame(), ++frames;
        const auto left = Clock::now();
        // ... to the end of the target's first frame.
        engine->Frame();
        ++frames;
        const auto end = Clock::now();
        if (engine->scenes().activeSceneName() != target) {
            state.SkipWithError(("did not arrive in " + target).c_str());
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        throughLoadingSeconds += std::chrono::duration<double>(left - start).count();
        vex::Log::ClearCapture();
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["through_loading_ms"] =
        benchmark::Counter(throughLoadingSeconds * 1000.0, benchmark::Counter::kAvgIterations);
}

void BM_SceneChangeToStartScreen(benchmark::State& state) { SceneChange(state, "KirelOrvoIntro"); }
void BM_SceneChangeToHome(benchmark::State& state) { SceneChange(state, "SceneKirelsHome"); }

BENCHMARK(BM_SceneChangeToStartScreen)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneChangeToHome)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

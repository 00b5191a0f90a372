// The three Mercenaries maps as the game loads them, headless.
//
// Frame: a map at level 30 (all 51 soldiers patrolling and watching, the
// player running on the stick, the cat, physics steps), after the first
// patrol ticks; the figure is one frame of 1/60 s.
//
// Load: from the start of the map's asynchronous load to the end of its first
// frame (the loading scene's fixed 0.4 s wait is not part of it; ads are off;
// the navigation mesh comes from the cache, warmed by one load beforehand).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "flow/CameraManagerStoryMode.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMesh.h"
#include "platform/scene/Engine.h"

namespace {

using S = vex::AllStaticMemberVariable;

void Prepare(int level, const std::string& map) {
    const auto dir = std::filesystem::temp_directory_path() / "vexmoor-bench-mercenaries";
    std::filesystem::create_directories(dir);
    vex::Settings::Set("DATA_DIR", dir.string());
    vex::Settings::Set("SAVE_SYNC", "false");
    vex::Log::SetEcho(false);
    S::globalShowAds = false;
    S::mercenaries_level_to_play = level;
    vex::LoadingScene::LoadingSceneName = map;
}

// One running map per benchmark, kept between the rounds of the run (and let go before
// the program's statics, so the save writer is still there when the maps' stores close).
std::map<std::string, std::unique_ptr<vex::Engine>>& RunningMaps() {
    static std::map<std::string, std::unique_ptr<vex::Engine>> maps;
    return maps;
}

vex::Engine* RunningMap(const std::string& map, std::string& error) {
    auto& engine = RunningMaps()[map];
    if (engine) return engine.get();
    engine = std::make_unique<vex::Engine>();
    if (!engine->scenes().LoadScene(map)) {
        error = engine->scenes().lastError();
        engine.reset();
        return nullptr;
    }
    engine->RunFrames(2);
    if (auto* flight = vex::FindComponent<vex::CameraManagerStoryMode>(*engine, "CameraManagerStoryMode"))
        flight->uiButtonSkip();
    engine->system<vex::Input>().SetStickOverride("Movement", vex::Vector2(0.3f, 1.0f));
    engine->RunSeconds(7.0);  // the first patrol ticks have sent soldiers walking
    return engine.get();
}

void MapFrame(benchmark::State& state, const std::string& map) {
    Prepare(30, map);
    std::string error;
    vex::Engine* running = RunningMap(map, error);
    if (!running) {
        state.SkipWithError(error.c_str());
        return;
    }
    vex::Engine& engine = *running;
    vex::Input& input = engine.system<vex::Input>();
    long frames = 0;
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        // She runs in a wide turn; every few seconds the stick swings the other way.
        if (++frames % 240 == 0)
            input.SetStickOverride("Movement", vex::Vector2((frames / 240) % 2 ? -0.3f : 0.3f, 1.0f));
        vex::Log::ClearCapture();
    }
    state.counters["soldiers"] = static_cast<double>(engine.FindGameObjectsWithTag("Respawn").size());
    state.counters["goal"] = 1000.0;  // microseconds
}

void MapLoad(benchmark::State& state, const std::string& map) {
    Prepare(30, map);
    auto engine = std::make_unique<vex::Engine>();
    // Warm the navigation-mesh cache once.
    engine->scenes().LoadScene(map);
    engine->RunFrames(2);
    bool cached = true;
    for (auto _ : state) {
        // Only the load is timed: a new engine before it, the old map's teardown after it.
        state.PauseTiming();
        engine = std::make_unique<vex::Engine>();
        state.ResumeTiming();
        if (!engine->scenes().LoadSceneAsync(map)) {
            state.SkipWithError("the map did not start loading");
            break;
        }
        while (engine->scenes().activeSceneName() != map) engine->Frame(1.0f / 60.0f);
        engine->Frame(1.0f / 60.0f);
        state.PauseTiming();
        cached = cached && engine->system<vex::NavMesh>().loadedFromCache();
        engine.reset();
        vex::Log::ClearCapture();
        state.ResumeTiming();
    }
    state.counters["navmesh_from_cache"] = cached ? 1 : 0;
    state.counters["goal"] = 300.0;  // milliseconds
}

const char* const kMaps[] = {"SceneKirelsMercenaries", "SceneKirelsMercenaries_Map_2", "SceneKirelsMercenaries_Map_3"};
const char* const kLabels[] = {"map 1", "map 2", "map 3"};

}  // namespace

int main(int argc, char** argv) {
    for (int i = 0; i < 3; ++i) {
        const std::string map = kMaps[i];
        benchmark::RegisterBenchmark((std::string("mercenaries frame, level 30, ") + kLabels[i] + "/figure").c_str(),
                                     [map](benchmark::State& s) { MapFrame(s, map); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(
            (std::string("mercenaries map load, cached navmesh, ") + kLabels[i] + "/figure").c_str(),
            [map](benchmark::State& s) { MapLoad(s, map); })
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    RunningMaps().clear();
    benchmark::Shutdown();
    return 0;
}

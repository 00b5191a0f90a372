// A soldier of the game's NPC template with many extra objects below its root,
// loaded from a scene text and started headless: parse, build, references,
// the creation of every component (the hair drawn and placed, the restraints
// hidden) and the first frame. The cost grows with the number of objects, not
// with its square: goal 100 ms for 1,000 children and a second for 10,000.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "appearance/NpcAppearance.h"
#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "platform/content/SceneFile.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"

namespace {

// A scene of one soldier with `children` plain objects added below its root.
std::string SoldierScene(int children) {
    std::string text = R"({"objects": [{"prefab": "NPC", "name": "Schoolgirl_40_AI", "children": [)";
    for (int i = 0; i < children; ++i) {
        if (i) text += ',';
        text += R"({"name": "Part)" + std::to_string(i) + "\"}";
    }
    return text + "]}]}";
}

void SoldierWithChildren(benchmark::State& state, int children, double goalMs) {
    const auto dir = std::filesystem::temp_directory_path() / "vexmoor-bench-npc-start";
    std::filesystem::create_directories(dir);
    vex::Settings::Set("DATA_DIR", dir.string());
    vex::Log::SetEcho(false);
    vex::LoadingScene::LoadingSceneName = vex::AllStaticMemberVariable::SCENE_NAME_MERCENARIES;
    const std::string text = SoldierScene(children);
    for (auto _ : state) {
        vex::Engine engine;
        vex::SceneBuild build;
        if (!build.openText(engine, text, "bench-soldier.json") || !build.buildSome(engine, build.total) ||
            !build.resolve(engine)) {
            state.SkipWithError(build.error.c_str());
            return;
        }
        engine.ActivateBuilt(build.roots);
        engine.Frame();  // Start and the first update of every component
        state.PauseTiming();
        auto* hair = vex::FindComponent<vex::AIPlaceObjects>(engine, "Schoolgirl_40_AI");
        if (!hair || !hair->superParent.get()) {
            state.SkipWithError("the soldier was not built with its hair");
            return;
        }
        engine.UnloadSceneObjects();
        state.ResumeTiming();
    }
    state.counters["goal"] = goalMs;
    state.SetLabel("scene text to the end of the first frame");
}

}  // namespace

BENCHMARK_CAPTURE(SoldierWithChildren, k1, 1000, 100.0)
    ->Name("soldier start, 1,000 extra children/figure")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SoldierWithChildren, k10, 10000, 1000.0)
    ->Name("soldier start, 10,000 extra children/figure")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

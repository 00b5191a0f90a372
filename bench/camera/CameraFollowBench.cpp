// What the rig's follow costs: its late step alone (the spring and the lag
// cap), and a headless frame of the home while she runs in circles with the
// follow on and off (the wall guard's ray casts run in both).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "common/LoadingScene.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "presentation/camera/CameraRigFollow.h"
#include "state/SaveGame.h"

using namespace vex;

namespace {

void BM_FollowLateStep(benchmark::State& state) {
    Engine engine;
    GameObject* player = engine.CreateGameObject("Player");
    auto* follow = engine.CreateGameObject("FINAL_Camera")->AddComponent<CameraRigFollow>();
    engine.Frame();
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        player->transform().setPosition(Vector3(std::sin(t) * 3.0f, 0, std::cos(t) * 3.0f));
        follow->LateUpdate();
        benchmark::DoNotOptimize(follow->transform().position());
    }
}

void BM_HomeFrameRunning(benchmark::State& state) {
    const bool followOn = state.range(0) != 0;
    auto engine = std::make_unique<Engine>();
    LoadingScene::LoadingSceneName = "SceneKirelsHome";
    if (!engine->scenes().LoadScene("SceneKirelsHome")) {
        state.SkipWithError(engine->scenes().lastError().c_str());
        return;
    }
    engine->RunFrames(3);
    if (auto* save = FindComponent<SaveGame>(*engine, "SaveGame")) {
        save->showEverything();
        save->movestickEnabled(true);
    }
    if (auto* follow = FindComponent<CameraRigFollow>(*engine, "FINAL_Camera")) follow->setEnabled(followOn);
    engine->RunSeconds(0.5);
    Input& input = engine->system<Input>();
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        input.SetStickOverride("Movement", Vector2(std::sin(t * 2.0f), std::cos(t * 2.0f)));
        engine->Frame(1.0f / 60.0f);
    }
    state.SetLabel(followOn ? "follow on" : "follow off");
}

}  // namespace

BENCHMARK(BM_FollowLateStep)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_HomeFrameRunning)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

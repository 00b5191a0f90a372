// Costs of the object model: one frame of a populated world, and building a prefab.
#include <benchmark/benchmark.h>

#include "platform/content/SceneFile.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"

namespace {
using namespace vex;

// Four small behaviours of the kinds the game uses most: per-frame, fixed-step, late and idle.
struct Mover : Component {
    // Speed is per second: at 1.0, a frame of 1/60 s moves the object about 0.017 units.
    float speed = 1.0f;
    void Update() override { transform().Translate(Vector3(0, 0, speed * time().deltaTime)); }
};
struct Physicsish : Component {
    // A running sum gives each fixed step a small write to do.
    float v = 0;
    void FixedUpdate() override { v += 0.02f; }
};
struct Follower : Component {
    void LateUpdate() override { transform().LookAt(Vector3(0, 0, 0)); }
};
// Overrides no callback, so it stands for components that are merely attached.
struct Idle : Component {};

// Times a frame over 1000 objects with 4 components each, 4000 in all.
void BM_FrameThousandObjectsFourComponents(benchmark::State& state) {
    Log::SetEcho(false);
    Engine engine;
    for (int i = 0; i < 1000; ++i) {
        GameObject* o = engine.CreateGameObject("Obj" + std::to_string(i));
        // Integer arithmetic lays out a grid 40 wide and 25 deep: object 41 goes to x 1, z 1, and
        // the last, 999, to x 39, z 24.
        o->transform().setPosition(Vector3(i % 40, 0, i / 40));
        o->AddComponent<Mover>();
        o->AddComponent<Physicsish>();
        o->AddComponent<Follower>();
        o->AddComponent<Idle>();
    }
    // One untimed frame first, to keep first-frame work on the new objects out of the figure.
    engine.Frame();
    for (auto _ : state) engine.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameThousandObjectsFourComponents)->Unit(benchmark::kMicrosecond);

void BM_LoadAndInstantiatePrefabOf60(benchmark::State& state) {
    Log::SetEcho(false);
    // Set before the first Instantiate, which needs it to find the Squad prefab among the bench
    // fixtures.
    Settings::Set("ASSETS_DIR", VEX_BENCH_FIXTURES);
    Engine engine;
    for (auto _ : state) {
        Prefabs::ReleaseCache();  // include reading and parsing the file
        GameObject* o = Prefabs::Instantiate(engine, "Squad", Vector3(0), math::Identity());
        benchmark::DoNotOptimize(o);
        // Destroyed at once because no frame runs in this loop, and copies would otherwise pile up
        // from pass to pass. The teardown is part of the measured time.
        engine.DestroyImmediate(o);
    }
}
BENCHMARK(BM_LoadAndInstantiatePrefabOf60)->Unit(benchmark::kMicrosecond);

// The same loop without the cache release, so the gap between the two rows is roughly the cost of
// reading and parsing the file.
void BM_InstantiateCachedPrefabOf60(benchmark::State& state) {
    Log::SetEcho(false);
    Settings::Set("ASSETS_DIR", VEX_BENCH_FIXTURES);
    Engine engine;
    for (auto _ : state) {
        GameObject* o = Prefabs::Instantiate(engine, "Squad", Vector3(0), math::Identity());
        benchmark::DoNotOptimize(o);
        engine.DestroyImmediate(o);
    }
}
BENCHMARK(BM_InstantiateCachedPrefabOf60)->Unit(benchmark::kMicrosecond);

void BM_CopyLiveObjectOf60(benchmark::State& state) {
    Log::SetEcho(false);
    Settings::Set("ASSETS_DIR", VEX_BENCH_FIXTURES);
    Engine engine;
    // Built once outside the timing and kept alive as the source: each pass copies this live
    // object and destroys only the copy.
    GameObject* original = Prefabs::Instantiate(engine, "Squad", Vector3(0), math::Identity());
    for (auto _ : state) {
        GameObject* o = engine.Instantiate(*original);
        benchmark::DoNotOptimize(o);
        engine.DestroyImmediate(o);
    }
}
BENCHMARK(BM_CopyLiveObjectOf60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Costs of recording a run: one frame of the home (player, HUD, save) whose
// stick moves every frame and whose clock is read every frame, recording
// (with the fingerprints every 60 frames) against the tape off; one recorded
// input; the file written per entry.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/replay/EndState.h"
#include "app/replay/ReplayFile.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Tape.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"

namespace {
using namespace vex;

// The worst a bot does: a new stick value every frame, and a clock reading.
void HomeFrame(benchmark::State& state, bool recording) {
    Log::SetEcho(false);
    Tape::Stop();
    if (recording) Tape::StartRecording();
    Engine engine;
    // As a recorded run has it: a fingerprint of the characters every 60 frames.
    if (recording) Tape::SetCheckpoint(60, [&engine] { return EndState::Fingerprint(engine); });
    if (!engine.scenes().LoadScene("SceneKirelsHome")) {
        state.SkipWithError("the home scene did not load");
        return;
    }
    engine.RunFrames(30);
    Input& in = engine.system<Input>();
    float angle = 0;
    for (auto _ : state) {
        angle += 0.05f;
        in.SetStickOverride("Movement", Vector2(std::sin(angle), std::cos(angle)));
        benchmark::DoNotOptimize(Clock::Millisecond());
        engine.Frame(1.0f / 60.0f);
    }
    state.counters["entries"] = static_cast<double>(Tape::entries().size());
    state.counters["goal"] = 1.05;
    state.SetLabel("a new stick value and a clock reading every frame; bare: the tape off");
    Tape::Stop();
}

void RecordedInput(benchmark::State& state) {
    Tape::StartRecording();
    float x = 0;
    for (auto _ : state) {
        TapeInput tape("move", {3, x += 1.0f, 360.0f});
        benchmark::DoNotOptimize(tape.accepted());
    }
    state.counters["goal"] = 1000;  // ns
    Tape::Stop();
}

void WriteFile(benchmark::State& state) {
    ReplayRecording r;
    r.header.game = VEX_VERSION;
    for (int i = 0; i < 10000; ++i)
        r.entries.push_back({i, "stick", {Data("Movement"), Data(std::sin(i * 0.1f)), Data(std::cos(i * 0.1f))}});
    for (auto _ : state) benchmark::DoNotOptimize(ReplayFile::Write(r));
    state.SetItemsProcessed(state.iterations() * 10000);
    state.SetLabel("stick entries");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("home frame while recording/ours", HomeFrame, true)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("home frame while recording/bare", HomeFrame, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("recorded input/figure", RecordedInput)->Unit(benchmark::kNanosecond);
    benchmark::RegisterBenchmark("replay file written per entry/figure", WriteFile)->Unit(benchmark::kNanosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

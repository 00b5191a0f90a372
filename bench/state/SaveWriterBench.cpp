// What one save costs the frame that makes it, with the disk flush (fsync)
// on: written behind by the save writer thread (the frame copies the document;
// the writer renews the tamper code, serialises, encrypts and writes) against
// written on the main thread. Goal: under 0.1 ms per save with the writer. One save per simulated
// 16.7 ms frame kept busy, as the game saves at most a few times a second; the counters
// give the median and the longest save of the run. BM_SaveUntilOnDisk is the
// time from the save until its rename is done.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "save/SaveFileStore.h"
#include "state/SaveGame.h"

namespace {

vex::SaveGame& Store(bool writeBehind) {
    static vex::SaveGame* store = [] {
        auto d = std::filesystem::temp_directory_path() / ("vexmoor-bench-writer-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        vex::Settings::Set("DATA_DIR", d.string());
        vex::Log::SetEcho(false);
        auto* s = new vex::SaveGame();
        s->file = d.string() + "/SaveGameVexmoor.json";
        s->newJSON = std::make_unique<vex::JSON>(vex::JSON::CreateNew());
        return s;
    }();
    vex::Settings::Set("SAVE_SYNC", "true");
    vex::Settings::Set("SAVE_WRITE_BEHIND", writeBehind ? "true" : "false");
    return *store;
}

void frameCost(benchmark::State& state, bool writeBehind) {
    vex::SaveGame& s = Store(writeBehind);
    std::vector<double> costs;
    for (auto _ : state) {
        s.newJSON->jsonPossession.kirelsMoney++;
        auto t0 = std::chrono::steady_clock::now();
        s.SaveCurrent();
        costs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        state.PauseTiming();
        // The rest of a frame: the game keeps the core busy (a sleep here would
        // measure the core waking up instead of the save).
        const auto frameEnd = t0 + std::chrono::microseconds(16667);
        while (std::chrono::steady_clock::now() < frameEnd) benchmark::ClobberMemory();
        state.ResumeTiming();
    }
    vex::SaveFileStore::Flush();
    std::sort(costs.begin(), costs.end());
    state.counters["median_us"] = costs[costs.size() / 2];
    state.counters["max_us"] = costs.back();
}

void BM_SaveFrameCostWriteBehind(benchmark::State& state) { frameCost(state, true); }

// Table rows (scripts/bench.sh): the save's cost to the frame that makes it, one save every
// frame with the disk flush on, for the played document and for one grown to 167 KB on disk.
void SaveEveryFrame(benchmark::State& state, bool large) {
    vex::SaveGame& s = Store(true);
    std::vector<std::string> kept = s.newJSON->jsonPossession.kirelsPossession;
    if (large) {
        auto& items = s.newJSON->jsonPossession.kirelsPossession;
        // The stored form is Base64 of the cipher text: a third larger than the JSON text.
        while ((s.newJSON->ToJson().size() * 4) / 3 < 167 * 1024)
            for (int i = 0; i < 200; ++i) items.push_back("ITEM_" + std::to_string(items.size()));
    }
    frameCost(state, true);
    s.newJSON->jsonPossession.kirelsPossession = kept;
    state.counters["goal"] = 100;
    state.SetLabel(large ? "a document of 167 KB on disk" : "the played document");
}
BENCHMARK_CAPTURE(SaveEveryFrame, played, false)
    ->Name("save cost to its frame, one save a frame, flush on/figure")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(60);
BENCHMARK_CAPTURE(SaveEveryFrame, large, true)
    ->Name("save cost to its frame, one save a frame, flush on, 167 KB/figure")
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(60);
BENCHMARK(BM_SaveFrameCostWriteBehind)->Unit(benchmark::kMicrosecond)->Iterations(120);

void BM_SaveFrameCostOnTheMainThread(benchmark::State& state) { frameCost(state, false); }
BENCHMARK(BM_SaveFrameCostOnTheMainThread)->Unit(benchmark::kMicrosecond)->Iterations(120);

void BM_SaveUntilOnDisk(benchmark::State& state) {
    vex::SaveGame& s = Store(true);
    for (auto _ : state) {
        s.newJSON->jsonPossession.kirelsMoney++;
        s.SaveCurrent();
        vex::SaveFileStore::Flush();
    }
}
BENCHMARK(BM_SaveUntilOnDisk)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// One save of the default document (tamper code, JSON text, cipher, Base64,
// atomic replace with the backup, no fsync) and one load, each against the
// bare cost of writing-and-renaming or reading the same number of bytes
// (the table rows "save, whole, wall" and "load, whole, wall").
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "save/SaveCipher.h"
#include "save/SaveFileStore.h"
#include "save/TamperCode.h"
#include "state/SaveGame.h"

namespace {

std::string BenchDir() {
    static const std::string dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("vexmoor-bench-state-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        vex::Settings::Set("DATA_DIR", d.string());
        vex::Settings::Set("SAVE_SYNC", "false");
        vex::Log::SetEcho(false);
        return d.string();
    }();
    return dir;
}

vex::SaveGame& Store() {
    static vex::SaveGame* store = [] {
        auto* s = new vex::SaveGame();
        s->file = BenchDir() + "/SaveGameVexmoor.json";
        s->newJSON = std::make_unique<vex::JSON>(vex::JSON::CreateNew());
        s->SaveCurrent();
        vex::SaveFileStore::Flush();  // written behind: on disk before anyone reads it
        return s;
    }();
    return *store;
}

void BM_SaveDefaultDocument(benchmark::State& state) {
    vex::SaveGame& s = Store();
    // The whole save: the game writes it behind its frame, so wait for the writer each time.
    for (auto _ : state) {
        s.SaveCurrent();
        vex::SaveFileStore::Flush();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(vex::Files::Read(s.file)->size()));
    state.SetLabel("text, cipher, write behind and its wait, backup, rename; bare: write and rename of the bytes");
}
BENCHMARK(BM_SaveDefaultDocument)->Name("save, whole, wall/ours")->Unit(benchmark::kMicrosecond);

void BM_BareWriteAndRename(benchmark::State& state) {
    const std::string bytes = *vex::Files::Read(Store().file);
    const std::string path = BenchDir() + "/bare.bin";
    for (auto _ : state) vex::Files::WriteAtomic(path, bytes, nullptr, false);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_BareWriteAndRename)->Name("save, whole, wall/bare")->Unit(benchmark::kMicrosecond);

// The two halves of a save: the text and cipher work, and the file work.
void BM_SaveTextAndCipherOnly(benchmark::State& state) {
    vex::SaveGame& s = Store();
    for (auto _ : state) {
        s.newJSON->jsonAntiCheat.antiCheatCode = vex::GetAntiCheatCode(*s.newJSON);
        std::string stored;
        vex::SaveCipher::Encrypt(s.newJSON->ToJson(), stored);
        benchmark::DoNotOptimize(stored);
    }
}
BENCHMARK(BM_SaveTextAndCipherOnly);

void BM_SaveFileWorkOnly(benchmark::State& state) {
    const std::string bytes = *vex::Files::Read(Store().file);
    const std::string path = BenchDir() + "/withbackup.bin";
    for (auto _ : state) vex::SaveFileStore::WriteBytes(path, bytes, nullptr, false);
}
BENCHMARK(BM_SaveFileWorkOnly);

void BM_LoadDefaultDocument(benchmark::State& state) {
    vex::SaveGame& s = Store();
    for (auto _ : state) {
        s.Load();
        if (vex::Log::Captured().size() > 10000) vex::Log::ClearCapture();
    }
    state.SetLabel("read, Base64, AES, text into the document; bare: the read alone");
}
BENCHMARK(BM_LoadDefaultDocument)->Name("load, whole, wall/ours")->Unit(benchmark::kMicrosecond);

void BM_BareRead(benchmark::State& state) {
    const std::string path = Store().file;
    for (auto _ : state) benchmark::DoNotOptimize(vex::Files::Read(path));
}
BENCHMARK(BM_BareRead)->Name("load, whole, wall/bare")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Start-up of the game program (build/bin/vexmoor, next to this benchmark):
// headless to the end of its first frame (the first scene and its prefabs
// read and built) against `vexmoor --help`, which loads the same program and
// its libraries and runs nothing. Each run is a new process, waited for.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::filesystem::path Program() { return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vexmoor"; }

// Runs the program with these arguments, its output thrown away; false when it fails.
bool Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    const std::string program = Program().string();
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void Start(benchmark::State& state, const std::vector<std::string>& args, bool ours) {
    // A data folder of its own, so the runs read and write nothing of a player's.
    const auto data = std::filesystem::temp_directory_path() / "vexmoor-bench-startup";
    std::filesystem::create_directories(data);
    setenv("VEXMOOR_DATA_DIR", data.c_str(), 1);
    if (!Run(args)) {
        state.SkipWithError(("the program failed: " + Program().string()).c_str());
        return;
    }
    for (auto _ : state)
        if (!Run(args)) {
            state.SkipWithError("the program failed");
            return;
        }
    if (ours) {
        state.counters["goal"] = 1.3;
        state.SetLabel("bare: vexmoor --help (the program and its libraries loaded, nothing run)");
    }
}

void Headless(benchmark::State& state) { Start(state, {"--headless", "--quiet", "--frames", "1"}, true); }
void Help(benchmark::State& state) { Start(state, {"--help"}, false); }

}  // namespace

BENCHMARK(Headless)->Name("headless start to first frame/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Help)->Name("headless start to first frame/bare")->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

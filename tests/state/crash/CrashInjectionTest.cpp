// Crash injection: a child process saves in a loop and is killed with
// SIGKILL at a random moment, again and again (VEX_CRASH_KILLS times, 300 by
// default). After every kill the data folder must hold a readable document
// under the save file's own name, not older than the last save the child
// reported complete.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "save/SaveFileStore.h"

namespace {

namespace fs = std::filesystem;

struct Child {
    pid_t pid = -1;
    int out = -1;
};

Child spawn(const std::string& dataDir, bool sync) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        const char* mode = sync ? "sync" : "nosync";
        ::execl(VEX_SAVE_CRASH_CHILD, VEX_SAVE_CRASH_CHILD, dataDir.c_str(), mode, static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(pipeFds[1]);
    return {pid, pipeFds[0]};
}

// The highest "saved N" in `text`.
long lastSaved(const std::string& text) {
    long best = 0;
    for (std::size_t p = text.find("saved "); p != std::string::npos; p = text.find("saved ", p + 1)) {
        std::size_t end = text.find('\n', p);
        if (end == std::string::npos) break;  // a line is written whole or not at all
        best = std::max(best, std::stol(text.substr(p + 6, end - p - 6)));
    }
    return best;
}

void drain(int fd, std::string& into, int waitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count());
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, std::max(0, left)) <= 0) return;
        char buffer[4096];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return;
        into.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

TEST(CrashInjection, KilledWhileSavingLeavesAWholeDocumentNoOlderThanTheLastCompletedSave) {
    const char* env = std::getenv("VEX_CRASH_KILLS");
    const int kills = env ? std::atoi(env) : 300;
    const bool sync = std::getenv("VEX_CRASH_SYNC") != nullptr;
    const fs::path dir = fs::temp_directory_path() / ("vex-crash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "SaveGameVexmoor.json").string();
    std::mt19937 random(20261225u);
    std::uniform_int_distribution<int> delayUs(0, 20000);

    long completedBefore = 0;
    int killedMidRun = 0;
    for (int i = 0; i < kills; ++i) {
        SCOPED_TRACE("kill " + std::to_string(i + 1));
        Child child = spawn(dir.string(), sync);
        ASSERT_GT(child.pid, 0);
        // Once the child is saving, kill it at a random moment within the next 20 ms.
        std::string out;
        for (int waited = 0; lastSaved(out) == 0 && waited < 500; ++waited) drain(child.out, out, 10);
        const auto killAt = std::chrono::steady_clock::now() + std::chrono::microseconds(delayUs(random));
        while (std::chrono::steady_clock::now() < killAt) drain(child.out, out, 0);
        ::kill(child.pid, SIGKILL);
        int status = 0;
        ::waitpid(child.pid, &status, 0);
        drain(child.out, out, 0);
        ::close(child.out);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own: " << status << " " << out;
        killedMidRun += lastSaved(out) > 0;
        const long completed = std::max(completedBefore, lastSaved(out));

        vex::DecodedSave d = vex::SaveFileStore::ReadFile(path);
        if (completed == 0 && !d.doc) continue;  // killed before its very first save
        ASSERT_TRUE(d.doc) << d.error;
        EXPECT_GE(d.doc->jsonPossession.kirelsMoney, completed);
        completedBefore = d.doc->jsonPossession.kirelsMoney;
    }
    std::printf("%d kills during saves; the document reached version %ld\n", killedMidRun, completedBefore);
    EXPECT_EQ(killedMidRun, kills) << "every kill lands while saves are running";
    fs::remove_all(dir);
}

// Starting and stopping the local stats service; see LocalStatsService.h.
#include "app/LocalStatsService.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/core/Files.h"

namespace vex {

namespace {

// "http://127.0.0.1:8765/" -> 8765; 0 for anything that is not plain http on loopback with a port.
int loopbackPort(const std::string& url) {
    const std::string scheme = "http://";
    if (url.rfind(scheme, 0) != 0) return 0;
    std::string rest = url.substr(scheme.size());
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (rest.find('@') != std::string::npos) return 0;
    const size_t colon = rest.rfind(':');
    // A URL without a port is refused; port 80 is not assumed.
    if (colon == std::string::npos) return 0;
    const std::string host = rest.substr(0, colon), port = rest.substr(colon + 1);
    if (host != "127.0.0.1" && host != "localhost") return 0;
    // These checks come before stoi so that it cannot throw: at most five digits always fit an
    // int. A value such as 70000 passes here and is turned into 0 by the range test below.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return 0;
    const int p = std::stoi(port);
    return p > 0 && p < 65536 ? p : 0;
}

}  // namespace

int SharedLoopbackPort(const std::string& statsUrl, const std::string& runeUrl, const std::string& probeUrl) {
    const int port = loopbackPort(statsUrl);
    if (port == 0 || loopbackPort(runeUrl) != port || loopbackPort(probeUrl) != port) return 0;
    return port;
}

bool LoopbackPortAnswers(int port) {
    // Close-on-exec keeps this socket out of any program started while it is open.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Only the connection is tried and nothing is sent, so success shows that some program listens
    // there, not which one.
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

std::string ExecutableDir() {
    std::error_code ec;
    // Linux's link to the running program. The error_code form reports failure as an empty result
    // instead of throwing.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

LocalStatsService::~LocalStatsService() { Stop(); }

// Blocks the caller until the service answers, ends or the wait runs out. The child's death signal
// is tied to the thread that forks it, so call this from a thread that lives as long as the game.
void LocalStatsService::StartIfNeeded(const Endpoints& endpoints, const std::string& programIn,
                                      const std::string& dataDir, void (*say)(const std::string& line, bool error)) {
    const std::string& stats = endpoints.stats;
    const int port = SharedLoopbackPort(stats, endpoints.rune, endpoints.probe);
    // Returns without a message: either the endpoints are not one local address, or something
    // already serves the port.
    if (port == 0 || LoopbackPortAnswers(port)) return;
    const std::string address = "127.0.0.1:" + std::to_string(port);
    const std::string program = programIn.empty() ? Files::Join(ExecutableDir(), "vexmoor-stats-service") : programIn;
    // Checked before the fork, while a missing program can still be reported through say.
    if (::access(program.c_str(), X_OK) != 0) {
        say("vexmoor: nothing answers at " + address + " (" + stats + ") and " + program +
                " is missing; Mercenaries needs the stats service",
            true);
        return;
    }
    const std::string db = Files::Join(dataDir, "stats.db");
    const std::string log = Files::Join(dataDir, "stats-service.log");
    const std::string portText = std::to_string(port);
    // Built before the fork because the child of a process with several threads should not
    // allocate memory before execv. argv points into these strings, so args must not change after
    // argv is filled.
    std::vector<std::string> args = {program, "--port", portText, "--db", db};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        say("vexmoor: nothing answers at " + address + "; cannot start the stats service: " + std::strerror(errno),
            true);
        return;
    }
    if (pid == 0) {
        // The child: ends when the game does, however the game ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that dies after prctl. If the game ended between
        // fork and that call, the parent id has already changed and the child leaves by itself.
        if (::getppid() != parent) ::_exit(0);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int in = ::open("/dev/null", O_RDONLY);
        // If the log cannot be opened, the service keeps the game's own output streams.
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        if (in >= 0) ::dup2(in, STDIN_FILENO);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    // Stored before the wait, so Stop() can end the child even if it never answers.
    pid_ = pid;
    port_ = port;
    // Wait until it listens (a first start creates the database), at most five seconds.
    for (int i = 0; i < 250; ++i) {
        if (LoopbackPortAnswers(port)) {
            say("vexmoor: nothing answered at " + address + " (" + stats + "); started " + program +
                    " there (database " + db + ", log " + log + "), it stops with the game",
                false);
            return;
        }
        int status = 0;
        // WNOHANG returns 0 while the child runs. Once it has ended, including exit code 127 after
        // a failed execv, this call reaps it, and pid_ is cleared so that Stop() cannot signal a
        // reused process id.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            say("vexmoor: nothing answers at " + address + "; the stats service did not start (see " + log + ")", true);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // After 250 tries the child is left running and pid_ is kept: it may still begin to answer,
    // and Stop() will end it.
    say("vexmoor: the stats service started for " + address + " does not answer yet (see " + log + ")", true);
}

void LocalStatsService::Stop() {
    // Makes a repeated call harmless, such as the destructor's after an explicit Stop().
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // Gives the service about two seconds (100 waits of 20 ms) to end by itself after SIGTERM.
    // After that SIGKILL, which cannot be caught, lets the blocking waitpid below return.
    for (int i = 0; i < 100; ++i) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace vex

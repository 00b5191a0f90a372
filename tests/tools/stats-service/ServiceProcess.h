// The stats service's own program run as a child process (so a test can
// kill -9 it), its standard error kept in a file.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace vextest {

class ServiceProcess {
public:
    // Starts the service with `args`; port() is the port it reports (0 until then).
    explicit ServiceProcess(const std::vector<std::string>& args) {
        static int counter = 0;
        log_ = (std::filesystem::temp_directory_path() /
                ("vexmoor-service-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".log"))
                   .string();
        std::vector<std::string> argv{VEX_STATS_SERVICE_BIN};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            int fd = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd >= 0) ::dup2(fd, 2);
            ::execv(raw[0], raw.data());
            ::_exit(127);
        }
    }
    ~ServiceProcess() {
        Kill(SIGKILL);
        std::filesystem::remove(log_);
    }

    // Waits for "listening on ...:PORT/"; the port, or 0 when the service ended or took too long.
    int WaitForPort(int ms = 10000) {
        static const std::regex listening(R"(listening on https?://[^ ]*:(\d+)/)");
        for (int waited = 0; waited < ms; waited += 10) {
            std::smatch m;
            const std::string text = Log();
            if (std::regex_search(text, m, listening)) return port_ = std::stoi(m[1]);
            if (Exited()) return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }
    // Waits for the program to end; its exit status, or -1 after `ms`.
    int WaitForExit(int ms = 15000) {
        for (int waited = 0; waited < ms; waited += 10) {
            if (Exited()) return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    void Kill(int signal) {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, signal);
            ::waitpid(pid_, &status_, 0);
            exited_ = true;
        }
    }
    std::string Log() const {
        std::ifstream in(log_);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    int port() const { return port_; }

private:
    bool Exited() {
        if (!exited_ && pid_ > 0 && ::waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
        return exited_;
    }
    std::string log_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool exited_ = false;
    int port_ = 0;
};

}  // namespace vextest

// A PostgreSQL server of the test's own, in a fresh temporary folder: initdb,
// then the server on a Unix socket in that folder (no TCP port), stopped and
// removed with the object. Run as root (as CI is), the server runs as
// "nobody", since PostgreSQL refuses to run as root. The server gets
// SIGQUIT should the test process die first.
#pragma once

#include <fcntl.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace vextest {

class ThrowawayPostgres {
public:
    ThrowawayPostgres() {
        bin_ = findBinaries();
        if (bin_.empty()) {
            why_ = "no PostgreSQL server binaries (Debian package postgresql; or set VEX_PG_BIN)";
            return;
        }
        char folder[] = "/tmp/vexmoor-pg-XXXXXX";
        if (!::mkdtemp(folder)) {
            why_ = "cannot make a temporary folder";
            return;
        }
        dir_ = folder;
        if (::geteuid() == 0 && ::chown(dir_.c_str(), kNobody, kNobody) != 0) {
            why_ = "cannot hand the folder to nobody";
            return;
        }
        int rc = runAs({bin_ + "/initdb", "-D", dir_ + "/data", "-A", "trust", "-U", "stats", "-E", "UTF8",
                        "--locale=C", "--no-sync"},
                       dir_ + "/initdb.log");
        if (rc != 0) {
            why_ = "initdb failed (" + std::to_string(rc) + "): " + tail(dir_ + "/initdb.log");
            return;
        }
        Start();
    }
    ~ThrowawayPostgres() {
        Stop();
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
        }
    }
    ThrowawayPostgres(const ThrowawayPostgres&) = delete;
    ThrowawayPostgres& operator=(const ThrowawayPostgres&) = delete;

    bool ok() const { return why_.empty(); }
    const std::string& why() const { return why_; }
    const std::string& folder() const { return dir_; }

    std::string url(const std::string& database = "postgres") const {
        return "postgresql:///" + database + "?host=" + dir_ + "&port=5432&user=stats";
    }

    // A fresh empty database on this server; its address.
    std::string NewDatabase() {
        const std::string name = "t" + std::to_string(++databases_);
        PGconn* c = PQconnectdb(url().c_str());
        PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
        PQclear(r);
        PQfinish(c);
        return url(name);
    }

    // Starts the server (again, on the same data); true once it answers.
    bool Start() {
        if (pid_ > 0) return true;
        pid_ = spawnAs({bin_ + "/postgres", "-D", dir_ + "/data", "-k", dir_, "-c", "listen_addresses=", "-p", "5432",
                        "-c", "fsync=off", "-c", "max_connections=300", "-c", "shared_buffers=16MB"},
                       dir_ + "/server.log");
        const std::string ping = "host=" + dir_ + " port=5432 dbname=postgres user=stats";
        for (int i = 0; i < 1500; ++i) {
            if (PQping(ping.c_str()) == PQPING_OK) return true;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        why_ = "the server did not start: " + tail(dir_ + "/server.log");
        return false;
    }

    // Fast shutdown: clients are disconnected, committed data stays.
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGINT);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    // One server for all the tests of a program.
    static ThrowawayPostgres& Shared() {
        static ThrowawayPostgres server;
        return server;
    }

private:
    static constexpr uid_t kNobody = 65534;

    static std::string findBinaries() {
        if (const char* env = std::getenv("VEX_PG_BIN")) return env;
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
            if (std::filesystem::exists(entry.path() / "bin" / "postgres")) found.push_back(entry.path().string());
        if (found.empty()) return "";
        std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
            return std::stoi(std::filesystem::path(a).filename()) < std::stoi(std::filesystem::path(b).filename());
        });
        return found.back() + "/bin";
    }

    // Forks and execs `argv` (as nobody when root), output to `log`.
    static pid_t spawnAs(const std::vector<std::string>& argv, const std::string& log) {
        // Everything the child needs is made before the fork: it only calls the system.
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        pid_t pid = ::fork();
        if (pid != 0) return pid;
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (::geteuid() == 0) {
            if (fd >= 0 && ::fchown(fd, kNobody, kNobody) != 0) ::_exit(126);
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(126);
        }
        ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        if (::chdir("/") != 0) ::_exit(126);
        ::execv(args[0], args.data());
        ::_exit(127);
    }

    static int runAs(const std::vector<std::string>& argv, const std::string& log) {
        pid_t pid = spawnAs(argv, log);
        if (pid < 0) return -1;
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    static std::string tail(const std::string& file) {
        std::ifstream in(file);
        std::string all((std::istreambuf_iterator<char>(in)), {});
        return all.size() > 600 ? all.substr(all.size() - 600) : all;
    }

    std::string bin_;
    std::string dir_;
    std::string why_;
    pid_t pid_ = -1;
    int databases_ = 0;
};

}  // namespace vextest

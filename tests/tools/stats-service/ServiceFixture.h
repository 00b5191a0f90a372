// A stats service on a free loopback port with its own database file, run on
// a thread of the test; shared by the service's tests.
#pragma once

#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "StatsServer.h"
#include "StatsStore.h"
#include "platform/web/Web.h"

namespace vextest {

using vex::WebForm;

// Runs a real stats server for the length of a test: the constructor opens a new database, binds a
// free port, serves on its own thread and waits until the server runs, and the destructor undoes
// this in reverse. Tests talk to it over HTTP or look directly into its store, server and log. The
// log is guarded by a mutex because the server writes it from other threads. The constant here is
// the UTF-8 dagger that separates the fields of a reply.
inline const std::string D = "\xE2\x80\xA0";
inline constexpr int kTestIterations = 1000;  // PBKDF2 rounds for test accounts: fast, still real hashing

// A service on a free port with its own database file.
class Service {
public:
    // `where`: a database address, or empty for a fresh SQLite file.
    explicit Service(stats::ServiceOptions options = {}, const std::string& where = "", bool keepLog = true) {
        if (where.empty()) {
            dbPath = (std::filesystem::temp_directory_path() /
                      ("vexmoor-stats-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".db"))
                         .string();
            std::filesystem::remove(dbPath);
        }
        const std::string at = where.empty() ? dbPath : where;
        std::string error;
        store = stats::OpenStatsStore(at, &error);
        if (!store) throw std::runtime_error("cannot open " + at + ": " + error);
        options.port = 0;
        std::function<void(const std::string&)> keep;
        if (keepLog)
            keep = [this](const std::string& line) {
                std::lock_guard lock(mutex);
                log.push_back(line);
            };
        server = std::make_unique<stats::StatsServer>(*store, options, keep);
        port = server->Bind(&error);
        if (port <= 0) throw std::runtime_error("the service could not bind a port: " + error);
        thread = std::thread([this] { server->Serve(); });
        for (int i = 0; i < 2000 && !server->isRunning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Service() {
        server->Stop();
        thread.join();
        server.reset();
        if (!dbPath.empty()) std::filesystem::remove(dbPath);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

    // One form post; "status|body".
    std::string post(const WebForm& form) {
        httplib::Client client("127.0.0.1", port);
        auto res = client.Post("/", vex::Web::EncodeForm(form), "application/x-www-form-urlencoded");
        if (!res) return "no answer";
        return std::to_string(res->status) + "|" + res->body;
    }
    std::vector<std::string> logLines() {
        std::lock_guard lock(mutex);
        return log;
    }

    static inline std::atomic<int> counter = 0;
    std::string dbPath;
    std::unique_ptr<stats::StatsStore> store;
    std::unique_ptr<stats::StatsServer> server;
    std::thread thread;
    std::mutex mutex;
    std::vector<std::string> log;
    int port = -1;
};

inline WebForm runeForm(const std::string& rune, const std::string& user, const std::string& password) {
    return {{"func", "unlockRuneFromVexmoor"},
            {"user_phone_id", "dev1"},
            {"runeType", rune},
            {"username", user},
            {"password", password},
            {"os", "android"}};
}

}  // namespace vextest

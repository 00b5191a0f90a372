// vexmoor-stats-service: the reference web service for the game's form posts.
//
//   vexmoor-stats-service --port 8765 --db stats.db        serve on 127.0.0.1:8765
//   vexmoor-stats-service add-account --db stats.db --user NAME   (password on standard input)
#include <pthread.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <ctime>
#include <iostream>
#include <string>
#include <thread>

#include "PasswordHash.h"
#include "StatsServer.h"
#include "StatsStore.h"

namespace {

void logLine(const std::string& line) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    std::cerr << stamp << " " << line << std::endl;
}

bool isLoopback(const std::string& host) { return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0; }

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Vexmoor stats service: level check, download counts and rune unlocks"};
    app.set_version_flag("--version", std::string("vexmoor-stats-service ") + VEX_VERSION);
    stats::ServiceOptions options;
    std::string db = "vexmoor-stats.db";
    app.add_option("--port", options.port, "port to listen on")->check(CLI::Range(0, 65535));
    app.add_option("--db", db, "SQLite database file (created when missing)");
    app.add_option("--bind", options.bind, "address to listen on (default 127.0.0.1)");
    app.add_flag("--cen,!--no-cen", options.cen, "hand out the content switch CEN in the level reply");
    app.add_flag("--ads,!--no-ads", options.ads, "allow interstitial ads in the level reply (default on)");
    app.add_option("--workers", options.connections.workers, "HTTP worker threads")->check(CLI::Range(1, 1024));
    app.add_option("--per-client", options.connections.connectionsPerClient,
                   "connections served at once per client address")
        ->check(CLI::Range(1, 1024));
    app.add_option("--request-deadline-ms", options.connections.requestDeadlineMs,
                   "time a request's headers and body may take to arrive")
        ->check(CLI::Range(100, 600000));

    auto* add = app.add_subcommand("add-account",
                                   "add an account or set its password; the password is read from standard input");
    std::string user;
    int iterations = stats::kDefaultIterations;
    add->add_option("--db", db, "SQLite database file");
    add->add_option("--user", user, "account name")->required();
    add->add_option("--iterations", iterations, "PBKDF2 iterations")->check(CLI::Range(1000, 10000000));
    CLI11_PARSE(app, argc, argv);

    stats::StatsStore store;
    std::string error;
    if (!store.Open(db, &error)) {
        std::cerr << "Cannot open the database " << db << ": " << error << "\n";
        return 1;
    }

    if (add->parsed()) {
        std::string password;
        if (!std::getline(std::cin, password)) {
            std::cerr << "No password on standard input\n";
            return 1;
        }
        if (!password.empty() && password.back() == '\r') password.pop_back();
        if (!store.AddAccount(user, password, iterations, &error)) {
            std::cerr << "Cannot store the account: " << error << "\n";
            return 1;
        }
        std::cerr << "Account stored\n";
        return 0;
    }

    // Ctrl+C and SIGTERM end the service cleanly; the signals are taken by one thread.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    stats::StatsServer server(store, options, logLine);
    int port = server.Bind();
    if (port < 0) {
        std::cerr << "Cannot listen on " << options.bind << ":" << options.port << "\n";
        return 1;
    }
    if (!isLoopback(options.bind))
        logLine("warning: listening on " + options.bind + "; put TLS in front, rune requests carry passwords");
    logLine("listening on http://" + options.bind + ":" + std::to_string(port) + "/ (database " + db + ")");

    std::thread waiter([&] {
        int sig = 0;
        sigwait(&signals, &sig);
        logLine("stopping");
        server.Stop();
    });
    bool ok = server.Serve();
    // Served to the end without a signal (listen failed): wake the waiter.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return ok ? 0 : 1;
}

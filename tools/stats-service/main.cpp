// vexmoor-stats-service: the reference web service for the game's form posts.
//
//   vexmoor-stats-service --port 8765 --db stats.db        serve on 127.0.0.1:8765
//   vexmoor-stats-service --db postgresql://stats@db/stats  several instances share one database
//   vexmoor-stats-service add-account --db stats.db --user NAME   (password on standard input)
//
// Exit status: 0 stopped by a signal; 1 cannot listen (or another failure);
// 2 malformed database address; 3 the database cannot be reached or opened.
#include <pthread.h>
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "PasswordHash.h"
#include "StatsServer.h"
#include "StatsStore.h"

namespace {

std::mutex logMutex;

// The lock spans text and newline, so lines from several threads do not mix. Access log lines and
// service events both end up here.
void writeLine(const std::string& line) {
    std::lock_guard lock(logMutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void logEvent(const std::string& level, const std::string& message) { writeLine(stats::EventLogLine(level, message)); }

bool isLoopback(const std::string& host) { return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0; }

// A connection costs a descriptor: take as many as the system allows.
void raiseDescriptorLimit() {
    rlimit limit{};
    // A process may raise its soft limit up to the hard one without privileges, for example from
    // 1024 to 4096. If either call fails, the service carries on with the limit it has.
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Vexmoor stats service: level check, download counts and rune unlocks"};
    // Each option added after this records its variable's current value as the default shown in
    // the help, so variables must hold their defaults before add_option.
    app.option_defaults()->always_capture_default();
    app.set_version_flag("--version", std::string("vexmoor-stats-service ") + VEX_VERSION);
    stats::ServiceOptions options;
    std::string db = "vexmoor-stats.db";
    bool accessLog = true;
    stats::StoreOptions storeOptions;
    // Set here so that the help shows a real number for --db-connections; it is worked out again
    // after parsing, once --workers and --hash-threads are known.
    storeOptions.connections = options.connections.workers + options.hashThreads;
    app.add_option("--port", options.port, "port to listen on (0: any free port)")->check(CLI::Range(0, 65535));
    app.add_option("--db", db,
                   "SQLite database file (created when missing), or a postgresql:// address shared by several "
                   "instances; keep its password in ~/.pgpass or PGPASSWORD")
        ->envname("VEXMOOR_STATS_DB");
    app.add_option("--bind", options.bind, "address to listen on");
    app.add_flag("--cen,!--no-cen", options.cen, "hand out the content switch CEN in the level reply (default: off)");
    app.add_flag("--ads,!--no-ads", options.ads, "allow interstitial ads in the level reply (default: on)");
    app.add_option("--workers", options.connections.workers, "worker threads for complete requests (default: cores)")
        ->check(CLI::Range(1, 1024));
    app.add_option("--per-client", options.connections.connectionsPerClient,
                   "connections open at once per client address")
        ->check(CLI::Range(1, 100000));
    app.add_option("--max-connections", options.connections.maxConnections, "connections open at once in all")
        ->check(CLI::Range(1, 1000000));
    app.add_option("--request-deadline-ms", options.connections.requestDeadlineMs,
                   "time a request's headers and body may take to arrive (and its answer to leave)")
        ->check(CLI::Range(100, 600000));
    app.add_option("--keep-alive-ms", options.connections.keepAliveTimeoutMs,
                   "time a kept-alive connection may sit idle between requests")
        ->check(CLI::Range(100, 600000));
    app.add_option("--hash-threads", options.hashThreads, "threads that check rune passwords")
        ->check(CLI::Range(1, 64));
    app.add_option("--db-connections", storeOptions.connections,
                   "PostgreSQL: connections kept at most (default: workers + hash threads)")
        ->check(CLI::Range(1, 1000));
    app.add_option("--tls-cert", options.tlsCertificate, "PEM certificate chain: serve HTTPS (with --tls-key)")
        ->check(CLI::ExistingFile);
    app.add_option("--tls-key", options.tlsKey, "PEM private key of --tls-cert")->check(CLI::ExistingFile);
    app.add_option("--trusted-proxy", options.trustedProxies,
                   "address of a reverse proxy whose X-Forwarded-For names the client (repeatable)");
    app.add_flag("--access-log,!--no-access-log", accessLog,
                 "one JSON line per request on standard error (default: on)");

    auto* add = app.add_subcommand("add-account",
                                   "add an account or set its password; the password is read from standard input");
    std::string user;
    int iterations = stats::kDefaultIterations;
    // Writes the same variable as the server's own --db, so both modes open the store through the
    // one call below.
    add->add_option("--db", db, "SQLite database file or postgresql:// address")->envname("VEXMOOR_STATS_DB");
    add->add_option("--user", user, "account name")->required();
    add->add_option("--iterations", iterations, "PBKDF2 iterations")->check(CLI::Range(1000, 10000000));
    // Returns from main on a parse error and also after --help or --version, so none of these
    // opens a database.
    CLI11_PARSE(app, argc, argv);
    // The pool follows --workers unless set itself.
    if (app.count("--db-connections") == 0)
        storeOptions.connections = options.connections.workers + options.hashThreads;

    std::string error;
    auto store = stats::OpenStatsStore(db, &error, storeOptions);
    if (!store) {
        // A database address can hold a password, so db itself is printed for SQLite paths but not
        // here.
        if (stats::IsDatabaseUrl(db)) {
            // The exit status hangs on the store's wording: an error that starts with "malformed"
            // gives 2, anything else 3. Rewording that message in the store changes what scripts
            // see.
            const bool malformed = error.rfind("malformed", 0) == 0;
            std::cerr << (malformed ? "Bad --db: " : "Cannot open the database: ") << error << "\n";
            return malformed ? 2 : 3;
        }
        std::cerr << "Cannot open the database " << db << ": " << error << "\n";
        return 3;
    }

    if (add->parsed()) {
        std::string password;
        // Reads one line and drops its newline; later lines are ignored. This fails when the input
        // ends before a single character arrives.
        if (!std::getline(std::cin, password)) {
            std::cerr << "No password on standard input\n";
            return 1;
        }
        // Input with CRLF line ends leaves a carriage return behind, which would otherwise be
        // hashed as part of the password.
        if (!password.empty() && password.back() == '\r') password.pop_back();
        if (!store->AddAccount(user, password, iterations, &error)) {
            std::cerr << "Cannot store the account: " << error << "\n";
            return 1;
        }
        std::cerr << "Account stored\n";
        return 0;
    }

    raiseDescriptorLimit();
    // Ctrl+C and SIGTERM end the service cleanly; the signals are taken by one thread.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // A new thread inherits the mask of the thread that creates it, so this must come before the
    // server and the waiter are created. Otherwise a signal could reach a thread that does not
    // block it and end the process at once, bypassing Stop().
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of killing
    // the process.
    std::signal(SIGPIPE, SIG_IGN);

    // With --no-access-log the server gets an empty function. Events sent through logEvent, such
    // as the start and stop lines, are still written.
    auto log = accessLog ? std::function<void(const std::string&)>(writeLine) : nullptr;
    // The server keeps a reference to the store, so the store must outlive it; being declared
    // earlier in main, it is destroyed later.
    stats::StatsServer server(*store, options, log);
    int port = server.Bind(&error);
    if (port < 0) {
        std::cerr << "Cannot listen on " << options.bind << ":" << options.port << ": " << error << "\n";
        return 1;
    }
    const bool https = !options.tlsCertificate.empty();
    if (!https && !isLoopback(options.bind))
        logEvent("warning", "listening on " + options.bind +
                                " over plain HTTP; rune requests carry passwords: give --tls-cert and --tls-key, "
                                "or put a TLS proxy in front");
    // Logs the port Bind returned, not options.port: with --port 0 this line tells which port was
    // picked. Describe() stands in for db because it leaves out any password.
    logEvent("info", std::string("listening on ") + (https ? "https" : "http") + "://" + options.bind + ":" +
                         std::to_string(port) + "/ (" + store->Describe() + ", " +
                         std::to_string(options.connections.workers) + " workers)");

    // Sleeps in sigwait until SIGINT or SIGTERM is pending, then calls Stop() as ordinary thread
    // code, free of the limits on signal handlers. Stop() makes Serve() return on the main thread.
    std::thread waiter([&] {
        int sig = 0;
        sigwait(&signals, &sig);
        logEvent("info", "stopping");
        server.Stop();
    });
    // Blocks the main thread until the waiter calls Stop() or the loop fails.
    bool ok = server.Serve();
    // Served to the end without a signal (the loop failed): wake the waiter.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // The waiter uses signals and server by reference, so it has to finish before main returns and
    // destroys them. Destroying a std::thread that was not joined would also terminate the
    // process.
    waiter.join();
    return ok ? 0 : 1;
}

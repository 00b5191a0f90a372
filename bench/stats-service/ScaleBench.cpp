// The stats service past one machine, measured as an operator would:
//  - throughput and p99 latency of level checks (and of download counts, a
//    database write) from 50 parallel clients, each from its own loopback
//    address on a kept-alive connection, against 1, 2 and 4 instances of the
//    service's own program over one throwaway PostgreSQL server, and against
//    one instance over a SQLite file; clients are dealt to the instances in
//    turn, as a load balancer would;
//  - the slow crowd: 2,000 connections from 200 addresses held open, each
//    trickling a header line every second, while level checks from another
//    address are timed one after another.
// Prints a Markdown table. Usage: stats_service_scale_bench [seconds per row, default 2]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RawClient.h"
#include "ServiceProcess.h"
#include "ThrowawayPostgres.h"

namespace {

using vextest::RawClient;
using vextest::ServiceProcess;
using Clock = std::chrono::steady_clock;

// All clients post the same body with the same id, so the rows differ in the service and its
// database, not in the request.
const std::string kLevelCheck = "func=getLEVEL&user_phone_id=dev1&os=android";
const std::string kTrack = "func=trackStats&user_phone_id=dev1&game=BENCH&os=android";

struct Figures {
    // The zeros are what a row shows when no request succeeded.
    double perSecond = 0;
    double p50Ms = 0, p99Ms = 0;
    long failed = 0;
};

// Sorts the caller's vector in place. The rate counts successful requests only, since failed ones
// leave no time in ms.
Figures summarize(std::vector<double>& ms, double seconds, long failed) {
    Figures f;
    f.failed = failed;
    // Without samples there is no element to index below; the failure count is already set and
    // still gets reported.
    if (ms.empty()) return f;
    std::sort(ms.begin(), ms.end());
    f.perSecond = static_cast<double>(ms.size()) / seconds;
    f.p50Ms = ms[ms.size() / 2];
    // With 200 samples the median is index 100 and p99 is index 198, the second slowest. With a
    // single sample both are index 0.
    f.p99Ms = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    return f;
}

// 50 clients, each from its own address, for `seconds`.
Figures load(const std::vector<int>& ports, const std::string& body, double seconds) {
    constexpr int kClients = 50;
    std::atomic<bool> stop = false;
    // One vector per client, all created before the threads start, so each thread appends to its
    // own without a lock.
    std::vector<std::vector<double>> times(kClients);
    std::atomic<long> failed = 0;
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&, i] {
            const std::string from = "127.0.2." + std::to_string(10 + i);
            // Deals clients out in turn: over 4 instances they get 13, 13, 12 and 12. The list of
            // ports must not be empty.
            const int port = ports[static_cast<std::size_t>(i) % ports.size()];
            const std::string request = RawClient::formPost(body, true);
            while (!stop) {
                // The outer loop opens a connection and the inner one reuses it until it ends.
                // Connecting happens before t0, so it is not part of any latency here.
                RawClient c(from, port);
                while (!stop) {
                    auto t0 = Clock::now();
                    if (!c.send(request)) break;
                    std::string reply = c.receive(5000);
                    if (RawClient::status(reply) != 200) {
                        ++failed;
                        break;
                    }
                    times[static_cast<std::size_t>(i)].push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                    // Checked after the time is stored: the answer was good, and only the next
                    // request needs a new connection.
                    if (c.closedByPeer() || reply.find("Connection: close") != std::string::npos) break;
                }
            }
        });
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    // The threads write to times until they end, so the vectors may be merged only after every
    // join.
    for (auto& t : clients) t.join();
    std::vector<double> all;
    for (auto& t : times) all.insert(all.end(), t.begin(), t.end());
    return summarize(all, seconds, failed);
}

void row(const std::string& what, const Figures& f) {
    std::printf("| %s | %.0f | %.2f | %.2f | %ld |\n", what.c_str(), f.perSecond, f.p50Ms, f.p99Ms, f.failed);
    // Shows each row as soon as it is measured, even when the output goes to a pipe or file.
    std::fflush(stdout);
}

std::vector<std::unique_ptr<ServiceProcess>> start(int count, const std::string& db, int workers) {
    std::vector<std::unique_ptr<ServiceProcess>> services;
    for (int i = 0; i < count; ++i)
        services.push_back(std::make_unique<ServiceProcess>(std::vector<std::string>{
            "--port", "0", "--db", db, "--no-access-log", "--workers", std::to_string(workers), "--per-client", "64"}));
    // Waiting begins only after all the processes have been created, so they can start up side by
    // side. Port 0 leaves the choice of port open, so portsOf is of use only after this loop.
    for (auto& s : services)
        if (s->WaitForPort() <= 0) std::fprintf(stderr, "a service did not start: %s\n", s->Log().c_str());
    return services;
}

std::vector<int> portsOf(const std::vector<std::unique_ptr<ServiceProcess>>& services) {
    std::vector<int> ports;
    for (auto& s : services) ports.push_back(s->port());
    return ports;
}

// 2,000 connections from 200 addresses trickling, level checks timed meanwhile.
void slowCrowd(double seconds) {
    const std::string db =
        (std::filesystem::temp_directory_path() / ("vexmoor-crowd-" + std::to_string(::getpid()) + ".db")).string();
    auto services = std::vector<std::unique_ptr<ServiceProcess>>();
    services.push_back(std::make_unique<ServiceProcess>(
        std::vector<std::string>{"--port", "0", "--db", db, "--no-access-log", "--request-deadline-ms", "60000"}));
    const int port = services[0]->WaitForPort();
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < 2000; ++i) {
        auto c = std::make_unique<RawClient>("127.0.3." + std::to_string(1 + i % 200), port);
        // No blank line ends the headers, here or in the trickle below, so each request stays
        // incomplete and its connection stays occupied.
        c->send("POST / HTTP/1.1\r\nHost: x\r\n");
        crowd.push_back(std::move(c));
    }
    std::atomic<bool> stop = false;
    std::thread trickle([&] {
        while (!stop) {
            for (auto& c : crowd) c->send("X-Slow: 1\r\n");
            // The second's pause is cut into ten pieces so that stop is noticed within about 100
            // ms.
            for (int i = 0; i < 10 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    std::vector<double> ms;
    long failed = 0;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        // Taken before the connection is made, so unlike in load the connecting is part of this
        // latency.
        auto t0 = Clock::now();
        RawClient player("127.0.0.1", port);
        player.send(RawClient::formPost(kLevelCheck));
        if (RawClient::status(player.receive(5000)) == 200)
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        else
            ++failed;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop = true;
    // The trickle thread uses the same clients, so it must be finished before they are asked
    // whether the peer closed them.
    trickle.join();
    long open = 0;
    for (auto& c : crowd) open += c->closedByPeer() ? 0 : 1;
    row("level check (new connection each) beside 2,000 slow clients from 200 addresses, " + std::to_string(open) +
            " of them still open",
        summarize(ms, seconds, failed));
    // The process objects go first, so the database file is removed after the service that used
    // it.
    services.clear();
    std::filesystem::remove(db);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    std::printf("%d cores; %.1f s per row; 50 clients, one address each, kept-alive connections\n\n", cores, seconds);
    std::printf("| service | requests/s | p50 ms | p99 ms | failed |\n|---|---|---|---|---|\n");

    vextest::ThrowawayPostgres pg;
    if (!pg.ok()) {
        std::fprintf(stderr, "no PostgreSQL server: %s\n", pg.why().c_str());
        return 1;
    }
    const std::string sqlite =
        (std::filesystem::temp_directory_path() / ("vexmoor-bench-" + std::to_string(::getpid()) + ".db")).string();
    {
        // The block ends the instance's life before its SQLite file is removed. Both rows run
        // against the same instance and file.
        auto one = start(1, sqlite, 2);
        row("1 instance, SQLite, level check", load(portsOf(one), kLevelCheck, seconds));
        row("1 instance, SQLite, download count", load(portsOf(one), kTrack, seconds));
    }
    std::filesystem::remove(sqlite);
    for (int count : {1, 2, 4}) {
        // A new database for each instance count, so rows written by the download counts of one
        // round do not weigh on the next.
        const std::string db = pg.NewDatabase();
        auto services = start(count, db, 2);
        row(std::to_string(count) + " instance(s), PostgreSQL, level check",
            load(portsOf(services), kLevelCheck, seconds));
        row(std::to_string(count) + " instance(s), PostgreSQL, download count",
            load(portsOf(services), kTrack, seconds));
    }
    // One client asks in sequence with 5 ms pauses, so it gathers far fewer samples than the 50
    // above: at the default, 4 seconds give at most about 800.
    slowCrowd(seconds * 2);
    return 0;
}

// Latency of the level check, the request that gates Mercenaries mode:
//  - on a reused (kept-alive) connection and on a new one; with Nagle's
//    algorithm left on, the reused one waited for the client's delayed ACK
//    (~40 ms); goal: a few milliseconds at most;
//  - while 14 slow clients trickle header lines from another address;
//  - while 200 parallel wrong-password rune requests arrive from another
//    address (each admitted one costs a real PBKDF2 hash).
// Every latency is the wall time of one request, measured from this process.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "PasswordHash.h"
#include "RawClient.h"
#include "ServiceFixture.h"

namespace {

using vextest::RawClient;
const std::string kLevelCheck = "func=getLEVEL&user_phone_id=dev1&os=android";

void BM_LevelCheckReusedConnection(benchmark::State& state) {
    vextest::Service service;
    RawClient c("127.0.0.1", service.port);
    for (auto _ : state) {
        c.send(RawClient::formPost(kLevelCheck, true));
        if (RawClient::status(c.receive()) != 200) state.SkipWithError("no answer");
        if (c.closedByPeer()) break;
    }
    state.counters["goal"] = 5;  // ms: "a few milliseconds"
}
BENCHMARK(BM_LevelCheckReusedConnection)
    ->Name("stats service, level check on a reused connection/figure")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(90);

void BM_LevelCheckNewConnection(benchmark::State& state) {
    vextest::Service service;
    for (auto _ : state) {
        RawClient c("127.0.0.1", service.port);
        c.send(RawClient::formPost(kLevelCheck));
        if (RawClient::status(c.receive()) != 200) state.SkipWithError("no answer");
    }
}
BENCHMARK(BM_LevelCheckNewConnection)
    ->Name("stats service, level check on a new connection/figure")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LevelCheckUnderSlowClients(benchmark::State& state) {
    vextest::Service service;
    std::atomic<bool> stop = false;
    std::vector<std::thread> slow;
    for (int i = 0; i < 14; ++i)
        slow.emplace_back([&] {
            while (!stop) {
                RawClient c("127.0.0.2", service.port);
                c.send("POST / HTTP/1.1\r\nHost: x\r\n");
                while (!stop && c.send("X-Slow: 1\r\n")) {
                    c.receive(400);
                    if (c.closedByPeer()) break;
                }
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (auto _ : state) {
        RawClient c("127.0.0.1", service.port);
        c.send(RawClient::formPost(kLevelCheck));
        if (RawClient::status(c.receive()) != 200) state.SkipWithError("level check not answered");
    }
    stop = true;
    for (auto& t : slow) t.join();
}
BENCHMARK(BM_LevelCheckUnderSlowClients)
    ->Name("stats service, level check under 14 slow clients/figure")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(50);

void BM_LevelCheckUnderPasswordGuessing(benchmark::State& state) {
    vextest::Service service;
    std::string error;
    service.store->AddAccount("kirel", "hunter2", stats::kDefaultIterations, &error);
    const std::string guess = vex::Web::EncodeForm(vextest::runeForm("RUNE_38", "kirel", "wrong"));
    std::atomic<bool> stop = false;
    std::atomic<int> hashed = 0;
    std::vector<std::thread> guessers;
    for (int i = 0; i < 200; ++i)
        guessers.emplace_back([&] {
            while (!stop) {
                RawClient c("127.0.0.4", service.port);
                c.send(RawClient::formPost(guess));
                std::string got = c.receive(10000);
                if (RawClient::status(got) == 200) ++hashed;
            }
        });
    for (auto _ : state) {
        RawClient c("127.0.0.1", service.port);
        c.send(RawClient::formPost(kLevelCheck));
        if (RawClient::status(c.receive()) != 200) state.SkipWithError("level check not answered");
    }
    stop = true;
    for (auto& t : guessers) t.join();
    state.counters["guesses_hashed"] = hashed.load();
}
BENCHMARK(BM_LevelCheckUnderPasswordGuessing)
    ->Name("stats service, level check under 200 password guessers/figure")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(200);

}  // namespace

BENCHMARK_MAIN();

// How long the connectivity probe blocks the main thread against a service
// that answers at once (goal: under 10 ms), and what one frame's poll of three
// pending form posts costs (goal: under 20 microseconds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "LocalServer.h"
#include "platform/web/Web.h"

namespace {

void BM_ProbeBlockingGet(benchmark::State& state) {
    vextest::LocalServer server;
    server.answer(204, "");
    const std::string url = server.url("/probe");
    for (auto _ : state) {
        vex::WebResponse r = vex::Web::Get(url, 80, 5.0);
        if (r.status != 204) state.SkipWithError("probe failed");
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ProbeBlockingGet)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PollThreePendingPosts(benchmark::State& state) {
    vextest::LocalServer server;
    server.answer(200, "OK", 600000);  // held until the server stops
    vex::WebClient client;
    std::vector<std::shared_ptr<vex::WebRequest>> posts;
    for (int i = 0; i < 3; ++i)
        posts.push_back(client.PostForm(server.url(), {{"func", "trackStats"}, {"game", "WM"}, {"os", "android"}}));
    // Let the three requests reach the server so the polls measure waiting transfers.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.requests().size() < 3 && std::chrono::steady_clock::now() < end) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (server.requests().size() < 3) state.SkipWithError("posts did not reach the server");
    for (auto _ : state) client.Poll();
    if (client.pending() != 3) state.SkipWithError("a post finished during the measurement");
}
BENCHMARK(BM_PollThreePendingPosts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

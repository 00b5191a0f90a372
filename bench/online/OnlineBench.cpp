// How long the connectivity probe blocks the main thread against a service
// that answers at once (goal: under 10 ms), and what one frame's poll of three
// pending form posts costs (goal: under 20 microseconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "HostileServer.h"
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

// Frames while a post is in flight against a server that sends an endless
// reply: each iteration is one frame's poll (a new post starts when the last
// one failed at the body cap). Goal: the longest poll stays under twice the
// median frame of 16.7 ms, i.e. the game never stalls; the counters report
// the median and longest poll.
void BM_PollWhileHostileReplyStreams(benchmark::State& state) {
    vextest::HostileServer server(vextest::HostileServer::Mode::EndlessBody);
    vex::WebClient client;
    auto post = client.PostForm(server.url(), {{"func", "getLEVEL"}});
    std::vector<double> polls;
    int failed = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        client.Poll();
        polls.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        if (post->isDone()) {
            if (!post->error().empty() && post->text().empty()) ++failed;
            post = client.PostForm(server.url(), {{"func", "getLEVEL"}});
        }
        state.PauseTiming();  // the rest of a frame, while the reply streams in
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state.ResumeTiming();
    }
    std::sort(polls.begin(), polls.end());
    state.counters["median_us"] = polls.empty() ? 0 : polls[polls.size() / 2];
    state.counters["max_us"] = polls.empty() ? 0 : polls.back();
    state.counters["failed_replies"] = failed;
}
BENCHMARK(BM_PollWhileHostileReplyStreams)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();

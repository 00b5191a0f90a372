/*
 * Draws the game's random numbers from one global state, and takes clock and device readings
 * through Tape while it is active. The generator's own draws are not taped: they repeat because
 * the same seed and the same order of calls give the same numbers. An extra call to Range or Value
 * therefore shifts all later results.
 */
#include "platform/core/Random.h"

#include <chrono>
#include <random>

#include "platform/core/Tape.h"

namespace vex {
namespace {
// xorshift128, seeded the way a small game engine seeds it: cheap and repeatable.
struct State {
    uint32_t x = 123456789, y = 362436069, z = 521288629, w = 88675123;
};
State g_state;

uint32_t next() {
    uint32_t t = g_state.x ^ (g_state.x << 11);
    g_state.x = g_state.y;
    g_state.y = g_state.z;
    g_state.z = g_state.w;
    g_state.w = g_state.w ^ (g_state.w >> 19) ^ (t ^ (t >> 8));
    return g_state.w;
}

Clock::Source& source() {
    static Clock::Source s;
    return s;
}
}  // namespace

void Random::InitState(int seed) {
    uint32_t s = static_cast<uint32_t>(seed);
    g_state.x = s;
    // Adding 1 keeps the state from being all zero, which xorshift could never leave: seed 0 gives
    // x = 0 and y = 1.
    g_state.y = s * 1812433253u + 1u;
    g_state.z = g_state.y * 1812433253u + 1u;
    g_state.w = g_state.z * 1812433253u + 1u;
    // The first draws still resemble the seed, so they are thrown away.
    for (int i = 0; i < 8; ++i) next();
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened first because the span can exceed an int. For Range(-3, 2) the span is 5, and a draw
    // of 7 gives 7 % 5 = 2, hence -1.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(next() % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

// 24 bits fit a float exactly, and dividing by the largest such value makes 1.0 reachable.
float Random::Value() { return static_cast<float>(next() & 0xFFFFFF) / static_cast<float>(0xFFFFFF); }

namespace {
int64_t liveNowMs() {
    if (source()) return source()();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

int64_t Clock::NowMs() {
    if (!Tape::active()) return liveNowMs();
    // A replay that reads the clock more often than its recording sees the last time again.
    static int64_t last = 0;
    const Data::Array v = Tape::Reading("clock", [] { return Data::Array{Data(liveNowMs())}; }, {Data(last)});
    // Kept as the fallback for the next reading, so a replay that runs out of times does not jump
    // back.
    last = v.empty() ? last : v[0].asInt();
    return last;
}

uint32_t Random::DeviceBits() {
    auto live = [] {
        std::random_device device;
        return Data::Array{Data(static_cast<int64_t>(device()))};
    };
    if (!Tape::active()) return static_cast<uint32_t>(live()[0].asInt());
    const Data::Array v = Tape::Reading("entropy", live, {Data(int64_t{0})});
    return v.empty() ? 0u : static_cast<uint32_t>(v[0].asInt());
}

int Clock::Millisecond() { return static_cast<int>(NowMs() % 1000); }

void Clock::SetSource(Source s) { source() = std::move(s); }

}  // namespace vex

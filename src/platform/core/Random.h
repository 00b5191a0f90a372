// The shared random generator of the game and the injectable wall clock.
#pragma once

#include <cstdint>
#include <functional>

namespace vex {

class Random {
public:
    static void InitState(int seed);
    // Uniform integer in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    static float Value();
    // 32 bits from the system's random device (ids that must differ between
    // machines); recorded and replayed by the tape like the clock.
    static uint32_t DeviceBits();
};

// Wall-clock time. Tests replace the source to make reseeds repeatable; the
// tape (Tape.h) records every reading and serves them again in a replay.
// Game code reads the time only here, never from the system.
class Clock {
public:
    using Source = std::function<int64_t()>;  // milliseconds since the Unix epoch
    static int64_t NowMs();
    // The millisecond part of the current second (0..999), used for reseeding.
    static int Millisecond();
    static void SetSource(Source source);  // empty source restores the system clock
};

}  // namespace vex

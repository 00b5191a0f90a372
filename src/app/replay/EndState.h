// What a run ended with, as a replay compares it: the scene, the save
// document (in memory and on disk), the soldiers that are dead, and where the
// player and every soldier stand.
#pragma once

#include <string>

#include "platform/core/Data.h"

namespace vex {

class Engine;

class EndState {
public:
    // Positions may differ by this much (metres) and still count as the same.
    static constexpr double kPositionTolerance = 1e-3;

    static Data Take(Engine& engine);
    // A short fingerprint of where things stand (the player's and soldiers'
    // positions and their parts', bit for bit, and who is dead), for the tape's
    // checkpoints during a run.
    static Data::Array Fingerprint(Engine& engine);
    // "" when `replayed` is the same end as `recorded`, else what differs,
    // one line per difference.
    static std::string Compare(const Data& recorded, const Data& replayed);
    // One line for people: "scene X, 2 of 3 soldiers dead (...), save 1234 bytes".
    static std::string Describe(const Data& state);
};

}  // namespace vex

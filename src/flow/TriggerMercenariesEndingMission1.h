// TriggerMercenariesEndingMission1: the goal volume in a Mercenaries map's
// tower. The player reaching it alive raises the map's record to the next
// level, earns the badge of her grade (gold, silver or bronze by the two
// extra goals), marks the quest done and opens the game-over screen 2.5 s
// later.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace vex {

class TriggerMercenariesEndingMission1 : public Component {
public:
    void OnTriggerEnter(Collider& other) override;

    // The grade suffix for a run: "_GOLD", "_SILVER" or "_BRONCE".
    static std::string Grade(const std::string& treasureState, int remaining);
    // The alert that names a grade suffix.
    static std::string AlertFor(const std::string& suffix);

private:
    Routine showGameOverAfter(float seconds);
    bool graded_ = false;
};

}  // namespace vex

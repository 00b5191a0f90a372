// The story-mode school's day clock, on "AI_InitStuffRoutine": it starts at
// 7:45 a.m., ticks once a second of game time (a tenth of a game minute, so
// the day runs six times faster than real time, and six times faster again
// with the fast-time button) and writes the time and the period of the day
// to the text on "StoryModeClock". It also holds the school's NPC list.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace vex {

class InitStuffRoutineStorymodeOnly : public Component {
public:
    std::vector<Ref<GameObject>> respawns;  // the NPCs of the school
    Ref<GameObject> clockObject;            // "StoryModeClock", found at start
    int hour = 7;
    int minute = 45;
    int second = 0;  // tenths of a game minute
    std::string spacingAMPM = "a.m.";
    int minues = 0;  // hours taken off for display (12 from 1 p.m. on)

    void Start() override;

    // One clock tick: advances the time and rewrites the clock text.
    void tick();
    // The clock text for the current time ("CLOCK 7:45:06 a.m. (before School)").
    std::string clockText() const;
    // The period of the day by hour.
    static std::string PeriodOf(int hour);

    // Scene events: every managed NPC's navigation agent off; NPCs without a
    // motor (dead, their ragdoll took it) inactive.
    void deactivateALlNavMeshAgent();
    void deactivateInAdvanceAllDeadNPCS();

private:
    Routine clockRoutine(float firstWait);
};

// Keeps the first NPC container and the first scheduler across scene loads:
// later copies are destroyed as soon as they are created.
class OnlyKeepOneInstance : public Component {
public:
    void Awake() override;
};

}  // namespace vex

// The story-mode school's day clock, on "AI_InitStuffRoutine": it starts at
// 7:45 a.m., ticks once a second of game time (a tenth of a game minute, so
// the day runs six times faster than real time, and six times faster again
// with the fast-time button) and writes the time and the period of the day
// to the text on "StoryModeClock". It also holds the school's NPC list and
// brings the NPCs of the current scene in (`refreshMe`): followers come along
// with the player, the others appear at random spawn points of
// "AI_Checkpoints" when they belong to this scene, seated ones keep their
// chair. The four "SPAWN" NPCs arrive one per game minute while the player is
// in the school.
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

    // Scene event: brings the NPCs of the current scene in (followers in front
    // of the player, after 0.3 s the activation step, after 0.5 s the chair
    // step) and calls the cat.
    void refreshMe();
    // The activation step for one NPC that does not follow: active when it
    // belongs to the current scene (standing ones at a random spawn point).
    void activateNPCsinArea(GameObject* respawn);
    // Moves the NPC to a child of "AI_Checkpoints" drawn uniformly.
    void setRandomeSpawn(GameObject* curRespawn);
    // The two delayed steps of refreshMe, as they run after their waits.
    void activationStep();
    void chairStep();
    // One "SPAWN" NPC arrives near the first spawn point; false when none is left
    // or there are no spawn points.
    bool arriveOneSpawnNpc();

    // The scenes where the "SPAWN" NPCs arrive once a game minute.
    static bool IsStoryModeScene(const std::string& scene);

private:
    Routine clockRoutine(float firstWait);
    Routine afterSeconds(float seconds, void (InitStuffRoutineStorymodeOnly::*step)());
};

// Puts the cat "CuCat" 0.2 units in front of the player and calls it, when
// the component is created.
class InitStuffRoutine : public Component {
public:
    void Awake() override;
};

// Keeps the first NPC container and the first scheduler across scene loads:
// later copies are destroyed as soon as they are created.
// The object that set a flag clears it again when it goes, so a later scene
// that brings the set anew keeps its first copy.
class OnlyKeepOneInstance : public Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    bool* owned_ = nullptr;
};

// Places the cat 0.2 units in front of the player and gives it the command
// "CAT_CALL_NOWHISTLE" (refreshMe and InitStuffRoutine).
void CallCatToPlayer(Engine& engine);

}  // namespace vex

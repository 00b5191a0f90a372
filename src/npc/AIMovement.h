// AIMovement: the patrol rhythm of a Mercenaries map. Every 2 s one tick
// moves about one soldier in ten to the next waypoint of its route (the
// waypoint whose name ends in "X" is the current one), so the patrol walks in
// a staggered rhythm; soldiers that have seen the player chase instead. Every
// 3 s it refreshes the "nearest enemy" hint.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace vex {

class Text;

class AIMovement : public Component {
public:
    int synchronousTimer = 0;
    std::vector<Ref<GameObject>> arArrays;
    std::vector<Ref<GameObject>> arArraysCheckPoint;
    Ref<Text> textCloestEnemy;
    Ref<GameObject> player;

    void Start() override;

    // One step of the rhythm: the counter moves on and the NPCs whose turn it is walk on.
    void patrolTick();
    // The hint text for the current count of soldiers left.
    void hintTick();
    // Passes the route's X marker on by one waypoint; the new current waypoint, or null when none has it.
    static GameObject* AdvanceRoute(GameObject& route);
    // The hint for `remaining` soldiers left and a nearest squared distance divided by 3.
    static std::string HintText(int remaining, float nearest);

private:
    Routine patrolLoop(float firstWait);
    Routine hintLoop(float firstWait);
};

}  // namespace vex

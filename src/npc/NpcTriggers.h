// The NPC's trigger volumes: the player's damage volume (an NPC that has seen
// her strikes while inside it), the arrest volume of a body (a dead NPC can be
// dragged while the player stands in it), and the bark check (idle barks only
// while the player is near).
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace vex {

class Collider;

// On "CanKirelReceiveDamageCollider(Clone)", on the player's "Spine1".
class TriggerKirelCanReceiveDamage : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

// On an NPC's arrest volume; `parentPlayer` is that NPC's root.
class ArrestTrigger : public Component {
public:
    Ref<GameObject> parentPlayer;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

// On every NPC: every 3.75 s its idle barks are switched on while the player
// is within 6 units (and the NPC is alive and may bark), off beyond.
class TriggerBarking : public Component {
public:
    static constexpr float kBarkRange = 6.0f;
    static constexpr double kCheckEvery = 3.75;

    void Start() override;
    void OnEnable() override;
    // One check, as the routine does it after its wait.
    void checkNow();

private:
    Routine barkCheck();
};

}  // namespace vex

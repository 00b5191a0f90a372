// AICharacterControl: the walking driver of NPCs and the cat. It sends the
// navigation agent to the target (when one is set) every frame and turns the
// agent's desired velocity into the motor's move, so characters walk with
// their own animation rather than being slid along by the agent.
#pragma once

#include "platform/navigation/NavMeshAgent.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "player/NpcTargets.h"

namespace vex {

class ThirdPersonCharacter;

class AICharacterControl : public Component, public WalkTarget {
public:
    Ref<NavMeshAgent> agent;
    Ref<ThirdPersonCharacter> character;
    Ref<GameObject> target;

    void Start() override;
    void Update() override;
    void SetTarget(GameObject* newTarget) override;
    // Sends the agent to the target's current position once.
    void setAgentsDestination(GameObject* newTarget);
    void SetTargetNamed(const std::string& objectName);
};

}  // namespace vex

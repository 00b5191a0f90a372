// The navigation driver: destination from the target, move from the agent.
#include "npc/AICharacterControl.h"

#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"
#include "player/ThirdPersonCharacter.h"

namespace vex {

VEX_COMPONENT(AICharacterControl, Component) {
    t.field("agent", &AICharacterControl::agent);
    t.field("character", &AICharacterControl::character);
    t.field("target", &AICharacterControl::target);
    // Under this name scripts and scene events pass an object's name as a string, which reaches
    // SetTargetNamed and not the pointer version.
    t.method("SetTarget", &AICharacterControl::SetTargetNamed);
}

void AICharacterControl::Start() {
    if (!agent) agent = GetComponentInChildren<NavMeshAgent>(true);
    if (!character) character = GetComponent<ThirdPersonCharacter>();
    if (NavMeshAgent* a = agent.get()) {
        a->updateRotation = false;  // the motor turns the character
        a->updatePosition = true;
    }
}

void AICharacterControl::Update() {
    NavMeshAgent* a = agent.get();
    const bool agentOn = a && a->isActiveAndEnabled();
    // The destination is sent again each frame, so a moving target is followed. With no target
    // nothing is sent, which lets a destination given through setAgentsDestination stand.
    if (GameObject* t = target.get(); t && agentOn) a->SetDestination(t->transform().position());
    ThirdPersonCharacter* motor = character.get();
    const bool isCat = gameObject().tag() == "Cat";
    const bool isNpc = gameObject().tag() == "Respawn";
    // A missing or disabled agent fails this test as well, so the character is brought to a stop
    // instead of keeping its last move. A distance equal to stoppingDistance counts as arrived.
    if (agentOn && a->remainingDistance() > a->stoppingDistance) {
        if (motor) {
            if (isCat) {
                motor->m_cat_Run = true;
                motor->m_cat_Idle = false;
            }
            if (isNpc && motor->aiVariables.isArrested) motor->aiVariables.isCurrentlyArrestedWalking = true;
            motor->Move(a->desiredVelocity(), false, false);
        }
    } else if (motor) {
        if (isCat) {
            motor->m_cat_Run = false;
            motor->m_cat_Idle = true;
        }
        if (isNpc && motor->aiVariables.isArrested) motor->aiVariables.isCurrentlyArrestedWalking = false;
        motor->Move(Vector3(0.0f), false, false);
    }
}

void AICharacterControl::SetTarget(GameObject* newTarget) { target = newTarget; }

// When no object has this name, the target becomes null and Update stops sending destinations.
void AICharacterControl::SetTargetNamed(const std::string& objectName) { SetTarget(engine().Find(objectName)); }

// Leaves target alone, so if one is set the next Update sends the agent back to it.
void AICharacterControl::setAgentsDestination(GameObject* newTarget) {
    if (NavMeshAgent* a = agent.get(); a && newTarget) a->SetDestination(newTarget->transform().position());
}

}  // namespace vex

// Pose flags of an otherwise undriven motor reach the animator.
#include "player/MotorPoseDriver.h"

#include "platform/content/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "player/NpcTargets.h"
#include "player/ThirdPersonCharacter.h"
#include "player/ThirdPersonUserControl.h"

namespace vex {

VEX_COMPONENT(MotorPoseDriver, Component) {}

void MotorPoseDriver::FixedUpdate() {
    auto* motor = GetComponent<ThirdPersonCharacter>();
    if (!motor || !motor->enabled()) return;
    if (auto* input = GetComponent<ThirdPersonUserControl>(); input && input->enabled()) return;
    // The navigation driver (the NPC's `AICharacterControl`) drives the motor itself.
    if (auto* nav = dynamic_cast<Component*>(GetComponent<WalkTarget>()); nav && nav->enabled()) return;
    motor->Move(Vector3(0.0f), false, false);
}

}  // namespace vex

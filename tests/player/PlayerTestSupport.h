// Shared set-up for the motor tests: the statics the motor reads, back at
// their initial values, and a character built the way the scenes build one.
#pragma once

#include <string>

#include "platform/animation/Animator.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "player/ThirdPersonCharacter.h"

namespace testing_player {

// The game's statics as a fresh process has them (also done before every test).
void ResetStatics();

// An object with an animator on `controller`, a rigid body and a standing capsule, and the motor.
vex::ThirdPersonCharacter* MakeCharacter(vex::Engine& engine, const std::string& name,
                                         const std::string& controller = "Player", const std::string& tag = "Untagged");

}  // namespace testing_player

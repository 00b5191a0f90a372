// Shared set-up for the motor tests: the statics the flow folder owns in the
// game (registered here because that folder is not linked), and a character
// built the way the scenes build one.
#pragma once

#include <string>

#include "platform/animation/Animator.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "player/ThirdPersonCharacter.h"

namespace testing_player {

struct FlowStatics {
    static bool stealhKillEnabled;
    static bool playerIsCurrentlyHoldingSomething;
    static bool boolKirelHasKatanaEquipped;
    static std::string LoadingSceneName;
    static void Reset();
};

// An object with an animator on `controller`, a rigid body and a standing capsule, and the motor.
vex::ThirdPersonCharacter* MakeCharacter(vex::Engine& engine, const std::string& name,
                                         const std::string& controller = "Player", const std::string& tag = "Untagged");

}  // namespace testing_player

// Statics and character construction for the player tests.
#include "PlayerTestSupport.h"

#include <gtest/gtest.h>

#include "common/AllStaticMemberVariable.h"
#include "common/InputFlags.h"
#include "common/LoadingScene.h"
#include "platform/content/Statics.h"

namespace testing_player {

// Only the process-wide statics go back. Objects and components belong to an engine, so a test
// that wants a clean scene needs a new Engine too.
void ResetStatics() { vex::Statics::ResetAll(); }

vex::ThirdPersonCharacter* MakeCharacter(vex::Engine& engine, const std::string& name, const std::string& controller,
                                         const std::string& tag) {
    vex::GameObject* o = engine.CreateGameObject(name);
    o->setTag(tag);
    auto* animator = o->AddComponent<vex::Animator>();
    EXPECT_TRUE(animator->setController(controller));
    o->AddComponent<vex::Rigidbody>();
    auto* capsule = o->AddComponent<vex::CapsuleCollider>();
    // Half the height, so the capsule spans y 0 to 1.6 and the object's origin is at the soles:
    // standing on a floor whose top is at 0 means a position near 0.
    capsule->center = vex::Vector3(0, 0.8f, 0);
    capsule->height = 1.6f;
    capsule->radius = 0.2f;
    return o->AddComponent<vex::ThirdPersonCharacter>();
}

}  // namespace testing_player

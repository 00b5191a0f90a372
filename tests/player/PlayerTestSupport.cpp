// Statics and character construction for the player tests.
#include "PlayerTestSupport.h"

#include <gtest/gtest.h>

#include "common/AllStaticMemberVariable.h"
#include "common/InputFlags.h"
#include "common/LoadingScene.h"

namespace testing_player {

void ResetStatics() {
    vex::AllStaticMemberVariable::stealhKillEnabled = false;
    vex::AllStaticMemberVariable::playerIsCurrentlyHoldingSomething = false;
    vex::AllStaticMemberVariable::boolKirelHasKatanaEquipped = false;
    vex::LoadingScene::LoadingSceneName = "NothingLoaded";
    vex::InputFlags::playerIsCurrentlyDoingStealthKill = false;
    vex::InputFlags::playerIsCurrentlySitting = false;
    vex::InputFlags::playerIsCurrentlyDoingBath = false;
    vex::InputFlags::gameIsPausedExtern = false;
}

vex::ThirdPersonCharacter* MakeCharacter(vex::Engine& engine, const std::string& name, const std::string& controller,
                                         const std::string& tag) {
    vex::GameObject* o = engine.CreateGameObject(name);
    o->setTag(tag);
    auto* animator = o->AddComponent<vex::Animator>();
    EXPECT_TRUE(animator->setController(controller));
    o->AddComponent<vex::Rigidbody>();
    auto* capsule = o->AddComponent<vex::CapsuleCollider>();
    capsule->center = vex::Vector3(0, 0.8f, 0);
    capsule->height = 1.6f;
    capsule->radius = 0.2f;
    return o->AddComponent<vex::ThirdPersonCharacter>();
}

}  // namespace testing_player

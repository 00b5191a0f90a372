// Statics and character construction for the player tests.
#include "PlayerTestSupport.h"

#include <gtest/gtest.h>

#include "platform/content/Statics.h"
#include "platform/input/InputFlags.h"

namespace testing_player {

bool FlowStatics::stealhKillEnabled = false;
bool FlowStatics::playerIsCurrentlyHoldingSomething = false;
bool FlowStatics::boolKirelHasKatanaEquipped = false;
std::string FlowStatics::LoadingSceneName;

namespace {
const bool kRegistered [[maybe_unused]] =
    vex::Statics::Register("AllStaticMemberVariable.stealhKillEnabled", &FlowStatics::stealhKillEnabled) &&
    vex::Statics::Register("AllStaticMemberVariable.playerIsCurrentlyHoldingSomething",
                           &FlowStatics::playerIsCurrentlyHoldingSomething) &&
    vex::Statics::Register("AllStaticMemberVariable.boolKirelHasKatanaEquipped",
                           &FlowStatics::boolKirelHasKatanaEquipped) &&
    vex::Statics::Register("LoadingScene.LoadingSceneName", &FlowStatics::LoadingSceneName);
}  // namespace

void FlowStatics::Reset() {
    stealhKillEnabled = false;
    playerIsCurrentlyHoldingSomething = false;
    boolKirelHasKatanaEquipped = false;
    LoadingSceneName.clear();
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

// The character motor: move normalisation and turning, the animator update
// (one-shot flags, the cat's own parameters, the sitting flag), extra gravity,
// the pose reset's scene rule, capsule sizes and carrying a head.
#include <gtest/gtest.h>

#include <cmath>

#include "PlayerTestSupport.h"
#include "common/AllStaticMemberVariable.h"
#include "common/InputFlags.h"
#include "common/LoadingScene.h"
#include "platform/content/SceneFile.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

using namespace vex;
using testing_player::MakeCharacter;
using testing_player::ResetStatics;

namespace {
// Fixture for the motor tests. Tests that follow one character use its engine, while the
// table-driven ones build a fresh Engine per case so no pose, damping or speed carries over.
// Static flags are shared by all engines and are reset only once per test here, so a table case
// that depends on one has to set it itself.
struct MotorFixture : ::testing::Test {
    Engine engine;
    void SetUp() override {
        ResetStatics();
        Log::ClearCapture();
        Physics::setGravity(engine, Vector3(0, 0, 0));  // the motor alone, no falling
    }
    // Frames with the motor updated each step, as the input or the NPC control does.
    void Steps(ThirdPersonCharacter* c, int frames, Vector3 move = Vector3(0)) {
        // Move comes before Frame, so on return the animator has advanced once more than the motor
        // has seen. Tests that check what Move derives from the animator state therefore call Move
        // once more after Steps. At 0.02 s a frame, 40 frames make 0.8 s.
        for (int i = 0; i < frames; ++i) {
            c->Move(move, false, false);
            engine.Frame(0.02f);
        }
    }
};
}  // namespace

TEST_F(MotorFixture, MoveIsNormalisedAboveLengthOneAndSplitIntoTurnAndForward) {
    struct Case {
        // World and local axes coincide here because each case sets the rotation to identity, so z
        // reads as forward and x as right.
        Vector3 move;
        float forward, turn;
    } cases[] = {
        {{0, 0, 0.5f}, 0.5f, 0.0f},           // used unchanged
        {{0, 0, 3.0f}, 1.0f, 0.0f},           // scaled to length 1
        {{3.0f, 0, 0}, 0.0f, math::kPi / 2},  // to the right
        {{0, 0, -0.5f}, -0.5f, math::kPi},    // behind
        {{0, 0, 0}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Engine e;
        auto* m = MakeCharacter(e, "NPC1", "NPC");
        e.Frame(0.02f);
        m->transform().setRotation(math::Identity());
        // One Move with no Frame after it, so the yaw checked below is the turn of a single step,
        // using the 0.02 s of the Frame before.
        m->Move(c.move, false, false);
        EXPECT_NEAR(m->m_ForwardAmount, c.forward, 1e-5f);
        EXPECT_NEAR(m->m_TurnAmount, c.turn, 1e-5f);
        // Turn: radians x the speed for this forward amount x frame time, as degrees.
        const float speed = 180.0f + 180.0f * math::Clamp(c.forward, 0.0f, 1.0f);
        // Worked example: a move to the right has forward 0, so the speed is 180 and the yaw is
        // pi/2 x 180 x 0.02, about 5.65 degrees. For the move behind, forward -0.5 is clamped to
        // 0, the speed is again 180 and the yaw is about 11.31. Adding 360 before fmod brings a
        // negative yaw into the same range as the expected value.
        const float yaw = math::EulerAngles(m->transform().rotation()).y;
        const float expected = std::fmod(c.turn * speed * 0.02f + 360.0f, 360.0f);
        EXPECT_NEAR(std::fmod(yaw + 360.0f, 360.0f), expected, 1e-2f);
    }
}

TEST_F(MotorFixture, OneShotFlagsAreClearedWhenTheirStateIsEntered) {
    struct Case {
        bool ThirdPersonCharacter::*flag;
        // The animator state that must be entered, which need not share the flag's name: m_Action
        // leads to "Action" or, with the katana equipped, to "ActionKatana".
        const char* state;
        bool katana;
    } cases[] = {
        {&ThirdPersonCharacter::m_Salute, "m_Salute", false},
        {&ThirdPersonCharacter::m_LieDownInPathTub, "BathTubSitting", false},
        {&ThirdPersonCharacter::m_StealthKill1_a, "StealthKill1_a", false},
        {&ThirdPersonCharacter::m_StealthKill1_b, "StealthKill1_b", false},
        {&ThirdPersonCharacter::m_StealthKill2_a, "StealthKill2_a", false},
        {&ThirdPersonCharacter::m_StealthKill2_b, "StealthKill2_b", false},
        {&ThirdPersonCharacter::m_Action, "Action", false},
        {&ThirdPersonCharacter::m_Action, "ActionKatana", true},
    };
    for (const Case& c : cases) {
        Engine e;
        auto* m = MakeCharacter(e, "NPC1", "NPC");
        e.Frame(0.02f);
        m->m_EquippedWithKatana = c.katana;
        m->*c.flag = true;
        bool entered = false;
        // Runs until the motor clears the flag, for 50 frames (1 s) at most, so a flag that is
        // never cleared ends in a failed check and not in an endless loop.
        for (int i = 0; i < 50 && m->*c.flag; ++i) {
            m->Move(Vector3(0), false, false);
            // Sampled after Move and before Frame, so it sees the same state in which Move may
            // just have cleared the flag. A short state could be gone again by the end of the
            // loop, which is why the result is remembered.
            entered = entered || m->m_Animator->GetCurrentAnimatorStateInfo(0).IsName(c.state);
            e.Frame(0.02f);
        }
        EXPECT_FALSE(m->*c.flag) << c.state;
        EXPECT_TRUE(entered || m->m_Animator->GetCurrentAnimatorStateInfo(0).IsName(c.state)) << c.state;
    }
}

TEST_F(MotorFixture, PersistentPoseStaysAndSittingSetsTheGlobalFlag) {
    auto* m = MakeCharacter(engine, "NPC1", "NPC");
    engine.Frame(0.02f);
    m->m_SitPose1 = true;
    Steps(m, 30);
    // Steps ended with a Frame, so this extra Move lets the motor read the state the animator has
    // reached before the flag is checked.
    m->Move(Vector3(0), false, false);
    EXPECT_TRUE(m->m_SitPose1);
    EXPECT_TRUE(m->m_Animator->GetCurrentAnimatorStateInfo(0).IsName("SitPose1"));
    EXPECT_TRUE(InputFlags::playerIsCurrentlySitting);
    m->m_SitPose1 = false;
    // Clearing the pose flag is not enough for the global flag to fall: the animator gets 0.6 s to
    // leave the sitting state, and the Move after it updates the flag.
    Steps(m, 30);
    m->Move(Vector3(0), false, false);
    EXPECT_FALSE(InputFlags::playerIsCurrentlySitting);
}

TEST_F(MotorFixture, TiedToAChairFlagsComeFromTheAIVariables) {
    auto* m = MakeCharacter(engine, "NPC1", "NPC");
    engine.Frame(0.02f);
    std::string err;
    // Only one key is given, so this also checks that a partial object is merged into aiVariables
    // and does not replace it.
    ASSERT_TRUE(SetField(*m, "aiVariables", Data(Data::Object{{"sitPoseTiedUpOnChair", Data(true)}}), &err)) << err;
    EXPECT_TRUE(m->aiVariables.canBark);  // untouched keys keep their values
    m->Move(Vector3(0), false, false);
    EXPECT_TRUE(m->m_Animator->GetBool("SitPoseTiedUp"));
    EXPECT_FALSE(m->m_Animator->GetBool("SitPoseTiedUpLegSpread"));
    // A key that aiVariables does not accept makes SetField return false, so a misspelt or
    // outdated name in the data is reported to the caller.
    EXPECT_FALSE(SetField(*m, "aiVariables", Data(Data::Object{{"isFollowing", Data(true)}}), &err));
}

TEST_F(MotorFixture, TheCatReceivesOnlyItsFiveBooleans) {
    // A controller holding both vocabularies shows which ones the cat writes.
    const char* json = R"({"parameters": [
        {"name": "Forward", "type": "float", "default": 0.25}, {"name": "Turn", "type": "float"},
        {"name": "Die", "type": "bool"}, {"name": "OnGround", "type": "bool"},
        {"name": "catRun", "type": "bool"}, {"name": "catIdle", "type": "bool"}, {"name": "catHungry", "type": "bool"},
        {"name": "catAlive", "type": "bool"}, {"name": "catSecurityCameraOn", "type": "bool"}],
      "states": [{"name": "Idle", "loop": true}]})";
    Data d;
    std::string err;
    ASSERT_TRUE(ParseJson(json, "cat.json", d, err)) << err;
    auto ctl = std::make_shared<AnimatorController>();
    ASSERT_TRUE(AnimatorController::FromData(d, "cat", "cat.json", *ctl, err)) << err;

    auto* cat = MakeCharacter(engine, "CuCat", "Cat", "Cat");
    // Swapped in before the first Frame, and through GetComponent; m_Animator is read only after
    // that Frame.
    cat->gameObject().GetComponent<Animator>()->controller.asset = ctl;
    engine.Frame(0.02f);
    // Set so that a write of the human parameters would show: "Die" has to stay false although
    // m_Die is true, and "Forward" has to keep 0.25 although the move is straight ahead.
    cat->m_Die = true;
    cat->m_cat_Run = true;
    cat->m_cat_begging = true;
    cat->m_cat_Security_Camera_on = true;
    cat->Move(Vector3(0, 0, 1), false, false);
    Animator* a = cat->m_Animator.get();
    EXPECT_FLOAT_EQ(a->GetFloat("Forward"), 0.25f);  // untouched default
    EXPECT_FALSE(a->GetBool("Die"));
    EXPECT_FALSE(a->GetBool("OnGround"));
    EXPECT_TRUE(a->GetBool("catRun"));
    EXPECT_FALSE(a->GetBool("catIdle"));
    // The parameter is named differently from the field that feeds it: m_cat_begging drives
    // "catHungry".
    EXPECT_TRUE(a->GetBool("catHungry"));
    // The test never sets m_cat_alive, so this shows that a newly made cat already counts as
    // alive.
    EXPECT_TRUE(a->GetBool("catAlive"));
    EXPECT_TRUE(a->GetBool("catSecurityCameraOn"));

    // The shipped cat controller has what the cat needs: no unknown-parameter lines.
    Engine e2;
    auto* real = MakeCharacter(e2, "CuCat", "Cat", "Cat");
    e2.Frame(0.02f);
    // Drops what start-up logged, so the loop below judges only the lines written by this one
    // Move.
    Log::ClearCapture();
    real->Move(Vector3(0), false, false);
    for (auto& l : Log::Captured()) EXPECT_EQ(l.find("does not exist"), std::string::npos) << l;
}

TEST_F(MotorFixture, ForwardDecaysThroughDampingAndLegFollowsTheCycle) {
    auto* m = MakeCharacter(engine, "NPC1", "NPC");
    engine.Frame(0.02f);
    Steps(m, 40, Vector3(0, 0, 1));
    Animator* a = m->m_Animator.get();
    const float moving = a->GetFloat("Forward");
    EXPECT_GT(moving, 0.9f);
    // The sign of "JumpLeg" depends on the point in the walk cycle, so only its size is compared.
    // It matches the forward amount closely, without the lag that damping gives "Forward".
    EXPECT_NEAR(std::fabs(a->GetFloat("JumpLeg")), m->m_ForwardAmount, 1e-5f);
    m->Move(Vector3(0), false, false);
    const float first = a->GetFloat("Forward");
    EXPECT_LT(first, moving);
    EXPECT_GT(first, 0.3f);  // damped, not dropped
    EXPECT_FLOAT_EQ(a->speed, 1.0f);
    // A further 1.2 s without input lets the damped value run down to nearly zero.
    Steps(m, 60);
    EXPECT_LT(a->GetFloat("Forward"), 0.01f);
}

TEST_F(MotorFixture, RootMotionDrivesTheBodyKeepingItsVerticalSpeed) {
    auto* m = MakeCharacter(engine, "NPC1", "NPC");
    engine.Frame(0.02f);
    m->m_MoveSpeedMultiplier = 2.0f;
    Steps(m, 40, Vector3(0, 0, 1));
    // A downward speed is planted to see whether root motion overwrites it. The fixture has
    // gravity off, so the -3 can come only from here and should still be there after the frame.
    m->m_Rigidbody->setVelocity(Vector3(0, -3, 0));
    m->Move(Vector3(0, 0, 1), false, false);
    engine.Frame(0.02f);
    const Vector3 v = m->m_Rigidbody->velocity();
    // Walk root motion of the shipped controller: 3 x Forward units per second, doubled.
    EXPECT_NEAR(v.z, 6.0f * m->m_Animator->GetFloat("Forward"), 0.3f);
    EXPECT_LT(v.y, -2.5f);
    EXPECT_EQ(m->m_Rigidbody->constraints, RigidbodyConstraints::FreezeRotation);
}

TEST_F(MotorFixture, ExtraGravityOnlyForThePlayerOutsideStealthKillZones) {
    struct Case {
        const char* name;
        bool inZone;
        // Whether the extra pull is expected. All rows pass the same third argument to
        // MakeCharacter, so between the first and last row only the object's name differs.
        bool extra;
    } cases[] = {{"Player", false, true}, {"Player", true, false}, {"NPC1", false, false}};
    for (const Case& c : cases) {
        Engine e;
        Physics::setGravity(e, Vector3(0, -9.81f, 0));
        // Assigned in every case because the static would otherwise keep the value of the previous
        // row.
        vex::AllStaticMemberVariable::stealhKillEnabled = c.inZone;
        auto* m = MakeCharacter(e, c.name, "NPC");
        m->gameObject().GetComponent<Rigidbody>()->mass = 1.0f;
        e.RunFrames(1, 0.02f);
        // The first frame has already let the body fall a little, so the speed is zeroed to make
        // the measured time exactly 10 x 0.02 s.
        m->m_Rigidbody->setVelocity(Vector3(0));
        // Move is not called here, so the extra pull has to come from the character's own frame
        // update.
        e.RunFrames(10, 0.02f);  // 0.2 s of falling, the animator holds still
        // Eleven times normal gravity in total, so after 0.2 s the player should fall at about
        // 21.6 and the others at about 1.96. The 10 % tolerance keeps the two outcomes far apart.
        const float g = c.extra ? 11.0f * 9.81f : 9.81f;
        EXPECT_NEAR(m->m_Rigidbody->velocity().y, -g * 0.2f, g * 0.2f * 0.1f) << c.name << " zone " << c.inZone;
    }
}

TEST_F(MotorFixture, ResetPoseKeepsDraggingOutsideHomeAndMercenaries) {
    struct Case {
        const char* scene;
        // The Map_3 row shows that the mercenaries rule covers more than one exact scene name.
        bool dragCleared;
    } cases[] = {
        {"SceneKirelsHome", true},
        {"SceneKirelsMercenaries", true},
        {"SceneKirelsMercenaries_Map_3", true},
        {"SceneFinalOutputSelectionReal", false},  // story mode
        {"KirelOrvoIntro", false},
    };
    for (const Case& c : cases) {
        Engine e;
        auto* m = MakeCharacter(e, "Player", "Player");
        vex::LoadingScene::LoadingSceneName = c.scene;
        // These are the poses resetPose has to clear, with m_Dragging depending on the scene. The
        // flags on the next line have to survive it, and the two set to false after that have to
        // come back as true.
        m->m_Dragging = m->m_SitPose1 = m->m_Crawling = m->m_Salute = m->m_CutePose2 = true;
        m->m_Die = m->m_Crossbow = m->m_StealthKill1_b = m->m_TiedSitPose = true;
        m->m_cat_alive = false;
        m->m_IsGrounded = false;
        m->resetPose();
        EXPECT_EQ(!m->m_Dragging, c.dragCleared) << c.scene;
        EXPECT_FALSE(m->m_SitPose1 || m->m_Crawling || m->m_Salute || m->m_CutePose2) << c.scene;
        EXPECT_TRUE(m->m_Die && m->m_Crossbow && m->m_StealthKill1_b && m->m_TiedSitPose) << c.scene;
        EXPECT_TRUE(m->m_cat_alive && m->m_IsGrounded);
    }
}

TEST_F(MotorFixture, CapsuleSizesForCrawlingAndStanding) {
    auto* m = MakeCharacter(engine, "Player");
    engine.Frame(0.02f);
    m->SmallChangeCapsuleCollider();
    EXPECT_FLOAT_EQ(m->m_Capsule->height, 0.7f);
    // The capsule's lower end is centre minus half the height: 0.32 - 0.35 = -0.03 when small and
    // 0.8 - 0.8 = 0 when large, so changing size leaves the bottom near the character's origin.
    EXPECT_FLOAT_EQ(m->m_Capsule->center.y, 0.32f);
    EXPECT_FLOAT_EQ(m->m_Capsule->radius, 0.2f);
    m->LargeChangeCapsuleCollider();
    EXPECT_FLOAT_EQ(m->m_Capsule->height, 1.6f);
    EXPECT_FLOAT_EQ(m->m_Capsule->center.y, 0.8f);
}

TEST_F(MotorFixture, HeadIsCarriedInTheLastLeftHandAndPutDownBeforeThePlayer) {
    auto* m = MakeCharacter(engine, "Player");
    // Two objects share the name "LeftHand", and the one nested under the arm is met first. Code
    // that took the first match would attach the head to the wrong one.
    GameObject* arm = engine.CreateGameObject("Arm", &m->transform());
    engine.CreateGameObject("LeftHand", &arm->transform());
    GameObject* hand = engine.CreateGameObject("LeftHand", &m->transform());  // last in depth-first order
    m->transform().setPosition(Vector3(2, 0, 0));
    m->transform().setRotation(math::Euler(0, 90, 0));
    engine.Frame(0.02f);

    // Nothing to put down: nothing changes.
    vex::AllStaticMemberVariable::playerIsCurrentlyHoldingSomething = true;
    m->dropHead();
    EXPECT_TRUE(vex::AllStaticMemberVariable::playerIsCurrentlyHoldingSomething);

    GameObject* head = engine.CreateGameObject("xxxxxxxxxx");
    head->AddComponent<Rigidbody>();
    head->AddComponent<BoxCollider>();
    vex::AllStaticMemberVariable::playerIsCurrentlyHoldingSomething = false;
    // As the interaction prompts call it from another folder: by the item's instance id.
    CallMethod(&m->gameObject(), "ThirdPersonCharacter", "pickUpHeadById",
               Data(static_cast<int64_t>(head->instanceId())));
    engine.Frame(0.02f);
    EXPECT_EQ(head->transform().parent(), &hand->transform());
    EXPECT_EQ(head->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(head->GetComponent<BoxCollider>(), nullptr);
    // The offset is local to the hand, so the player's own position and yaw do not enter into it.
    EXPECT_NEAR(head->transform().localPosition().x, -1.526f, 1e-5f);
    EXPECT_TRUE(vex::AllStaticMemberVariable::playerIsCurrentlyHoldingSomething);
    EXPECT_EQ(Log::Captured().back(), "pickUpHead");

    CallMethod(&m->gameObject(), "ThirdPersonCharacter", "dropHead");
    EXPECT_EQ(head->transform().parent(), nullptr);
    EXPECT_NE(head->GetComponent<Rigidbody>(), nullptr);
    // ASSERT, because the next line dereferences the pointer. The head went up with a box collider
    // and comes back with a capsule, so dropping does not restore the original component.
    ASSERT_NE(head->GetComponent<CapsuleCollider>(), nullptr);
    EXPECT_FLOAT_EQ(head->GetComponent<CapsuleCollider>()->center.y, 3.87f);
    EXPECT_NEAR(head->transform().position().x, 2.6f, 1e-4f);  // 0.6 before the player, who faces +X
    EXPECT_NEAR(math::EulerAngles(head->transform().rotation()).y, 90.0f, 1e-3f);
    EXPECT_FALSE(vex::AllStaticMemberVariable::playerIsCurrentlyHoldingSomething);
}

// Both halves of the bare-handed kill: the player is placed behind the victim
// and held kinematic until the victim's animation reaches "MakeRagDoll".
TEST_F(MotorFixture, StealthKillRunsFromThePressUntilTheVictimReachesMakeRagDoll) {
    auto* player = MakeCharacter(engine, "Player", "Player", "Player");
    auto* victim = MakeCharacter(engine, "NPC1", "NPC", "Respawn");
    victim->transform().setPosition(Vector3(3, 0, 3));
    victim->transform().setRotation(math::Euler(0, 90, 0));
    engine.Frame(0.02f);

    player->doStealthKill2_A(&victim->gameObject());
    victim->m_StealthKill2_b = true;  // the NPC agent's half
    EXPECT_TRUE(InputFlags::playerIsCurrentlyDoingStealthKill);
    EXPECT_EQ(Log::Captured().back(), "Stealth Kill");

    double t = 0;
    bool placed = false;
    // The 10 s limit ends the loop if the kill never finishes; the flag check after it then fails.
    while (t < 10 && InputFlags::playerIsCurrentlyDoingStealthKill) {
        player->Move(Vector3(0), false, false);
        victim->Move(Vector3(0), false, false);
        engine.Frame(0.02f);
        t += 0.02;
        if (t > 0.3 && !placed) {
            placed = true;
            // The victim faces +X after the 90 degree yaw, so behind it means a smaller x: 3 -
            // 0.55 = 2.45, with z unchanged.
            EXPECT_NEAR(player->transform().position().x, 3.0f - 0.55f, 1e-3f);
            EXPECT_NEAR(player->transform().position().z, 3.0f, 1e-3f);
            EXPECT_TRUE(player->m_Rigidbody->isKinematic);
            EXPECT_FALSE(player->m_Rigidbody->useGravity);
        }
    }
    // Without this, a kill that ended within 0.3 s would skip the placement checks unnoticed.
    EXPECT_TRUE(placed);
    EXPECT_FALSE(InputFlags::playerIsCurrentlyDoingStealthKill);
    EXPECT_GT(t, 3.0);  // the victim's animation plays out first
    // The body must be handed back to physics, or the player would stay frozen after the kill.
    EXPECT_FALSE(player->m_Rigidbody->isKinematic);
    EXPECT_TRUE(player->m_Rigidbody->useGravity);
    EXPECT_FALSE(player->m_StealthKill2_a);
    EXPECT_FALSE(victim->m_StealthKill2_b);
    EXPECT_TRUE(victim->m_Animator->GetCurrentAnimatorStateInfo(0).IsName("MakeRagDoll"));
}

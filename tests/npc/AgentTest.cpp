// The NPC agent: who is armed, the katana fitting, strikes every 5 s with the
// level's blow, the player's death, damage, the seen-player volume and the
// restraint models.
#include <gtest/gtest.h>

#include "NpcTestSupport.h"
#include "common/AllStaticMemberVariable.h"
#include "dialogue/MyLuaFunctions.h"
#include "npc/AICharacterControl.h"
#include "npc/NpcTriggers.h"
#include "npc/SittingColliderLogic.h"
#include "platform/animation/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Renderables.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Widgets.h"
#include "player/ThirdPersonCharacter.h"
#include "player/UIOptions.h"

using namespace vex;
using namespace testing_npc;
using S = AllStaticMemberVariable;

// Builds NPCs by name in a small engine and follows the agent from creation to death. The name
// decides the weapon and the clothes, and the scene constant given to ResetStatics sets the mode
// that the NPC is created in. That reset comes before MakeNpc, because the statics are shared by
// the whole process. The tests then set agent flags or call its methods, run frames and read the
// outcome from bar scales, the life image's fill, counted sounds and the motor's flags.
TEST(AgentCreation, ArmedNamesRunFromTenToSixty) {
    struct Case {
        const char* name;
        bool armed;
    };
    // The limits 10 and 60 are included, 9 and 61 are not. The tail _S is accepted and _T is not,
    // and the number must be written without a leading zero: 17 is armed, 017 is not.
    const Case cases[] = {
        {"Schoolgirl_9_AI", false},    {"Schoolgirl_61_AI", false},  {"Schoolgirl_10_AI_S", true},
        {"Schoolgirl_60_AI", true},    {"Schoolgirl_17_AI", true},   {"Schoolgirl_17_AI_S", true},
        {"Schoolgirl_17_AI_T", false}, {"Schoolgirl_017_AI", false}, {"Mira Solk", false},
    };
    for (const Case& c : cases) EXPECT_EQ(AI::IsArmedName(c.name), c.armed) << c.name;
}

TEST(AgentCreation, SoldiersCarryTheKatanaAndOthersLoseTheirEyes) {
    ResetStatics(S::SCENE_NAME_MERCENARIES);
    Engine engine;
    NpcParts soldier = MakeNpc(engine, "Schoolgirl_10_AI_S");
    NpcParts girl = MakeNpc(engine, "Mira Solk", Vector3(5, 0, 0));
    engine.Frame();
    EXPECT_TRUE(soldier.ai->equippedKatna);
    Transform* k = soldier.root->transform().Find("PrefabKatana");
    ASSERT_NE(k, nullptr);
    // The katana becomes a sibling of RightHand and not its child, so the offsets checked below
    // are relative to the hand's parent.
    EXPECT_EQ(k->parent(), soldier.root->transform().Find("RightHand")->parent());
    EXPECT_NEAR(k->localPosition().x, 0.24f, 1e-5f);
    EXPECT_NEAR(k->localPosition().z, 0.331f, 1e-5f);
    EXPECT_NEAR(k->localEulerAngles().y, 20.72f, 1e-3f);
    EXPECT_TRUE(soldier.root->GetComponent<ThirdPersonCharacter>()->m_EquippedWithKatana);
    // The vision cube goes with the weapon: an armed NPC keeps it, while for the other one it can
    // no longer be found under the root.
    EXPECT_EQ(soldier.root->transform().Find("VisionCube"), &soldier.cube->transform());
    EXPECT_FALSE(girl.ai->equippedKatna);
    EXPECT_EQ(girl.root->transform().Find("VisionCube"), nullptr);  // unarmed: never sees, never strikes
}

TEST(AgentCreation, DressedByName) {
    ResetStatics(S::SCENE_NAME_STORY_MODE);
    Engine engine;
    struct Case {
        const char* name;
        const char* slots[4];  // uniform, underwear, hair, eyes
        const char* lastScene;
    };
    const Case cases[] = {
        {"Juna Pell 2", {"schoolwear_000_m_Color_Camouflage", "pantyPink", "transparent", "eyeYellow"}, ""},
        {"Brina Holm", {"schoolwear_000_m_Color_Blue_Ribbon_Red", "pantyDarkRed", "transparent", "eyeRed"}, "SPAWN"},
        {"VeyaDunmore", {"schoolwear_000_m_Color_White_Ribbon_Red", "pantyDarkRed", "hairWhite", "eyeRed"}, ""},
        {"Someone Else", {"", "", "hairBlack", "eyeWhite"}, ""},
        {"Schoolgirl_44_AI", {"schoolwear_000_m_Color_Black_Ribbon_Red", "pantyWhite", "transparent", "eyeRed"}, ""},
    };
    for (const Case& c : cases) {
        // No frame is run in this loop, so the clothes and the last scene must be in place as soon
        // as MakeNpc() returns.
        NpcParts n = MakeNpc(engine, c.name);
        // The renderer sits three levels down, along the first child each time, so the test
        // depends on the order in which children are attached.
        auto* mesh =
            n.root->transform().GetChild(0)->GetChild(0)->GetChild(0)->gameObject().GetComponent<MeshRenderer>();
        // The slot number is also the material index, so the order uniform, underwear, hair, eyes
        // is part of the contract with the model.
        for (size_t slot = 0; slot < 4; ++slot)
            EXPECT_EQ(mesh->materials[slot].mainTexture, c.slots[slot]) << c.name << " slot " << slot;
        EXPECT_EQ(n.ai->LAST_ACTIVE_SCENE, c.lastScene) << c.name;
    }
    // Clothes are not all that hangs on the name: this NPC is also animated at 0.8 of full speed.
    EXPECT_FLOAT_EQ(engine.Find("Juna Pell 2")->GetComponent<Animator>()->speed, 0.8f);
}

TEST(AgentCreation, ASeatedNpcTakesTheNearestChairAtStart) {
    ResetStatics(S::SCENE_NAME_STORY_MODE);
    Engine engine;
    engine.CreateGameObject("Dialogue Manager")->AddComponent<MyLuaFunctions>();
    engine.CreateGameObject("SittingColliderLogic")->AddComponent<SittingColliderLogic>();
    // The farther chair is created first, so taking the first one found would give x = 9 and fail;
    // the nearest is at x = 4.
    for (float x : {9.0f, 4.0f}) {
        GameObject* chair = engine.CreateGameObject("chair");
        chair->setTag("SchoolChair");
        chair->transform().setPosition(Vector3(x, 0, 0));
    }
    NpcParts n = MakeNpc(engine, "Mira Solk");
    // Set after creation but before the first frame, which is when the agent acts on it.
    n.ai->m_do_ClosetSitDownChair = true;
    engine.Frame();
    auto* motor = n.root->GetComponent<ThirdPersonCharacter>();
    EXPECT_TRUE(motor->m_SitPose1);
    EXPECT_TRUE(motor->aiVariables.aiMustNotWalkAutomatically);
    EXPECT_NEAR(n.root->transform().position().x, 4.0f, 1e-4f);
    // The chair stands at z = 0, so the seat position lies 0.25 units along z from the chair's
    // origin.
    EXPECT_NEAR(n.root->transform().position().z, 0.25f, 1e-4f);
}

TEST(AgentCreation, MissingRightHandStopsTheFittingAndSaysSo) {
    ResetStatics(S::SCENE_NAME_MERCENARIES);
    Engine engine;
    // The last argument leaves out the hand. equippedKatna follows from the name alone, while
    // m_EquippedWithKatana needs a finished fitting, so the two can differ as they do here.
    NpcParts soldier = MakeNpc(engine, "Schoolgirl_11_AI", Vector3(0.0f), false);
    engine.Frame();
    EXPECT_TRUE(soldier.ai->equippedKatna);
    EXPECT_FALSE(soldier.root->GetComponent<ThirdPersonCharacter>()->m_EquippedWithKatana);
}

namespace {
// Common ground for the strike tests: one armed NPC in the Mercenaries scene and a full life bar.
// The player's life is the fill of that image, so a blow can be measured even where no player
// object exists.
struct Strikes : ::testing::Test {
    Engine engine;
    NpcParts npc;
    Image* life = nullptr;
    void SetUp() override {
        ResetStatics(S::SCENE_NAME_MERCENARIES);
        npc = MakeNpc(engine, "Schoolgirl_20_AI");
        // The clip name is the handle by which Plays() counts the blows.
        npc.ai->hitSound = AudioClipRef("hit");
        life = MakeLifeBar(engine, 1.0f);
    }
};
}  // namespace

TEST_F(Strikes, OneBlowEveryFiveSecondsWhileInRange) {
    // Stands in for the damage volume's report. The first blow falls in the very next frame; the
    // count is still 1 after 4.8 s, 2 after 5.2 s and 3 after 10.2 s.
    npc.ai->aiCanDealDamage = true;
    engine.Frame();
    EXPECT_EQ(Plays(engine, "hit"), 1);
    // The bar's x scale is the cool-down itself: a blow empties it to 0, and the next one has to
    // wait until it has filled again.
    EXPECT_EQ(npc.coolDownBar->transform().localScale().x, 0.0f);
    EXPECT_TRUE(npc.root->GetComponent<ThirdPersonCharacter>()->m_Action);
    engine.RunSeconds(4.8);
    EXPECT_EQ(Plays(engine, "hit"), 1);
    engine.RunSeconds(0.4);
    EXPECT_EQ(Plays(engine, "hit"), 2);
    engine.RunSeconds(5.0);
    EXPECT_EQ(Plays(engine, "hit"), 3);
    npc.ai->aiCanDealDamage = false;  // she stepped out of the volume
    engine.RunSeconds(10.0);
    EXPECT_EQ(Plays(engine, "hit"), 3);
    // A dead NPC never strikes.
    npc.ai->aiCanDealDamage = true;
    npc.ai->iAmKnockedOut = true;
    // Longer than one full cool-down, so a blow would be due even from an empty bar; only the
    // knocked-out flag holds it back.
    engine.RunSeconds(6.0);
    EXPECT_EQ(Plays(engine, "hit"), 3);
}

TEST_F(Strikes, TheBlowGrowsWithTheLevel) {
    struct Case {
        int level;
        float blow;
    };
    // The blow is 0.02 plus 0.004 for each level: level 5 gives 0.02 + 0.02 = 0.04, and level 30
    // gives 0.02 + 0.12 = 0.14.
    const Case cases[] = {{0, 0.02f}, {1, 0.024f}, {5, 0.04f}, {10, 0.06f}, {30, 0.14f}};
    for (const Case& c : cases) {
        S::mercenaries_level_to_play = c.level;
        life->fillAmount = 1.0f;
        // Fills the cool-down by hand so that the next frame strikes at once. Together with the
        // full life above, each row then measures exactly one blow.
        npc.coolDownBar->transform().setLocalScale(Vector3(1.0f));
        npc.ai->aiCanDealDamage = true;
        engine.Frame();
        EXPECT_NEAR(life->fillAmount, 1.0f - c.blow, 1e-5f) << "level " << c.level;
    }
}

TEST_F(Strikes, TheLastBlowKillsThePlayer) {
    GameObject* player = MakePlayer(engine, Vector3(0, 0, 1));
    auto* motor = player->AddComponent<ThirdPersonCharacter>();
    // Less than the smallest blow in the table above, 0.02, so the fill has to end at exactly 0
    // and not below it.
    life->fillAmount = 0.015f;
    npc.ai->aiCanDealDamage = true;
    engine.Frame();
    EXPECT_EQ(life->fillAmount, 0.0f);
    EXPECT_TRUE(motor->m_Die);
}

TEST(AgentDamage, HealthRunsOutAtExactlyTheRemainingAmount) {
    ResetStatics(S::SCENE_NAME_MERCENARIES);
    Engine engine;
    NpcParts npc = MakeNpc(engine, "Schoolgirl_30_AI");
    npc.healthBar->transform().setLocalScale(Vector3(0.5f, 1, 1));
    EXPECT_FALSE(npc.ai->dealDamageAndDeath(0.2f));
    EXPECT_NEAR(npc.healthBar->transform().localScale().x, 0.3f, 1e-6f);
    // Damage equal to the remaining health already counts as death: 0.5 - 0.2 leaves 0.3, and 0.3
    // more returns true. The bar is not emptied then, so callers must go by the return value and
    // not by the scale.
    EXPECT_TRUE(npc.ai->dealDamageAndDeath(0.3f));
    EXPECT_NEAR(npc.healthBar->transform().localScale().x, 0.3f, 1e-6f);  // left as it was
    EXPECT_TRUE(npc.ai->dealDamageAndDeath(5.0f));
}

// The player's damage volume and the regrow after an alarm: an NPC already
// inside when she sees the player strikes only once it is reported again.
TEST(AgentDamage, TheVolumeRegrowsSoANearbySoldierCanStrike) {
    ResetStatics(S::SCENE_NAME_MERCENARIES);
    Engine engine;
    NpcParts npc = MakeNpc(engine, "Schoolgirl_40_AI", Vector3(0, 0, 0.8f));
    GameObject* player = MakePlayer(engine, Vector3(0, 1, 0));
    GameObject* volume = engine.CreateGameObject("CanKirelReceiveDamageCollider(Clone)", &player->transform());
    volume->transform().setLocalScale(Vector3(2.3f));
    volume->AddComponent<Rigidbody>()->isKinematic = true;
    auto* sphere = volume->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    // Scaled by 2.3, the radius becomes 1.15 units, which covers the 0.8 units along z between the
    // NPC and the player.
    sphere->radius = 0.5f;
    volume->AddComponent<TriggerKirelCanReceiveDamage>();
    // A few frames let the physics report the contact. That report is not enough by itself, as the
    // agent has not seen the player yet.
    engine.RunFrames(5);
    EXPECT_FALSE(npc.ai->aiCanDealDamage);  // inside, but she has not seen the player
    // Seeing the player shrinks the volume to 0.01, so the NPC drops out of it. Within 0.6 s it is
    // back at 2.3 and reports the NPC as a new contact, and this time the agent accepts it.
    // Without the regrow, an NPC already inside would not be reported again.
    npc.ai->aiHasSeenKirelOrvo(true);
    engine.RunFrames(3);
    EXPECT_NEAR(volume->transform().localScale().x, 0.01f, 1e-6f);
    EXPECT_FALSE(npc.ai->aiCanDealDamage);
    engine.RunSeconds(0.6);
    EXPECT_NEAR(volume->transform().localScale().x, 2.3f, 1e-6f);
    EXPECT_TRUE(npc.ai->aiCanDealDamage);
    // Leaving clears it.
    npc.root->transform().setPosition(Vector3(0, 0, 10));
    engine.RunFrames(5);
    EXPECT_FALSE(npc.ai->aiCanDealDamage);
}

TEST(AgentRestraints, HiddenAtHomeAndShownOnRequest) {
    ResetStatics(S::SCENE_NAME_KIRELSHOME);
    Engine engine;
    NpcParts npc = MakeNpc(engine, "Oda Kestrel");
    // The lookup also finds inactive children. The models are switched off and not destroyed, so
    // these pointers stay good for the later checks.
    GameObject* cuffs = &npc.root->transform().Find("Handcuffs")->gameObject();
    GameObject* left = &npc.root->transform().Find("HandcuffsLegLeft")->gameObject();
    GameObject* right = &npc.root->transform().Find("HandcuffsLegRight")->gameObject();
    EXPECT_FALSE(cuffs->activeSelf());
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
    // The agent remembers the two leg models under these names; they are the pair that
    // showHDuckTape() and hideDuckTape() switch, apart from the handcuffs.
    EXPECT_EQ(npc.ai->aisDuckTapeLeft.get(), left);
    EXPECT_EQ(npc.ai->aisDuckTapeRight.get(), right);
    npc.ai->showHandcuffs();
    npc.ai->showHDuckTape();
    EXPECT_TRUE(cuffs->activeSelf());
    EXPECT_TRUE(left->activeSelf() && right->activeSelf());
    npc.ai->hideDuckTape();
    EXPECT_FALSE(left->activeSelf() || right->activeSelf());
}

TEST(AgentEffects, SplatterPushAndFloatingScoreGoToTheHips) {
    ResetStatics(S::SCENE_NAME_MERCENARIES);
    Engine engine;
    NpcParts npc = MakeNpc(engine, "Schoolgirl_50_AI");
    GameObject* options = engine.CreateGameObject("OptionsWithScript");
    GameObject* splatter = engine.CreateGameObject("BloodSplatter");
    splatter->SetActive(false);
    options->AddComponent<UIOptions>()->mySplatter = splatter;
    GameObject* score = engine.CreateGameObject("PrefabScore");
    score->AddComponent<TextMesh>();
    engine.Frame();
    // Taken before any effect runs, as the reference point for both the splatter and the floating
    // score.
    const Vector3 hips = npc.root->transform().Find("Hips")->position();

    // The argument is a delay in seconds: no copy exists after 1.0 s, and it is there after 1.2 s.
    npc.ai->aiMakeSplatterHere(1.1f);
    engine.RunSeconds(1.0);
    EXPECT_EQ(engine.Find("BloodSplatter(Clone)"), nullptr);  // not yet
    engine.RunSeconds(0.2);
    GameObject* copy = engine.Find("BloodSplatter(Clone)");
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(glm::distance(copy->transform().position(), hips), 0.0f, 1e-4f);

    npc.ai->instantiatePrefabText(37.9f);
    GameObject* floating = engine.Find("PrefabScore(Clone)");
    ASSERT_NE(floating, nullptr);
    // The fraction is cut off and not rounded, since 37.9 would otherwise read 38.
    EXPECT_EQ(floating->GetComponent<TextMesh>()->text, "37");
    const Vector3 off = floating->transform().position() - hips;
    // The score is scattered around the hips, so only the bounds of half a unit in x and y are
    // checked; z is not shifted.
    EXPECT_LE(std::abs(off.x), 0.5f);
    EXPECT_LE(std::abs(off.y), 0.5f);
    EXPECT_FLOAT_EQ(off.z, 0.0f);

    // The push works on the ragdoll's hips, along the source's forward.
    GameObject* camera = engine.CreateGameObject("MainCamera");
    // Death comes first because the push acts on the ragdoll's body. The camera has no rotation,
    // so its forward is +z and the hips must gain speed along z.
    npc.ai->makeThisDie();
    engine.Frame();
    npc.ai->addHereForce(camera, 3500.0f);
    engine.RunFrames(3);
    EXPECT_GT(npc.root->transform().Find("Hips")->gameObject().GetComponent<Rigidbody>()->velocity().z, 1.0f);
}

// What the conversation functions call on a real NPC: her walking target, the
// restraint models, and a death that counts once.
TEST(AgentBridge, TheConversationFunctionsReachTheAgent) {
    ResetStatics(S::SCENE_NAME_STORY_MODE);
    Engine engine;
    NpcParts npc = MakeNpc(engine, "Tessa Quill");
    GameObject* player = MakePlayer(engine, Vector3(0, 0, 4));
    engine.Frame();
    npc.root->GetComponent<AICharacterControl>()->SetTarget(player);
    EXPECT_EQ(npc.root->GetComponent<AICharacterControl>()->target.get(), player);
    npc.ai->showHandcuffs();  // none remembered outside the home: nothing to show
    // Read before the death, because the counter is a shared static. Two calls take off only one,
    // for example from 50 to 49, so repeated deaths of one NPC do not distort the count.
    const int left = S::getRemainingNumberOfNPCs;
    npc.ai->makeThisDie();
    npc.ai->makeThisDie();
    EXPECT_TRUE(npc.ai->iAmKnockedOut);
    EXPECT_EQ(S::getRemainingNumberOfNPCs, left - 1);
}

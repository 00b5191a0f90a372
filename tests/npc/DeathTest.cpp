// Death: the count, the ragdoll from the collider table with its joints, the
// body falling to the floor, removal after 25 s, and the head rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "NpcTestSupport.h"
#include "common/AllStaticMemberVariable.h"
#include "npc/AICharacterControl.h"
#include "platform/animation/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderables.h"
#include "player/ThirdPersonCharacter.h"
#include "save/SaveFileStore.h"
#include "state/SaveGame.h"

using namespace vex;
using namespace testing_npc;
using S = AllStaticMemberVariable;

namespace {
// Names are searched below the NPC's root at whatever depth the bone sits, and a missing one gives
// null. The limb loop dereferences the result at once, so a bone listed there has to be one that
// MakeNpc creates.
GameObject* Part(NpcParts& n, const std::string& name) {
    Transform* t = n.root->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

// Each test starts from a living soldier that has already been through one frame, standing on a
// floor and with the clips and the head template assigned. The pointers do not keep their objects
// alive: root is gone once the body has been removed.
struct Death : ::testing::Test {
    Engine engine;
    NpcParts npc;
    GameObject* head = nullptr;  // the loose-head template
    void SetUp() override {
        ResetStatics(S::SCENE_NAME_MERCENARIES);
        GameObject* floor = engine.CreateGameObject("Floor");
        // The box is 1 high and centred at -0.5, so its top lies at y = 0, level with the
        // soldier's root. The height limits in the falling test rely on this.
        floor->transform().setPosition(Vector3(0, -0.5f, 0));
        floor->AddComponent<BoxCollider>()->size = Vector3(40, 1, 40);
        npc = MakeNpc(engine, "Schoolgirl_25_AI");
        // Every clip gets its own name, so that Plays can tell them apart in the sound history.
        npc.ai->m_Die_10 = AudioClipRef("die_10");
        npc.ai->m_Die_8 = AudioClipRef("die_8");
        npc.ai->m_Die_6 = AudioClipRef("die_6");
        npc.ai->dieAhSound1 = AudioClipRef("die_ah_1");
        head = engine.CreateGameObject("PresetHead");
        head->AddComponent<Rigidbody>();
        head->AddComponent<BoxCollider>()->size = Vector3(0.2f);
        // Switched off before the first frame, so the template itself does not take part as a
        // falling body.
        head->SetActive(false);
        npc.ai->presetHead = head;
        engine.Frame();
    }
};
}  // namespace

TEST_F(Death, TheBodyBecomesARagdollOfTheSkeleton) {
    S::getRemainingNumberOfNPCs = 0;
    npc.ai->makeThisDie();
    EXPECT_EQ(S::getRemainingNumberOfNPCs, -1);  // also below zero
    EXPECT_TRUE(npc.ai->iAmKnockedOut);
    // The count and the flag change within the call itself, while the missing components are
    // checked only after a frame has passed.
    engine.Frame();
    // The casts give the list one common element type. A null pointer stays null through the cast,
    // so the comparison still holds for each entry.
    for (auto* gone : {static_cast<Component*>(npc.root->GetComponent<ThirdPersonCharacter>()),
                       static_cast<Component*>(npc.root->GetComponent<AICharacterControl>()),
                       static_cast<Component*>(npc.root->GetComponent<NavMeshAgent>()),
                       static_cast<Component*>(npc.root->GetComponent<Animator>()),
                       static_cast<Component*>(npc.root->GetComponent<Rigidbody>()),
                       static_cast<Component*>(npc.root->GetComponent<CapsuleCollider>())})
        EXPECT_EQ(gone, nullptr);
    EXPECT_FALSE(npc.cube->activeSelf());
    EXPECT_FALSE(Part(npc, "PrefabKatana")->activeSelf());
    EXPECT_EQ(npc.ai->spine1.get(), Part(npc, "Spine1"));

    // One row for each joint: the bone that carries it and the bone whose Rigidbody it is tied to.
    struct Limb {
        const char* bone;
        const char* joinedTo;
    };
    // The joints do not follow the bone hierarchy step by step. LeftHand hangs on LeftArm, past
    // the roll and forearm bones, while RightHand hangs on RightArmRoll, so the two sides differ.
    // Hips is tied to Spine1 although Spine1 is its child.
    const Limb limbs[] = {{"RightArm", "Spine1"},  {"LeftArmRoll", "LeftArm"}, {"RightHand", "RightArmRoll"},
                          {"LeftHand", "LeftArm"}, {"RightLeg", "RightUpLeg"}, {"LeftUpLeg", "Spine1"},
                          {"Head", "Spine1"},      {"Hips", "Spine1"}};
    for (const Limb& l : limbs) {
        GameObject* part = Part(npc, l.bone);
        ASSERT_NE(part->GetComponent<Rigidbody>(), nullptr) << l.bone;
        auto* joint = part->GetComponent<CharacterJoint>();
        ASSERT_NE(joint, nullptr) << l.bone;
        EXPECT_EQ(joint->connectedBody.get(), Part(npc, l.joinedTo)->GetComponent<Rigidbody>()) << l.bone;
        EXPECT_FALSE(joint->enablePreprocessing);
    }
    auto* hand = Part(npc, "RightHand")->GetComponent<CapsuleCollider>();
    // The axes fit the skeleton from MakeNpc: the arm bones are strung out along X (0) and the
    // lower leg hangs below the upper one along Y (1).
    EXPECT_EQ(hand->direction, 0);
    EXPECT_FLOAT_EQ(hand->radius, 0.04f);
    EXPECT_TRUE(hand->enabled());
    EXPECT_EQ(Part(npc, "RightLeg")->GetComponent<CapsuleCollider>()->direction, 1);
    EXPECT_TRUE(Part(npc, "Head")->GetComponent<BoxCollider>()->enabled());
    // The test does not pin which of the four clips is chosen, so one play of any of them is
    // enough.
    EXPECT_EQ(Plays(engine, "die_ah_1") + Plays(engine, "die_6") + Plays(engine, "die_8") + Plays(engine, "die_10") > 0,
              true);
}

TEST_F(Death, TheBodyFallsAndLiesOnTheFloorUntilItIsRemoved) {
    GameObject* hips = Part(npc, "Hips");
    // Hips starts 1.0 above the root, so lying has to end up below about 0.6, and above -0.05 to
    // show that the floor held it.
    const float standing = hips->transform().position().y;
    npc.ai->makeThisDie();
    engine.RunSeconds(3.0);
    const float lying = hips->transform().position().y;
    EXPECT_LT(lying, standing - 0.4f);
    EXPECT_GT(lying, -0.05f);  // on the floor, not through it
    // Looked up after the kill, because the bones get their bodies only when the ragdoll is built.
    // A speed below 0.5 shows that the body has come to rest.
    Rigidbody* body = hips->GetComponent<Rigidbody>();
    EXPECT_LT(glm::length(body->velocity()), 0.5f);
    // The reference turns false once the object is destroyed, where the plain pointer in npc would
    // dangle. The checks fall at 3.0 + 21.8 = 24.8 s and at 25.2 s, so they close in on the 25 s
    // limit from both sides.
    Ref<GameObject> root(npc.root);
    engine.RunSeconds(21.8);
    EXPECT_TRUE(root);
    engine.RunSeconds(0.4);
    EXPECT_FALSE(root);
}

TEST_F(Death, ASecondKillOfTheBodyCountsNothing) {
    npc.ai->makeThisDie();
    const int left = S::getRemainingNumberOfNPCs;
    // No frame runs between the two calls, so the second one must be stopped by state that the
    // first one set and not by the later removal of components. From the starting count of 12,
    // both readings should be 11.
    npc.ai->makeThisDie();
    EXPECT_EQ(S::getRemainingNumberOfNPCs, left);
}

TEST_F(Death, DraggingQuietensTheBodyAndHandsOverTheHeavyHand) {
    npc.ai->makeThisDie();
    // Half a second of falling gives the hips some speed; without it the zero velocity below would
    // prove nothing.
    engine.RunSeconds(0.5);
    GameObject* hand = npc.ai->getHandForDragging();
    ASSERT_EQ(hand, Part(npc, "RightHand"));
    EXPECT_FLOAT_EQ(hand->GetComponent<Rigidbody>()->mass, 150.0f);
    // Exactly zero can be expected because no frame has run since the hand was requested, so
    // gravity has not acted again.
    EXPECT_EQ(glm::length(Part(npc, "Hips")->GetComponent<Rigidbody>()->velocity()), 0.0f);
}

TEST_F(Death, HeadRules) {
    struct Case {
        const char* what;
        bool katana, rifle, dismembering, guillotine, cen;
        std::string scene;
        bool head;
    };
    // In these rows a katana takes the head only together with diDismembering, and CEN or the home
    // scene prevents even that. The guillotine needs no weapon.
    const Case cases[] = {
        {"katana stealth kill", true, false, true, false, false, S::SCENE_NAME_MERCENARIES, true},
        {"katana melee blow", true, false, false, false, false, S::SCENE_NAME_MERCENARIES, false},
        {"guillotine", false, false, false, true, false, S::SCENE_NAME_STORY_MODE, true},
        {"stealth kill with CEN", true, false, true, false, true, S::SCENE_NAME_MERCENARIES, false},
        {"stealth kill at home", true, false, true, false, false, S::SCENE_NAME_KIRELSHOME, false},
        {"unarmed kill", false, false, false, false, false, S::SCENE_NAME_MERCENARIES, false},
    };
    for (const Case& c : cases) {
        // A separate engine for each row keeps a loose head from an earlier row out of the search
        // by name.
        Engine world;
        // The flags are static and outlive the engine, so the reset clears what the previous row
        // left. It has to come before the assignments below, which it would otherwise undo.
        ResetStatics(c.scene);
        NpcParts n = MakeNpc(world, "Schoolgirl_33_AI");
        GameObject* preset = world.CreateGameObject("PresetHead");
        preset->SetActive(false);
        n.ai->presetHead = preset;
        GameObject* neck = world.CreateGameObject("PresetNeck");
        neck->SetActive(false);
        n.ai->presetNeck = neck;
        S::boolKirelHasKatanaEquipped = c.katana;
        S::boolKirelHasRifleEquipped = c.rifle;
        S::diDismembering = c.dismembering;
        S::doBeheadingGuillotine = c.guillotine;
        S::CEN = c.cen;
        world.Frame();
        auto* mesh =
            n.root->transform().GetChild(0)->GetChild(0)->GetChild(0)->gameObject().GetComponent<MeshRenderer>();
        // Copied before the kill, since the same slot is compared afterwards: it turns transparent
        // with the head gone and must otherwise keep this value.
        const std::string eyes = mesh->materials[3].mainTexture;
        n.ai->makeThisDie();
        world.RunSeconds(0.5);
        GameObject* loose = world.Find("xxxxxxxxxx");
        EXPECT_EQ(loose != nullptr, c.head) << c.what;
        EXPECT_EQ(mesh->materials[3].mainTexture, c.head ? "transparent" : eyes) << c.what;
        // Expected false in every row, including the one that sets it: the kill uses the request
        // up, so it cannot affect the next death.
        EXPECT_FALSE(S::doBeheadingGuillotine) << c.what;
        if (!loose) continue;
        // The hair root has to move along with the loose head. Checking both places tells a move
        // from a copy.
        EXPECT_EQ(loose->transform().Find("SuperParent") != nullptr, true) << c.what;
        EXPECT_EQ(n.root->transform().Find("SuperParent"), nullptr) << c.what;
        if (c.guillotine) {
            EXPECT_NEAR(loose->transform().position().x, 120.741f, 1e-3f);
            EXPECT_NEAR(loose->transform().position().z, 127.9782f, 1e-3f);
            Transform* neckBone = n.root->transform().Find("Neck");
            // The stump is expected behind Head, the single child that MakeNpc gives Neck. The
            // last child is therefore the added one, and the scale check tells it from Head.
            Transform* stump = neckBone->GetChild(neckBone->childCount() - 1);
            ASSERT_NE(stump, nullptr);
            EXPECT_NEAR(stump->localScale().x, 0.2009482f, 1e-6f);
        }
    }
}

TEST(RangedKill, TakesTheHeadNineteenTimesInTwentyFive) {
    int heads = 0;
    // The draw depends only on the millisecond passed in, so trying all 1000 gives the share
    // without chance. 19 / 25 is 0.76, and the tolerance accepts from 710 to 810 heads.
    for (int ms = 0; ms < 1000; ++ms) heads += AI::RangedKillTakesHead(ms) ? 1 : 0;
    EXPECT_NEAR(heads / 1000.0, 19.0 / 25.0, 0.05);
}

TEST_F(Death, ARifleKillWithAWinningDrawPushesTheHeadAway) {
    int ms = 0;
    while (!AI::RangedKillTakesHead(ms)) ++ms;
    // The base is a whole number of thousands, so the last three digits are exactly ms. The clock
    // stands still at that value, which makes the winning draw certain.
    Clock::SetSource([ms] { return static_cast<int64_t>(1'700'000'000'000LL + ms); });
    S::boolKirelHasRifleEquipped = true;
    GameObject* camera = engine.CreateGameObject("MainCamera");
    // The camera stands behind the soldier at z = -3 with its default rotation, so a push along
    // its view shows up as positive z speed.
    camera->transform().setPosition(Vector3(0, 1.6f, -3));
    npc.ai->makeThisDie();
    engine.RunSeconds(0.3);
    // Dropped before the ASSERT, which leaves the test on failure and would otherwise hand the
    // frozen clock to later tests.
    Clock::SetSource({});
    GameObject* loose = engine.Find("xxxxxxxxxx");
    ASSERT_NE(loose, nullptr);
    EXPECT_GT(loose->GetComponent<Rigidbody>()->velocity().z, 0.5f);  // along the camera's view
}

TEST(DeathExperience, FifteenForEverySoldierThatDiesInAMercenariesMap) {
    struct Case {
        const std::string& scene;
        int exp;
    };
    const Case cases[] = {{S::SCENE_NAME_MERCENARIES, 15},
                          {S::SCENE_NAME_MERCENARIES_MAP_2, 15},
                          {S::SCENE_NAME_MERCENARIES_MAP_3, 15},
                          {S::SCENE_NAME_STORY_MODE, 0}};
    // The process id keeps test runs going on at the same time from deleting each other's saves.
    const auto dir = std::filesystem::temp_directory_path() / ("vexmoor-npc-exp-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Settings::Set("DATA_DIR", dir.string());
        Settings::Set("SAVE_SYNC", "false");
        Settings::Set("SAVE_WRITE_BEHIND", "false");
        ResetStatics(c.scene);
        // Neither expected result, 0 or 30, equals -1, so a value that was never read back cannot
        // pass.
        int exp = -1;
        {
            // The inner block ends the engine, and SaveGame with it, before the next pass deletes
            // the directory.
            Engine engine;
            auto* save = engine.CreateGameObject("SaveGame")->AddComponent<SaveGame>();
            NpcParts npc = MakeNpc(engine, "Schoolgirl_25_AI");
            NpcParts other = MakeNpc(engine, "Schoolgirl_26_AI", Vector3(3, 0, 0));
            engine.Frame();
            npc.ai->makeThisDie();
            npc.ai->makeThisDie();  // a bolt into the body: no second reward
            other.ai->makeThisDie();
            engine.Frame();
            DecodedSave d = SaveFileStore::ReadFile(save->saveFilePath());
            // A save without a document counts as 0, which suits the story scene but fails the
            // Mercenaries rows.
            exp = d.doc ? d.doc->jsonKirelOrvoStats.kirelsExp : 0;
        }
        // Two soldiers die, so 2 * 15 = 30 is due; a reward for the repeated call would make it
        // 45.
        EXPECT_EQ(exp, 2 * c.exp);
    }
    // The overrides hold beyond this test and name a directory that is about to disappear.
    Settings::ClearOverrides();
    std::filesystem::remove_all(dir);
}

// Bringing the school's NPCs in: followers come along in front of the player,
// NPCs of this scene appear (standing ones at a spawn point, seated ones keep
// their chair and take it), NPCs of other scenes and the late "SPAWN" ones
// stay away; the late ones arrive one a game minute; the cat comes to the
// player; the one-instance guard lets a later visit keep its first copy.
#include <gtest/gtest.h>

#include <algorithm>

#include "NpcTestSupport.h"
#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "dialogue/MyLuaFunctions.h"
#include "npc/InitStuffRoutineStorymodeOnly.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "player/ThirdPersonCharacter.h"

using namespace vex;
using namespace testing_npc;
using S = AllStaticMemberVariable;

namespace {

// ResetStatics makes this the current scene, and an NPC whose LAST_ACTIVE_SCENE holds the same
// name belongs here.
const char* const kSchool = "SceneFinalOutputSelectionReal";

// A school scene with a player, three spawn points under AI_Checkpoints and the scheduler. Tests
// add NPCs through npc(), run a frame, then call refreshMe() and step the engine past the delayed
// parts of its work.
struct School : ::testing::Test {
    Engine engine;
    GameObject* player = nullptr;
    GameObject* points = nullptr;
    InitStuffRoutineStorymodeOnly* scheduler = nullptr;
    // No NPC in these tests is created on one of these points, so standing on one proves that the
    // scheduler moved it.
    std::vector<Vector3> spawnPoints = {Vector3(20, 0, 0), Vector3(20, 0, 5), Vector3(20, 0, 10)};

    void SetUp() override {
        ResetStatics(kSchool);
        engine.CreateGameObject("Dialogue Manager")->AddComponent<MyLuaFunctions>();
        player = MakePlayer(engine, Vector3(0, 0, 0));
        points = engine.CreateGameObject("AI_Checkpoints");
        for (size_t i = 0; i < spawnPoints.size(); ++i) {
            GameObject* p = engine.CreateGameObject("SpawnPoint" + std::to_string(i));
            p->transform().SetParent(&points->transform());
            p->transform().setPosition(spawnPoints[i]);
        }
        scheduler = engine.CreateGameObject("AI_InitStuffRoutine")->AddComponent<InitStuffRoutineStorymodeOnly>();
    }
    // The loading scene name is static, so a value set by one test would otherwise reach the next
    // one.
    void TearDown() override { LoadingScene::LoadingSceneName.clear(); }

    // Registers the NPC with the scheduler by appending it to respawns, so the order of calls is
    // the order of the list. The scene argument decides its treatment: this scene's name brings it
    // in, another scene's name keeps it away, and "SPAWN" holds it back for the clock.
    GameObject* npc(const std::string& name, const std::string& scene, const Vector3& at) {
        NpcParts n = MakeNpc(engine, name, at, false);
        n.ai->LAST_ACTIVE_SCENE = scene;
        scheduler->respawns.emplace_back(n.root);
        return n.root;
    }
    GameObject* chair(const std::string& name, const Vector3& at) {
        GameObject* c = engine.CreateGameObject(name);
        c->setTag("SchoolChair");
        c->transform().setPosition(at);
        return c;
    }
    // Dereferences without a check, so the object must still have its ThirdPersonCharacter.
    static ThirdPersonCharacter& motor(GameObject* o) { return *o->GetComponent<ThirdPersonCharacter>(); }
    static bool agentOn(GameObject* o) { return o->GetComponent<NavMeshAgent>()->enabled(); }
    // Accepts whichever of the points was used, within a millimetre-sized tolerance of 0.001
    // units.
    bool atASpawnPoint(GameObject* o) const {
        for (const Vector3& p : spawnPoints)
            if (glm::distance(o->transform().position(), p) < 1e-3f) return true;
        return false;
    }
};

}  // namespace

TEST_F(School, RefreshBringsInWhoBelongsHereAndLeavesTheRestAway) {
    // Her stored scene is not this one; only the isFollwoing flag set below brings her in.
    GameObject* follower = npc("Follower", "SceneKirelsHome", Vector3(-30, 0, 0));
    GameObject* standing = npc("Standing", kSchool, Vector3(5, 0, 5));
    GameObject* seated = npc("Seated", kSchool, Vector3(8, 0, 8));
    GameObject* elsewhere = npc("Elsewhere", "SceneKirelsHome", Vector3(9, 0, 9));
    GameObject* unplaced = npc("Unplaced", "", Vector3(10, 0, 10));
    GameObject* late = npc("Mira Solk", "SPAWN", Vector3(11, 0, 11));
    // This chair is 0.2 from the seated NPC, while the next one has the same name and tag but
    // stands about 31 units away from her.
    GameObject* taken = chair("chair", Vector3(8, 0, 8.2));
    chair("chair", Vector3(30, 0, 30));
    engine.Frame();
    motor(follower).aiVariables.isFollwoing = true;
    motor(seated).m_SitPose1 = true;
    player->transform().setPosition(Vector3(2, 0, 3));

    scheduler->refreshMe();
    // At once: every agent off, the follower 0.6 ahead of the player.
    for (GameObject* o : {follower, standing, seated}) EXPECT_FALSE(agentOn(o)) << o->name();
    EXPECT_NEAR(glm::distance(follower->transform().position(), Vector3(2, 0, 3.6f)), 0.0f, 1e-4f);
    EXPECT_TRUE(elsewhere->activeSelf());  // nothing is switched before the activation step

    // The work after refreshMe() comes in two delayed steps: activation is done by 0.35 s, and the
    // chair is claimed between then and 0.55 s. Both windows are checked, so changing either delay
    // can fail this test.
    engine.RunSeconds(0.35);
    EXPECT_TRUE(follower->activeSelf());
    EXPECT_TRUE(agentOn(follower));
    EXPECT_EQ(follower->GetComponent<AI>()->LAST_ACTIVE_SCENE, kSchool);  // she travels with the player
    EXPECT_TRUE(standing->activeSelf());
    EXPECT_TRUE(agentOn(standing));
    EXPECT_TRUE(atASpawnPoint(standing));
    EXPECT_TRUE(seated->activeSelf());
    // Unlike the standing NPC, a seated one keeps its agent off after activation.
    EXPECT_FALSE(agentOn(seated));
    EXPECT_NEAR(glm::distance(seated->transform().position(), Vector3(8, 0, 8)), 0.0f, 1e-4f);  // keeps her place
    for (GameObject* o : {elsewhere, unplaced, late}) EXPECT_FALSE(o->activeSelf()) << o->name();
    EXPECT_TRUE(taken->CompareTag("SchoolChair"));  // the chair step comes later
    const auto& log = Log::Captured();
    EXPECT_NE(std::find(log.begin(), log.end(), "WaitToActivateNavMeshAgent"), log.end());

    engine.RunSeconds(0.2);
    // Claiming a chair changes both its name and its tag, so it no longer answers to a search for
    // SchoolChair.
    EXPECT_EQ(taken->name(), "untaggedSeated");
    EXPECT_TRUE(taken->CompareTag("Untagged"));
}

TEST_F(School, ASeatedNpcWithoutItsBodyIsStillMadeActive) {
    GameObject* dead = npc("Dead", kSchool, Vector3(5, 0, 5));
    engine.Frame();
    // The sitting flags live on this component, so without it the scheduler cannot read a pose.
    // The AI component stays, and its scene still matches the school. The frame after this lets
    // the removal finish before refreshMe() runs.
    engine.Destroy(dead->GetComponent<ThirdPersonCharacter>());
    engine.Frame();
    scheduler->refreshMe();
    // 0.6 s covers both the activation and the chair step.
    engine.RunSeconds(0.6);
    EXPECT_TRUE(dead->activeSelf());
    EXPECT_NEAR(glm::distance(dead->transform().position(), Vector3(5, 0, 5)), 0.0f, 1e-4f);  // never moved
}

TEST_F(School, LateNpcsArriveOneAGameMinuteNearTheFirstSpawnPoint) {
    GameObject* a = npc("Mira Solk", "SPAWN", Vector3(40, 0, 40));
    GameObject* b = npc("Oda Kestrel", "SPAWN", Vector3(41, 0, 40));
    engine.Frame();
    scheduler->refreshMe();
    engine.RunSeconds(0.6);
    ASSERT_FALSE(a->activeSelf());
    ASSERT_FALSE(b->activeSelf());

    // The clock's first tick is at 2 s; the minute turns on the tenth tick (11 s).
    engine.RunSeconds(10.0);
    EXPECT_FALSE(a->activeSelf());
    engine.RunSeconds(1.0);
    ASSERT_TRUE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    // The school's name replaces "SPAWN", so she now counts as an NPC of this scene and is no
    // longer waiting to arrive.
    EXPECT_EQ(a->GetComponent<AI>()->LAST_ACTIVE_SCENE, kSchool);
    EXPECT_TRUE(agentOn(a));
    // With the first point at (20, 0, 0), she may stand anywhere from x 20 to 23 and z 0 to 3.
    const Vector3 p = a->transform().position() - spawnPoints[0];  // within 0..3 forward (+Z) and right (+X)
    EXPECT_GE(p.x, 0.0f);
    EXPECT_LE(p.x, 3.0f);
    EXPECT_GE(p.z, 0.0f);
    EXPECT_LE(p.z, 3.0f);
    // The next minute turns at 21 s, and this reaches about 21.6 s. One arrival a minute means b
    // comes only now.
    engine.RunSeconds(10.0);
    EXPECT_TRUE(b->activeSelf());

    // Outside the story-mode scenes nobody arrives.
    GameObject* c = npc("Tessa Quill", "SPAWN", Vector3(42, 0, 40));
    // She was added after refreshMe() ran, so the test puts her in the inactive state that the
    // refresh gives late NPCs.
    c->SetActive(false);
    LoadingScene::LoadingSceneName = "SceneKirelsHome";
    // Twenty seconds take in two more turns of the minute, at 31 s and 41 s, either of which would
    // have brought her in at school.
    engine.RunSeconds(20.0);
    EXPECT_FALSE(c->activeSelf());
}

TEST_F(School, TheCatComesToThePlayer) {
    // The cat is a plain object that is not passed to the routine, so its name has to stay as it
    // is here.
    GameObject* cat = engine.CreateGameObject("CuCat");
    cat->transform().setPosition(Vector3(9, 0, 9));
    player->transform().setPosition(Vector3(1, 0, 1));
    engine.CreateGameObject("InitStuffRoutine")->AddComponent<InitStuffRoutine>();
    engine.Frame();
    // The cat ends 0.2 in front of the player along +Z: from (1, 0, 1) to (1, 0, 1.2).
    EXPECT_NEAR(glm::distance(cat->transform().position(), Vector3(1, 0, 1.2f)), 0.0f, 1e-4f);
}

TEST(OnlyKeepOneInstance, ANewVisitKeepsItsFirstCopyOnceTheOldSetIsGone) {
    S::STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE = false;
    Engine engine;
    GameObject* first = engine.CreateGameObject("MyPrefab_All_AI_Characters");
    first->AddComponent<OnlyKeepOneInstance>();
    engine.Frame();
    engine.Destroy(first);  // the scene is left
    engine.Frame();
    // Destroying the kept copy has to clear the flag. If it stayed true, the second container
    // would be taken for a duplicate and removed, leaving the new visit with none.
    EXPECT_FALSE(S::STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE);
    GameObject* second = engine.CreateGameObject("MyPrefab_All_AI_Characters");
    second->AddComponent<OnlyKeepOneInstance>();
    engine.Frame();
    engine.Frame();
    EXPECT_EQ(engine.FindObjectsOfType<OnlyKeepOneInstance>(true).size(), 1u);
    EXPECT_TRUE(S::STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE);
    S::STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE = false;
}

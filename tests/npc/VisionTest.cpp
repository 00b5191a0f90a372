// The vision cube: its frame rhythm, the 15-unit gate, the ray length, cover
// between soldier and player, the alarm's effects once, and the cases where a
// cube never alarms (outside the Mercenaries maps, silenced by a stealth kill).
#include <gtest/gtest.h>

#include "NpcTestSupport.h"
#include "common/AllStaticMemberVariable.h"
#include "npc/AICharacterControl.h"
#include "npc/RaycastCube.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

using namespace vex;
using namespace testing_npc;
using S = AllStaticMemberVariable;

namespace {
struct Watch : ::testing::Test {
    Engine engine;
    NpcParts npc;
    RaycastCube* eyes = nullptr;
    void SetUp() override {
        ResetStatics(S::SCENE_NAME_MERCENARIES);
        npc = MakeNpc(engine, "Schoolgirl_12_AI");
        eyes = npc.cube->GetComponent<RaycastCube>();
        eyes->alert = AudioClipRef("alert");
    }
    // The player straight ahead of the cube (the eye points look along +Z from its centre).
    GameObject* playerAhead(float distance) {
        return MakePlayer(engine, npc.cube->transform().position() + Vector3(0, 0, distance));
    }
};
}  // namespace

TEST_F(Watch, AVolleyOnEveryFourthWorkingFrame) {
    playerAhead(30.0f);  // out of the gate: the counter keeps running
    eyes->distanceRaycast = 40;
    engine.RunFrames(6);
    EXPECT_EQ(eyes->rayCastThree, 3);  // frames 1, 3, 5 worked
    engine.RunFrames(1);
    EXPECT_EQ(eyes->rayCastThree, 4);
    EXPECT_EQ(eyes->volleys(), 0);
    // Once past four the distance is tested on every working frame.
    engine.Find("Player")->transform().setPosition(npc.cube->transform().position() + Vector3(3, 0, 0));
    engine.RunFrames(1);  // frame 8 does not work
    EXPECT_EQ(eyes->volleys(), 0);
    engine.RunFrames(1);
    EXPECT_EQ(eyes->volleys(), 1);
    EXPECT_EQ(eyes->rayCastThree, 0);
    engine.RunFrames(7);
    EXPECT_EQ(eyes->volleys(), 1);
    engine.RunFrames(1);
    EXPECT_EQ(eyes->volleys(), 2);
    EXPECT_EQ(eyes->lastVolley().size(), 7u);  // the player is beside the fan: every eye misses
    EXPECT_FALSE(eyes->playedAlert);
}

TEST_F(Watch, GateAndRayLengthDecideWhetherThePlayerIsSeen) {
    struct Case {
        float distance;
        int ray;
        bool seen;
    };
    // The gate is on the distance between the cube and the player's position; the ray
    // meets her capsule 0.2 before it.
    const Case cases[] = {
        {15.0f, 20, true}, {15.01f, 20, false}, {14.5f, 14, false}, {13.9f, 14, true}, {14.19f, 14, true},
    };
    for (const Case& c : cases) {
        Engine world;
        NpcParts n = MakeNpc(world, "Schoolgirl_12_AI");
        auto* cube = n.cube->GetComponent<RaycastCube>();
        cube->distanceRaycast = c.ray;
        MakePlayer(world, n.cube->transform().position() + Vector3(0, 0, c.distance));
        world.RunFrames(16);
        EXPECT_EQ(cube->playedAlert, c.seen) << "distance " << c.distance << " ray " << c.ray;
        EXPECT_EQ(n.ai->aiHasSeenKirel, c.seen) << c.distance;
    }
}

TEST_F(Watch, CoverBetweenSoldierAndPlayerBlocksTheAlarm) {
    playerAhead(8.0f);
    GameObject* wall = engine.CreateGameObject("CoverWall");
    wall->transform().setPosition(npc.cube->transform().position() + Vector3(0, 0, 4));
    wall->AddComponent<BoxCollider>()->size = Vector3(4, 4, 0.5f);
    engine.RunFrames(40);
    EXPECT_GT(eyes->volleys(), 3);
    EXPECT_FALSE(eyes->playedAlert);
    ASSERT_FALSE(eyes->lastVolley().empty());
    EXPECT_NEAR(eyes->lastVolley()[0].to.z, wall->transform().position().z - 0.25f, 1e-3f);
    EXPECT_EQ(eyes->debugVolley(),
              "alarmed=0 volleys=" + std::to_string(eyes->volleys()) + " rays=7 player=0 blocked=7 plans=0 replans=0");
    // The debug view keeps the blocked rays drawn between volleys.
    int blockedLines = 0;
    for (const DebugLine& line : engine.system<PhysicsWorld>().debugLines())
        blockedLines += line.kind == DebugLine::Kind::RayHit && line.color.g > 0.5f && line.color.r > 0.9f ? 1 : 0;
    EXPECT_GE(blockedLines, 7);
    // Take the cover away: the next volley sees her.
    engine.Destroy(wall);
    engine.RunFrames(9);
    EXPECT_TRUE(eyes->playedAlert);
}

TEST_F(Watch, TheAlarmShowsShoutsChasesAndFailsTheTreasureOnce) {
    GameObject* player = playerAhead(5.0f);
    engine.RunFrames(7);
    ASSERT_TRUE(eyes->playedAlert);
    EXPECT_TRUE(npc.alertIcon->activeSelf());
    EXPECT_EQ(Plays(engine, "alert"), 1);
    EXPECT_EQ(npc.root->GetComponent<AICharacterControl>()->target.get(), player);
    EXPECT_FLOAT_EQ(npc.root->GetComponent<NavMeshAgent>()->speed, 4.3f);
    EXPECT_TRUE(npc.ai->aiHasSeenKirel);
    EXPECT_EQ(S::treasureState, "failed");
    // The shout comes 0.7 s later, one of the two intruder lines.
    eyes->alertIntruder = AudioClipRef("alert_intruder");
    eyes->alertIntruder2 = AudioClipRef("alert_intruder2");
    engine.RunSeconds(1.0);
    EXPECT_EQ(Plays(engine, "alert_intruder") + Plays(engine, "alert_intruder2"), 1);
    // An alarmed cube does nothing more.
    const long volleys = eyes->volleys();
    eyes->doAlert();
    engine.RunFrames(30);
    EXPECT_EQ(eyes->volleys(), volleys);
    EXPECT_EQ(Plays(engine, "alert"), 1);
}

TEST_F(Watch, AnAlarmAfterTheTreasureWasOpenedLeavesItDone) {
    S::treasureState = "done";
    playerAhead(5.0f);
    engine.RunFrames(7);
    ASSERT_TRUE(eyes->playedAlert);
    EXPECT_EQ(S::treasureState, "done");
}

TEST_F(Watch, NeverAlarmsOutsideTheMapsOrAfterAStealthKill) {
    playerAhead(5.0f);
    for (const std::string& scene : {S::SCENE_NAME_KIRELSHOME, S::SCENE_NAME_STORY_MODE}) {
        ResetStatics(scene);
        engine.RunFrames(30);
        EXPECT_FALSE(eyes->playedAlert) << scene;
        EXPECT_EQ(eyes->volleys(), 0) << scene;
    }
    ResetStatics(S::SCENE_NAME_MERCENARIES_MAP_3);
    npc.ai->doStealthKill1_B();
    engine.RunFrames(30);
    EXPECT_TRUE(eyes->playedAlert);  // silenced, without any of the alarm's effects
    EXPECT_FALSE(npc.alertIcon->activeSelf());
    EXPECT_FALSE(npc.ai->aiHasSeenKirel);
    EXPECT_EQ(S::treasureState, "to-do");
    EXPECT_EQ(Plays(engine, "alert"), 0);
}

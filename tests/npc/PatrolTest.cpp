// The patrol rhythm with its X markers, the nearest-enemy hint, and the
// arrest and bark volumes.
#include <gtest/gtest.h>

#include <set>

#include "NpcTestSupport.h"
#include "common/AllStaticMemberVariable.h"
#include "npc/AICharacterControl.h"
#include "npc/AIMovement.h"
#include "npc/NpcTriggers.h"
#include "platform/conversation/IdleBarks.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Widgets.h"
#include "player/ThirdPersonCharacter.h"

using namespace vex;
using namespace testing_npc;
using S = AllStaticMemberVariable;

namespace {
// Twelve bare soldiers with a route each, without the body and skeleton of MakeNpc, since the
// patrol needs only the agent and its movement control.
struct Patrol : ::testing::Test {
    Engine engine;
    AIMovement* movement = nullptr;
    std::vector<GameObject*> routes;
    std::vector<AI*> soldiers;
    Text* hint = nullptr;

    void SetUp() override {
        ResetStatics(S::SCENE_NAME_MERCENARIES);
        hint = engine.CreateGameObject("closestNPCS")->AddComponent<Text>();
        MakePlayer(engine, Vector3(0.0f));
        movement = engine.CreateGameObject("AIMovement")->AddComponent<AIMovement>();
        for (int i = 0; i < 12; ++i) {
            GameObject* npc = engine.CreateGameObject("Soldier" + std::to_string(i));
            npc->setTag("Respawn");
            // They stand at x = 3 to 14 with the player at the origin, so soldier 0 is the nearest
            // at 3 units and soldier 1 follows at 4.
            npc->transform().setPosition(Vector3(static_cast<float>(i + 3), 0, 0));
            npc->AddComponent<AICharacterControl>();
            soldiers.push_back(npc->AddComponent<AI>());
            GameObject* route = engine.CreateGameObject("Route" + std::to_string(i));
            // The X at the end of a name marks the current waypoint, so each route starts on its
            // middle one.
            for (const char* w : {"A", "BX", "C"}) engine.CreateGameObject(w, &route->transform());
            routes.push_back(route);
            // The two lists belong together by index: entry i of the second is the route of
            // soldier i. They must grow in step.
            movement->arArrays.emplace_back(npc);
            movement->arArraysCheckPoint.emplace_back(route);
        }
    }
    // Joins the waypoint names in child order, so a fresh route reads "A,BX,C" and a moved marker
    // changes the string.
    std::string names(int route) {
        std::string out;
        for (Transform* w : routes[static_cast<size_t>(route)]->transform().children())
            out += (out.empty() ? "" : ",") + w->gameObject().name();
        return out;
    }
    // The indices whose marker moved on the last tick.
    std::set<int> tick() {
        // The names are taken before and after the tick, and an index is reported when they
        // differ. A route that lost its marker stays the same and is not reported.
        std::vector<std::string> before;
        for (int i = 0; i < 12; ++i) before.push_back(names(i));
        movement->patrolTick();
        std::set<int> moved;
        for (int i = 0; i < 12; ++i)
            if (names(i) != before[static_cast<size_t>(i)]) moved.insert(i);
        return moved;
    }
};
}  // namespace

TEST_F(Patrol, TwelveSoldiersWalkOnInAStaggeredRhythm) {
    // The timer is raised before it is used, so the first entry belongs to value 1 and the last to
    // 0. In one cycle soldiers 9 and 10 walk on twice and the others once.
    const std::vector<std::set<int>> expected = {{1, 11}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {9}, {0, 10}};
    // The second round can match only if the timer returns to 0 after twelve ticks.
    for (int round = 0; round < 2; ++round)
        for (size_t t = 0; t < expected.size(); ++t)
            EXPECT_EQ(tick(), expected[t]) << "round " << round << " tick " << t + 1;
}

TEST_F(Patrol, TheMarkerWalksTheRouteAndWrapsToTheFirstWaypoint) {
    GameObject& route = *routes[0];
    // The marker passes on as the new name of the waypoint it leaves ("Dummy_") followed by X.
    EXPECT_EQ(AIMovement::AdvanceRoute(route)->name(), "Dummy_X");
    EXPECT_EQ(names(0), "A,Dummy_,Dummy_X");
    GameObject* first = AIMovement::AdvanceRoute(route);
    EXPECT_EQ(first, &route.transform().GetChild(0)->gameObject());
    EXPECT_EQ(names(0), "Dummy_X,Dummy_,Dummy_");
    AIMovement::AdvanceRoute(route);
    EXPECT_EQ(names(0), "Dummy_,Dummy_X,Dummy_");
    // The tick makes the new current waypoint the soldier's target.
    movement->synchronousTimer = -1;  // the next tick is 0: soldiers 0 and 10
    movement->patrolTick();
    // The three direct calls left the marker on index 1, so the tick moves it to index 2.
    EXPECT_EQ(soldiers[0]->GetComponent<AICharacterControl>()->target.get(),
              &route.transform().GetChild(2)->gameObject());
}

TEST_F(Patrol, WithoutAnXOrAfterAnAlarmTheSoldierStays) {
    // The first tick is due for soldiers 1 and 11 alone. One loses her marker and the other is
    // alarmed, so nothing at all may move.
    for (Transform* w : routes[1]->transform().children()) w->gameObject().setName("plain");
    soldiers[11]->aiHasSeenKirel = true;  // she chases instead
    EXPECT_EQ(tick(), std::set<int>{});
    EXPECT_EQ(soldiers[1]->GetComponent<AICharacterControl>()->target.get(), nullptr);
    EXPECT_EQ(soldiers[11]->GetComponent<AICharacterControl>()->target.get(), nullptr);
}

TEST_F(Patrol, TicksAfterFiveSecondsThenEveryTwo) {
    engine.RunSeconds(4.9);
    EXPECT_EQ(movement->synchronousTimer, 0);
    engine.RunSeconds(0.2);
    EXPECT_EQ(movement->synchronousTimer, 1);
    // The ticks fall at 5, 7 and 9 s. At 5.1 s one has passed, and at 9.1 s the timer stands at 3.
    engine.RunSeconds(4.0);
    EXPECT_EQ(movement->synchronousTimer, 3);
}

TEST_F(Patrol, TheHintCountsDownThenShowsTheNearest) {
    engine.Frame();  // started: the hint text and the player are looked up
    // The nearest enemy is shown from 10 remaining downwards, so 11 leaves 11 - 10 = 1 to go.
    S::getRemainingNumberOfNPCs = 11;
    movement->hintTick();
    EXPECT_EQ(hint->text, "1 Enemies left to see nearest enemy");
    S::getRemainingNumberOfNPCs = 10;
    movement->hintTick();  // nearest at 3 units: 9 / 3
    EXPECT_EQ(hint->text, "Nearest Enemey: 3.00m");
    soldiers[0]->iAmKnockedOut = true;  // the dead do not count: next at 4 units
    movement->hintTick();
    // The figure is the squared distance divided by 3, so 4 units give 16 / 3 = 5.33.
    EXPECT_EQ(hint->text, "Nearest Enemey: 5.33m");
    // An infinite distance must appear as the word Infinity, which the standard number formatting
    // would not produce.
    EXPECT_EQ(AIMovement::HintText(0, std::numeric_limits<float>::infinity()), "Nearest Enemey: Infinitym");
}

namespace {
// The tests call the trigger and the check directly, so no physics step decides when they happen.
struct Volumes : ::testing::Test {
    Engine engine;
    NpcParts npc;
    GameObject* player = nullptr;
    void SetUp() override {
        ResetStatics(S::SCENE_NAME_STORY_MODE);
        npc = MakeNpc(engine, "Juna Pell");
        player = MakePlayer(engine, Vector3(0, 0, 3));
    }
};
}  // namespace

TEST_F(Volumes, OnlyADeadBodyCanBeDraggedFromItsArrestVolume) {
    auto* arrest = engine.CreateGameObject("CubeArrestTrigger")->AddComponent<ArrestTrigger>();
    // Despite its name, the field holds the NPC whose body can be dragged.
    arrest->parentPlayer = npc.root;
    auto* playerCollider = player->GetComponent<Collider>();
    arrest->OnTriggerEnter(*playerCollider);
    EXPECT_FALSE(S::canDrag);  // alive
    npc.ai->iAmKnockedOut = true;
    // The state is looked at on entry, so the player has to enter again after the death.
    arrest->OnTriggerEnter(*playerCollider);
    EXPECT_TRUE(S::canDrag);
    auto* other = engine.CreateGameObject("Cat")->AddComponent<BoxCollider>();
    arrest->OnTriggerExit(*other);
    EXPECT_TRUE(S::canDrag);  // only the player counts
    arrest->OnTriggerExit(*playerCollider);
    EXPECT_FALSE(S::canDrag);
}

TEST_F(Volumes, BarksOnlyWithinSixUnitsOfTheLivingNpc) {
    auto* barks = npc.root->AddComponent<IdleBarks>();
    auto* check = npc.root->AddComponent<TriggerBarking>();
    // Here before is the state of the barks ahead of the check, and after is the one expected from
    // it.
    struct Case {
        float distance;
        bool dead, canBark, before, after;
    };
    // The limit is strict: 5.9 switches the barks on and 6.0 switches them off. Out of range they
    // go off even for the dead. Within range a dead NPC keeps the state it had, which is why that
    // case appears with both starting values.
    const Case cases[] = {
        {6.0f, false, true, true, false}, {5.9f, false, true, false, true},   {5.9f, true, true, false, false},
        {5.9f, true, true, true, true},   {5.9f, false, false, false, false}, {7.0f, true, true, true, false},
    };
    for (const Case& c : cases) {
        player->transform().setPosition(npc.root->transform().position() + Vector3(0, 0, c.distance));
        npc.ai->iAmKnockedOut = c.dead;
        npc.root->GetComponent<ThirdPersonCharacter>()->aiVariables.canBark = c.canBark;
        // Set anew for each row, because the check may leave the state alone and the previous
        // result would show through.
        barks->setEnabled(c.before);
        check->checkNow();
        EXPECT_EQ(barks->enabled(), c.after) << c.distance << " dead " << c.dead << " canBark " << c.canBark;
    }
    // The routine checks every 3.75 s.
    player->transform().setPosition(Vector3(0, 0, 2));
    // The last row left her dead, which would keep the routine from switching the barks on.
    npc.ai->iAmKnockedOut = false;
    npc.root->GetComponent<ThirdPersonCharacter>()->aiVariables.canBark = true;
    barks->setEnabled(false);
    // No frame has run in this test so far, so the wait begins here, and 3.7 s and 3.8 s lie on
    // either side of the first check.
    engine.RunSeconds(3.7);
    EXPECT_FALSE(barks->enabled());
    engine.RunSeconds(0.1);
    EXPECT_TRUE(barks->enabled());
}

// The three maps as the player meets them: the start-up steps, the soldiers
// the level keeps, the chest draw, the counter label with the treasure goal,
// the tower's grading, the life running out, and the map check's log lines.
#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "MercenariesFixture.h"
#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "dialogue/DialogueReader.h"
#include "flow/CameraManagerStoryMode.h"
#include "flow/InitStuffForChallenge.h"
#include "flow/MercenariesDestroyRandom.h"
#include "flow/TriggerMercenariesEndingMission1.h"
#include "npc/AI.h"
#include "npc/AIMovement.h"
#include "npc/RaycastCube.h"
#include "platform/audio/AudioSource.h"
#include "platform/conversation/ConversationEngine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/dialogue/Alerts.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/render/Renderables.h"
#include "platform/ui/Widgets.h"
#include "player/ThirdPersonCharacter.h"
#include "player/UIOptions.h"
#include "save/SaveFileStore.h"
#include "state/SaveGame.h"

namespace vex::test {
namespace {

using S = AllStaticMemberVariable;

// One row per mercenaries map, shared by the tests that walk through all three. The yaw is in
// degrees about the vertical axis. mapNumber counts from 1: it goes into the badge key as it is,
// and minus 1 it picks the map's entry from the arrays of saved records.
struct MapCase {
    const char* scene;
    Vector3 start;
    float yaw;
    int mapNumber;
};
// The tower test picks rows by index, so the order has to stay map 1, 2, 3, with mapNumber equal
// to index plus one.
const MapCase kMaps[] = {
    {"SceneKirelsMercenaries", {11.399f, 3.122003f, 41.0f}, 180.0f, 1},
    {"SceneKirelsMercenaries_Map_2", {-14.95f, 3.187f, 44.52f}, 180.0f, 2},
    {"SceneKirelsMercenaries_Map_3", {-41.036f, 2.134f, 33.676f}, 0.0f, 3},
};

// Looks the three chests up by name, so a chest that has been destroyed drops out of the count.
// The spelling has to match the objects in the scene.
int ChestsLeft(Engine& engine) {
    int n = 0;
    for (const char* c : {"Treassure1", "Treassure2", "Treassure3"}) n += engine.Find(c) ? 1 : 0;
    return n;
}

// Soldiers are told apart by their tag alone, so anything else on a map tagged "Respawn" would be
// counted as a soldier too.
int SoldiersLeft(Engine& engine) { return static_cast<int>(engine.FindGameObjectsWithTag("Respawn").size()); }

// Reaches the bar image by position, as the first child of the first child, so the order of the
// objects under "LifeOfChallengeOnly" matters. The fill is a fraction: a saved maximum life of 80
// shows as 0.8.
float LifeFill(Engine& engine) {
    return engine.Find("LifeOfChallengeOnly")
        ->transform()
        .GetChild(0)
        ->GetChild(0)
        ->gameObject()
        .GetComponent<Image>()
        ->fillAmount;
}

// Reads the label through the reference SaveGame holds, so this is the text the game itself writes
// and not one put together by the test.
std::string Label(Engine& engine) { return FindComponent<SaveGame>(engine, "SaveGame")->remainingNumberOfNPCS->text; }

// Opens each map at level 10 with known values in the save. The level gives 10 + 21 = 31 soldiers,
// and as the list has 51 entries, 20 of them must go. The three saved arrows have to come back as
// 25, which shows that the start-up writes to the save as well as reading from it.
TEST_F(MercenariesTest, EachMapStartsTheRunAndHerAtItsStartPoint) {
    for (const MapCase& m : kMaps) {
        SCOPED_TRACE(m.scene);
        WriteSave([](JSON& d) {
            d.jsonKirelOrvoStats.kirelsMaxLife = 80;
            d.jsonKirelOrvoStats.kirelsDamageMax = 12;
            d.jsonPossession.kirelsArrows = 3;
        });
        OpenMap(m.scene, 10);
        GameObject* player = Find("Player");
        ASSERT_NE(player, nullptr);
        const Vector3 p = player->transform().position();
        EXPECT_NEAR(p.x, m.start.x, 0.3f);
        EXPECT_NEAR(p.z, m.start.z, 0.3f);
        EXPECT_NEAR(p.y, m.start.y, 0.25f);  // she lands on the map's floor, not in a pit
        const Vector3 fwd = player->transform().forward();
        // A turn by yaw about the vertical axis points her along (sin yaw, cos yaw) in x and z.
        // Both yaws in the table, 0 and 180, have a sine of 0, so x is compared with a plain 0
        // while z must be 1 or -1. A map starting at another yaw would need the sine here.
        EXPECT_NEAR(fwd.x, 0.0f, 0.03f);
        EXPECT_NEAR(fwd.z, std::cos(glm::radians(m.yaw)), 0.03f);
        EXPECT_LT(glm::length(Find("CuCat")->transform().position() - p), 1.0f);

        // The saved maximum life and damage must arrive in the static run values unchanged.
        EXPECT_EQ(S::mercenaries_stats_new_life, 80);
        EXPECT_EQ(S::mercenaries_stats_new_damage, 12);
        EXPECT_TRUE(Logged("Damage 12"));
        EXPECT_FLOAT_EQ(LifeFill(*engine), 0.8f);
        EXPECT_EQ(S::treasureState, "to-do");
        EXPECT_EQ(S::getRemainingNumberOfHealth, 2);
        EXPECT_EQ(S::getRemainingNumberOfNPCs, 31);
        EXPECT_EQ(Label(*engine), "# 31 Remaining   Open Treasure without alert: to-do");
        EXPECT_EQ(S::bulletsSniperRifleLeft, 15);
        EXPECT_EQ(Find("TextBulletsLeft")->GetComponent<Text>()->text, "15");
        EXPECT_EQ(SavedDocument().jsonPossession.kirelsArrows, 25);
        EXPECT_EQ(engine->system<ConversationEngine>().GetQuestState("MERCENARIES SURVIVAL"), "active");
        EXPECT_EQ(ChestsLeft(*engine), 1);
        EXPECT_EQ(SoldiersLeft(*engine), 31);  // entries 1..20 of the list are gone
        // The flight opens the map; skipping it gives the play camera back.
        EXPECT_EQ(Camera::Main(*engine)->gameObject().name(), "FlightCamera");
        Find("ButtonSkipFlight")->GetComponent<Button>()->Press();
        engine->RunFrames(1);
        // The play camera is looked up below its rig and compared by pointer, so another camera
        // that happened to carry the same name would not pass.
        EXPECT_EQ(Camera::Main(*engine),
                  Find("FINAL_Camera")->transform().Find("MainCamera")->gameObject().GetComponent<Camera>());
        // The nearest-enemy hint beside the counter, 3 s in.
        engine->RunSeconds(3.1);
        EXPECT_EQ(Find("closestNPCS")->GetComponent<Text>()->text, "21 Enemies left to see nearest enemy");
        // A complete map: the start-up's check reported nothing missing.
        EXPECT_FALSE(Logged("Mercenaries map ")) << Log::Captured().back();
        EXPECT_TRUE(engine->system<NavMesh>().built());
    }
}

// She runs on the stick (the HUD's own stick hidden, as when a map is opened directly).
TEST_F(MercenariesTest, SheRunsWhereTheStickPointsOnEveryMap) {
    for (const MapCase& m : kMaps) {
        SCOPED_TRACE(m.scene);
        OpenMap(m.scene, 1);
        Find("ButtonSkipFlight")->GetComponent<Button>()->Press();
        engine->RunSeconds(0.5);
        GameObject* player = Find("Player");
        const Vector3 from = player->transform().position();
        Input& input = engine->system<Input>();
        // Towards the camera's right: open ground round every start point.
        input.SetStickOverride("Movement", Vector2(1, 0));
        // Her steps, the soldiers' and the cat's find what they need without searching the scene.
        const uint64_t searches = engine->sceneSearchCount();
        // The test looks nothing up itself between the two readings of the search counter, which
        // is why the player and the input were fetched beforehand. Any difference therefore comes
        // from the frames being run.
        engine->RunSeconds(1.5);
        EXPECT_EQ(engine->sceneSearchCount(), searches) << "a frame searched the whole scene";
        input.ClearStickOverride("Movement");
        // Multiplying by (1, 0, 1) drops the height, so a fall does not count as running. Three
        // metres in 1.5 s means an average of more than 2 m/s. The next check separately makes
        // sure that she has not sunk more than 0.3 m.
        EXPECT_GT(glm::length((player->transform().position() - from) * Vector3(1, 0, 1)), 3.0f);
        EXPECT_GT(player->transform().position().y, from.y - 0.3f);
    }
}

// A level keeps level + 21 soldiers by removing list entries 1 to 30 - level; entry 0 stays at
// each level. Level 1 removes 1..29 and leaves 22 of 51, level 29 removes entry 1 alone and leaves
// 50, and level 30 removes nothing. The kept and gone indices sit on both sides of these borders.
TEST_F(MercenariesTest, TheLevelKeepsItsNumberOfSoldiersFromTheListsFront) {
    struct Case {
        int level;
        int soldiers;
        std::vector<int> gone;  // list entries removed
        std::vector<int> kept;
    };
    const Case cases[] = {
        {1, 22, {1, 15, 29}, {0, 30, 50}},
        {2, 23, {1, 28}, {0, 29, 30}},
        {29, 50, {1}, {0, 2, 50}},
        {30, 51, {}, {0, 1, 29, 30, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        OpenMap("SceneKirelsMercenaries_Map_2", c.level);
        auto* movement = FindComponent<AIMovement>(*engine, "AIMovement");
        ASSERT_NE(movement, nullptr);
        // Removal has already happened here, yet the list must still hold 51 slots: a destroyed
        // soldier leaves an empty slot and the later entries do not move up. The index checks
        // below rely on that.
        ASSERT_EQ(movement->arArrays.size(), 51u);
        EXPECT_EQ(SoldiersLeft(*engine), c.soldiers);
        EXPECT_EQ(S::getRemainingNumberOfNPCs, c.level + 21);
        for (int i : c.gone) EXPECT_EQ(movement->arArrays[i].get(), nullptr) << i;
        for (int i : c.kept) EXPECT_NE(movement->arArrays[i].get(), nullptr) << i;
    }
}

// Repeats the draw for seeds 0 to 999 in one bare engine, with fresh chests in each round. Fixed
// seeds give the same counts on each run, so the shares can be checked without the test failing by
// chance.
TEST_F(MercenariesTest, TheChestDrawKeepsOneChestTheThirdOneInFive) {
    Engine e;
    std::map<int, int> kept;
    for (int seed = 0; seed < 1000; ++seed) {
        for (const char* c : {"Treassure1", "Treassure2", "Treassure3"}) e.CreateGameObject(c);
        Random::InitState(seed);
        const int chest = InitStuffForChallenge::ChooseTreasureChest(e);
        // The draw removes the two other chests, and a frame has to pass before they are counted.
        // The survivor goes the same way at the end of the round, so that the next round starts
        // with its own three chests and no leftovers.
        e.Frame();
        ASSERT_EQ(ChestsLeft(e), 1) << seed;
        ASSERT_NE(e.Find("Treassure" + std::to_string(chest)), nullptr) << seed;
        ++kept[chest];
        e.Destroy(e.Find("Treassure" + std::to_string(chest)));
        e.Frame();
    }
    // The margin of 0.05 is 50 draws out of 1000. That is about three standard deviations for a
    // share of 0.4, yet narrow enough to tell 0.4, 0.4 and 0.2 from an even split into thirds.
    EXPECT_NEAR(kept[1] / 1000.0, 0.4, 0.05);
    EXPECT_NEAR(kept[2] / 1000.0, 0.4, 0.05);
    EXPECT_NEAR(kept[3] / 1000.0, 0.2, 0.05);
}

// Removal by name depends on the level: LevelProfessional goes below 10, LevelKiller below 19 and
// LevelAssassin below 28. The cases take the last level before each border and the first one after
// it. A name without a level rule, such as "Crates", is not removed this way.
TEST_F(MercenariesTest, OptionalContentGoesByLevelAndByHalfTheDraws) {
    struct Case {
        int level;
        bool professional, killer, assassin;  // removed by name
    };
    for (const Case& c : {Case{1, true, true, true}, Case{9, true, true, true}, Case{10, false, true, true},
                          Case{18, false, true, true}, Case{19, false, false, true}, Case{27, false, false, true},
                          Case{28, false, false, false}, Case{30, false, false, false}}) {
        EXPECT_EQ(MercenariesDestroyRandom::RemovedByName("LevelProfessional", c.level), c.professional) << c.level;
        EXPECT_EQ(MercenariesDestroyRandom::RemovedByName("LevelKiller", c.level), c.killer) << c.level;
        EXPECT_EQ(MercenariesDestroyRandom::RemovedByName("LevelAssassin", c.level), c.assassin) << c.level;
        EXPECT_FALSE(MercenariesDestroyRandom::RemovedByName("Crates", c.level));
    }
    // On the map: below level 10 no optional content at all; at level 30 some of each kind, thinned.
    OpenMap("SceneKirelsMercenaries", 5);
    for (const char* name : {"LevelProfessional", "LevelKiller", "LevelAssassin"})
        EXPECT_EQ(Find(name), nullptr) << name;
    // Counts the optional groups that survive four openings at level 30. The map is taken to have
    // six of them, which makes 24 in all. The sum must lie between 1 and 23, so the draw has to
    // have kept at least one group and removed at least one.
    int groups = 0, kept = 0;
    for (int run = 0; run < 4; ++run) {
        Random::InitState(run);
        OpenMap("SceneKirelsMercenaries", 30);
        for (auto* o : engine->FindObjectsOfType<MercenariesDestroyRandom>()) {
            (void)o;
            ++kept;
        }
        groups += 6;
    }
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, groups);
}

// The treasure state is settled by whichever comes first. An alarm before the chest makes it
// "failed", and opening the chest afterwards does not mend that; once it is "done", a later alarm
// leaves it alone. Level 1 starts with 22 soldiers, so the label reads 21 after one kill.
TEST_F(MercenariesTest, TheCounterLabelFollowsKillsTheChestAndAlarms) {
    WriteSave([](JSON& d) { d.jsonPossession.kirelsBobbyPins = 3; });
    struct Case {
        const char* what;
        bool alarmFirst;
        const char* after;
    };
    for (const Case& c : {Case{"chest, then alarm", false, "done"}, Case{"alarm, then chest", true, "failed"}}) {
        SCOPED_TRACE(c.what);
        OpenMap("SceneKirelsMercenaries_Map_3", 1);
        // A kill: the counter falls by one and the label follows.
        S::getRemainingNumberOfNPCs -= 1;
        engine->RunFrames(1);
        EXPECT_EQ(Label(*engine), "# 21 Remaining   Open Treasure without alert: to-do");
        // Raises the alarm directly on the soldier's RaycastCube, found on the second child,
        // without having to stage a sighting. Entry 0 is used because it is the one soldier left
        // at each level; level 1 empties entries 1 to 29.
        auto alarm = [&] {
            // The vision alarm of the soldier at list entry 0.
            GameObject* soldier = FindComponent<AIMovement>(*engine, "AIMovement")->arArrays[0].get();
            soldier->transform().GetChild(1)->gameObject().GetComponent<RaycastCube>()->doAlert();
        };
        if (c.alarmFirst) alarm();
        // The chest of this run, opened through the interaction prompt's step with a bobby pin.
        GameObject* chest = nullptr;
        // The draw leaves a single chest whose number differs from run to run, so the first name
        // that still exists is the right one.
        for (const char* n : {"Treassure1", "Treassure2", "Treassure3"})
            if (!chest) chest = Find(n);
        ASSERT_NE(chest, nullptr);
        // The prompt step takes the object she is looking at, which is the lid and not the chest.
        // The lid's collider also serves below as the sign that the chest was opened.
        GameObject* lid = chest->transform().Find("Lid") ? &chest->transform().Find("Lid")->gameObject() : nullptr;
        ASSERT_NE(lid, nullptr);
        auto* prompts = FindComponent<DialogueReader>(*engine, "InteractionPrompts");
        ASSERT_NE(prompts, nullptr);
        prompts->doRoutineAllDoors(lid, true);
        if (!c.alarmFirst) alarm();
        engine->RunFrames(1);
        EXPECT_EQ(S::treasureState, c.after);
        EXPECT_EQ(Label(*engine), std::string("# 21 Remaining   Open Treasure without alert: ") + c.after);
        EXPECT_EQ(lid->GetComponent<BoxCollider>(), nullptr);  // opened
    }
}

TEST_F(MercenariesTest, TheTowerGradesTheRunOnceAndOpensTheGameOverScreen) {
    struct Case {
        const char* treasure;
        int remaining;
        const char* suffix;
        const char* alert;
    };
    // With the treasure done, zero or fewer remaining gives gold and more than zero gives silver.
    // Without it, exactly zero gives silver and any other count gives bronze. A negative count is
    // thus good enough for gold but does not earn silver without the treasure: ("to-do", -3) is
    // bronze while ("to-do", 0) is silver.
    const Case grades[] = {
        {"done", 0, "_GOLD", "Congratulations: You receive the GOLD BADGE"},
        {"done", -3, "_GOLD", "Congratulations: You receive the GOLD BADGE"},
        {"to-do", -3, "_BRONCE", "Congratulations: You receive the BRONCE BADGE"},
        {"failed", -1, "_BRONCE", "Congratulations: You receive the BRONCE BADGE"},
        {"to-do", 0, "_SILVER", "Congratulations: You receive the SILVER BADGE"},
        {"failed", 0, "_SILVER", "Congratulations: You receive the SILVER BADGE"},
        {"done", 7, "_SILVER", "Congratulations: You receive the SILVER BADGE"},
        {"to-do", 7, "_BRONCE", "Congratulations: You receive the BRONCE BADGE"},
        {"failed", 7, "_BRONCE", "Congratulations: You receive the BRONCE BADGE"},
    };
    for (const Case& c : grades) {
        EXPECT_EQ(TriggerMercenariesEndingMission1::Grade(c.treasure, c.remaining), c.suffix)
            << c.treasure << c.remaining;
        EXPECT_EQ(TriggerMercenariesEndingMission1::AlertFor(c.suffix), c.alert);
    }

    // On each map, by walking her into the goal volume of the tower.
    struct Run {
        const MapCase& map;
        int recordBefore;
        int level;
        int recordAfter;
    };
    // Finishing level n raises that map's record to n + 1 unless it is already higher. Level 1
    // with record 1 gives 2, level 5 with record 5 gives 6, and level 4 with record 9 would give
    // 5, so the 9 stays.
    for (const Run& r : {Run{kMaps[0], 1, 1, 2}, Run{kMaps[1], 9, 4, 9}, Run{kMaps[2], 5, 5, 6}}) {
        SCOPED_TRACE(r.map.scene);
        WriteSave([&](JSON& d) {
            // All three maps get the same record and the same date, so a result stored under the
            // wrong map shows up as a change in a field that should have kept its value.
            d.jsonChallenge.highestLevelReached = d.jsonChallenge.highestLevelReachedMap2 =
                d.jsonChallenge.highestLevelReachedMap3 = r.recordBefore;
            d.jsonChallenge.dateTimeOfHighscore = d.jsonChallenge.dateTimeOfHighscoreMap2 =
                d.jsonChallenge.dateTimeOfHighscoreMap3 = "01-01-2020 00:00:00";
        });
        OpenMap(r.map.scene, r.level);
        Find("ButtonSkipFlight")->GetComponent<Button>()->Press();
        S::treasureState = "done";
        // With the treasure done, three remaining soldiers make this a silver run. The alert and
        // the saved badge are checked against that below.
        S::getRemainingNumberOfNPCs = 3;
        GameObject* goal = Find("TowerGoal");
        ASSERT_NE(goal, nullptr);
        GameObject* player = Find("Player");
        // Each write is what a crash right after it would leave: record and badge go together.
        SaveFileStore::Flush();
        std::vector<JSON> written;
        // The callback is handed to the save writer and may run on another thread than the test,
        // so the list is filled under a lock.
        std::mutex writtenMutex;
        // Reads the file back from disk after each successful write and decodes it, which records
        // every state in which the game could have been interrupted. Failed writes and files that
        // do not decode are passed over.
        SaveWriter::Shared().setOnWritten([&](uint64_t, const std::string& error) {
            if (!error.empty()) return;
            DecodedSave w =
                SaveFileStore::Decode(Files::Read((DataDir() / "SaveGameVexmoor.json").string()).value_or(""));
            std::lock_guard lock(writtenMutex);
            if (w.doc) written.push_back(*w.doc);
        });
        player->transform().setPosition(goal->transform().position() - Vector3(0, 0.9f, 0));
        engine->RunSeconds(0.5);
        SaveFileStore::Flush();
        // The callback refers to locals of this loop pass, so it must be taken off before they go
        // out of scope. The flush just before lets pending writes reach the list first, and the
        // list is then read without the lock.
        SaveWriter::Shared().setOnWritten(nullptr);
        const std::string badge = "BADGE_MAP_" + std::to_string(r.map.mapNumber) + "_LEVEL_" + std::to_string(r.level);
        int graded = 0;
        for (const JSON& w : written) {
            const int rec[] = {w.jsonChallenge.highestLevelReached, w.jsonChallenge.highestLevelReachedMap2,
                               w.jsonChallenge.highestLevelReachedMap3};
            const bool hasBadge = !w.jsonChallenge.kirelsBadges.empty();
            // When the record rises, the new value and the badge must appear in the same write:
            // one without the other makes the two sides differ. When the record stays, as with 9
            // and 9, the right side is true throughout and the check demands just that no write
            // changes the record.
            EXPECT_EQ(rec[r.map.mapNumber - 1] == r.recordAfter, hasBadge || r.recordAfter == r.recordBefore)
                << "a write with the record but not the badge";
            graded += hasBadge;
        }
        EXPECT_GE(graded, 1);
        EXPECT_TRUE(Logged("Trigger Enter"));
        EXPECT_EQ(engine->system<Alerts>().current(), "Congratulations: You receive the SILVER BADGE");
        EXPECT_EQ(engine->system<ConversationEngine>().GetQuestState("MERCENARIES SURVIVAL"), "success");
        // Out and in again before the screen opens: still one badge, one grade.
        S::getRemainingNumberOfNPCs = 0;
        // The count was set to 0 above so that a second grading could not go unnoticed: treasure
        // done with none remaining would be gold, and a gold badge would then stand beside the
        // silver one in the save.
        player->transform().setPosition(goal->transform().position() + Vector3(8, -0.9f, 0));
        engine->RunSeconds(0.3);
        player->transform().setPosition(goal->transform().position() - Vector3(0, 0.9f, 0));
        engine->RunSeconds(0.3);
        // About 1.1 s have passed since she first entered, and the screen must still be closed; 2
        // s later it must be open. Changing the waits in this block shifts where the screen's
        // delay has to fall.
        EXPECT_FALSE(Find("GameOverScreen") && Find("GameOverScreen")->activeInHierarchy());
        engine->RunSeconds(2.0);
        EXPECT_TRUE(engine->FindAny("GameOverScreen")->activeInHierarchy());
        EXPECT_TRUE(engine->FindObjectsOfType<TriggerMercenariesEndingMission1>().empty());

        const JSON d = SavedDocument();
        const std::string key = "BADGE_MAP_" + std::to_string(r.map.mapNumber) + "_LEVEL_" + std::to_string(r.level);
        EXPECT_EQ(d.jsonChallenge.kirelsBadges, std::vector<std::string>{key + "_SILVER"});
        const int records[] = {d.jsonChallenge.highestLevelReached, d.jsonChallenge.highestLevelReachedMap2,
                               d.jsonChallenge.highestLevelReachedMap3};
        const std::string dates[] = {d.jsonChallenge.dateTimeOfHighscore, d.jsonChallenge.dateTimeOfHighscoreMap2,
                                     d.jsonChallenge.dateTimeOfHighscoreMap3};
        for (int map = 1; map <= 3; ++map) {
            const bool thisMap = map == r.map.mapNumber;
            EXPECT_EQ(records[map - 1], thisMap ? r.recordAfter : r.recordBefore) << map;
            // The date changes with a rise only: finishing below the record keeps it.
            EXPECT_EQ(dates[map - 1] == "01-01-2020 00:00:00", !(thisMap && r.recordAfter > r.recordBefore)) << map;
        }
    }
}

// Sets up the state just before a hit instead of playing up to it: a nearly empty life bar and a
// soldier ready to strike. The life must reach zero and the run must end within two frames.
TEST_F(MercenariesTest, HerLifeRunningOutEndsTheRun) {
    OpenMap("SceneKirelsMercenaries", 30);
    Find("ButtonSkipFlight")->GetComponent<Button>()->Press();
    engine->Find("LifeOfChallengeOnly")
        ->transform()
        .GetChild(0)
        ->GetChild(0)
        ->gameObject()
        .GetComponent<Image>()
        ->setFillAmount(0.1f);
    // The soldier at entry 0 has seen her and stands next to her with a full cool-down bar.
    GameObject* soldier = FindComponent<AIMovement>(*engine, "AIMovement")->arArrays[0].get();
    auto* ai = soldier->GetComponent<AI>();
    ai->aiHasSeenKirel = true;
    ai->aiCanDealDamage = true;
    // The cool-down bar is found by its place in the hierarchy, and its fullness is its scale. At
    // (1, 1, 1) the soldier does not have to wait before dealing damage.
    Transform* cooldown = soldier->transform().GetChild(1)->GetChild(0)->GetChild(1);
    cooldown->setLocalScale(Vector3(1, 1, 1));
    engine->RunFrames(2);
    EXPECT_LE(LifeFill(*engine), 0.0f);
    EXPECT_TRUE(engine->FindAny("GameOverScreen")->activeInHierarchy());
    EXPECT_TRUE(FindComponent<ThirdPersonCharacter>(*engine, "Player")->m_Die);
    // No record and no badge for a lost run.
    EXPECT_TRUE(SavedDocument().jsonChallenge.kirelsBadges.empty());
}

// A map with a short soldier list, no chests, no tower and a patrol marker
// beyond the floor: the level starts, the log names each gap, frames run on.
TEST_F(MercenariesTest, AnIncompleteMapStillStartsAndTheLogNamesWhatIsMissing) {
    // Built by hand instead of through OpenMap, because a shipped map has none of these gaps. No
    // scene is loaded, so the scene name and the level have to be set here; the expected log lines
    // contain that name.
    engine = std::make_unique<Engine>();
    LoadingScene::LoadingSceneName = "SceneKirelsMercenaries";
    S::mercenaries_level_to_play = 3;
    GameObject* floor = engine->CreateGameObject("Floor");
    floor->transform().setPosition(Vector3(0, -0.5f, 0));
    // The floor's top lies at y 0 and it reaches from -15 to 15 in x and z. The marker at (80, 0,
    // 80) is therefore well outside it, while the other markers, at most 5 from the middle, stand
    // on it.
    floor->AddComponent<BoxCollider>()->size = Vector3(30, 1, 30);
    GameObject* player = engine->CreateGameObject("Player");
    player->setTag("Player");
    auto* movement = engine->CreateGameObject("AIMovement")->AddComponent<AIMovement>();
    for (int i = 0; i < 3; ++i) {
        GameObject* npc = engine->CreateGameObject("Schoolgirl_" + std::to_string(10 + i) + "_AI");
        npc->setTag("Respawn");
        GameObject* route = engine->CreateGameObject("Route_" + std::to_string(10 + i));
        engine->CreateGameObject("Waypoint_0X", &route->transform())->transform().setPosition(Vector3(i, 0, 0));
        engine->CreateGameObject("Waypoint_1", &route->transform())
            ->transform()
            .setPosition(i == 2 ? Vector3(80, 0, 80) : Vector3(i, 0, 5));
        // Soldiers and routes are matched by index in two separate lists, so both must grow
        // together.
        movement->arArrays.emplace_back(npc);
        movement->arArraysCheckPoint.emplace_back(route);
    }
    // The play rig, and no opening flight: the play camera must stay on.
    GameObject* rig = engine->CreateGameObject("FINAL_Camera");
    GameObject* cam = engine->CreateGameObject(
        "MainCamera", &engine->CreateGameObject("GameObjectPivot", &rig->transform())->transform());
    cam->setTag("MainCamera");
    cam->AddComponent<Camera>();
    // Added last, so that the level's start-up finds the floor, the soldiers, the routes and the
    // camera already in place.
    engine->CreateGameObject("MercenariesMap")->AddComponent<InitStuffForChallenge>();
    engine->RunFrames(3);
    EXPECT_EQ(S::getRemainingNumberOfNPCs, 24);  // level + 21, whatever the list holds
    EXPECT_EQ(S::treasureState, "to-do");
    EXPECT_EQ(S::bulletsSniperRifleLeft, 15);
    for (const char* line : {
             "Mercenaries map SceneKirelsMercenaries: AIMovement.arArrays holds 3 soldier entries, not 51",
             "Mercenaries map SceneKirelsMercenaries: patrol marker \"Waypoint_1\" of route \"Route_12\" is off the "
             "navigation mesh",
             "Mercenaries map SceneKirelsMercenaries: no chest \"Treassure1\"",
             "Mercenaries map SceneKirelsMercenaries: no chest \"Treassure3\"",
             "Mercenaries map SceneKirelsMercenaries: no tower goal (TriggerMercenariesEndingMission1)",
             "Mercenaries map SceneKirelsMercenaries: no opening flight camera",
             "Mercenaries map SceneKirelsMercenaries: \"LifeOfChallengeOnly\" has no life bar image",
         })
        EXPECT_TRUE(Logged(line)) << line;
    // The counterpart to the list above: a route whose markers all lie on the floor must not be
    // reported.
    EXPECT_FALSE(Logged("route \"Route_10\""));
    EXPECT_EQ(Camera::Main(*engine), cam->GetComponent<Camera>());
    // Entries 1 and 2 lie inside the range that level 3 removes (1..27): only entry 0 stays.
    EXPECT_EQ(SoldiersLeft(*engine), 1);
    engine->RunSeconds(8.0);  // patrol ticks over the short list
}

// The routes of every map lead somewhere: at level 30, once the patrol rhythm has come round
// (it moves the soldiers in turns over 24 s) a few times, nearly every soldier on a patrol (a route with
// more than one place; posted guards stand) has walked off her start point.
TEST_F(MercenariesTest, EverySoldierPatrolsItsRoute) {
    for (const MapCase& m : kMaps) {
        SCOPED_TRACE(m.scene);
        OpenMap(m.scene, 30);
        Find("ButtonSkipFlight")->GetComponent<Button>()->Press();
        auto* movement = FindComponent<AIMovement>(*engine, "AIMovement");
        ASSERT_NE(movement, nullptr);
        std::vector<Vector3> posts;
        std::vector<bool> patrols;
        for (std::size_t i = 0; i < movement->arArrays.size(); ++i) {
            // At level 30 no entry is removed, so each slot holds a soldier and can be used
            // without a check. The positions are taken before time runs on, as they are what the
            // walking is measured against.
            posts.push_back(movement->arArrays[i]->transform().position());
            const Transform& route = movement->arArraysCheckPoint[i]->transform();
            bool moves = false;
            // A route counts as a patrol if some later marker lies more than 2 m from the first. A
            // route with a single marker skips the loop and so belongs to a posted guard.
            for (int k = 1; k < route.childCount(); ++k)
                moves = moves || glm::length(route.GetChild(k)->position() - route.GetChild(0)->position()) > 2.0f;
            patrols.push_back(moves);
        }
        const int patrolling = static_cast<int>(std::count(patrols.begin(), patrols.end(), true));
        EXPECT_GE(patrolling, 20) << "soldiers on patrols";
        // A patrol may start with a wait at her first waypoint: three turns of the rhythm.
        std::vector<bool> walked(posts.size(), false);
        // Ten steps of 8 s make 80 s, a little more than three turns of 24 s. Looking after each
        // step matters, because a soldier may be back at her post by the end; once seen more than
        // 1 m away, she stays counted.
        for (int k = 0; k < 10; ++k) {
            engine->RunSeconds(8.0);
            for (std::size_t i = 0; i < posts.size(); ++i)
                if (GameObject* s = movement->arArrays[i].get())
                    walked[i] =
                        walked[i] ||
                        (patrols[i] && glm::length((s->transform().position() - posts[i]) * Vector3(1, 0, 1)) > 1.0f);
        }
        // Up to three patrolling soldiers may be missing. Guards cannot make up for them, since
        // walked is set for patrols alone.
        EXPECT_GE(static_cast<int>(std::count(walked.begin(), walked.end(), true)), patrolling - 3)
            << "of " << patrolling;
    }
}

// Cover blocks the eye rays: a soldier looking at her across a cover box does not see her; a
// step to the side, with nothing between them, it does.
TEST_F(MercenariesTest, CoverHidesHerFromASoldier) {
    struct Case {
        float soldierX;  // relative to the cover's middle
        bool seen;
    };
    for (const Case c : {Case{0.0f, false}, Case{3.5f, true}}) {
        SCOPED_TRACE(c.seen ? "in the open" : "behind cover");
        OpenMap("SceneKirelsMercenaries", 30);
        Find("ButtonSkipFlight")->GetComponent<Button>()->Press();
        auto* movement = FindComponent<AIMovement>(*engine, "AIMovement");
        GameObject* soldier = movement->arArrays[0].get();
        // The other soldiers go, so that an alarm which turns the treasure state to "failed" can
        // come from this one alone.
        for (std::size_t i = 1; i < movement->arArrays.size(); ++i) engine->Destroy(movement->arArrays[i].get());
        engine->RunFrames(1);
        const Vector3 cover = Find("Cover1")->transform().position();  // a full-height crate, 1.2 m wide, 2 m high
        // The crate's position is its middle, so half of its 2 m height leads down to the ground.
        const float ground = cover.y - 1.0f;
        soldier->transform().setPosition(Vector3(cover.x + c.soldierX, ground, cover.z - 5.0f));
        soldier->transform().setRotation(math::Euler(0, 0, 0));  // facing +z, at the cover
        // She gets the same sideways offset as the soldier, so he looks straight along z at her in
        // both cases, from 6.6 m away. With offset 0 the crate lies between them; with 3.5 the
        // line passes well clear of its 0.6 m half-width.
        Find("Player")->transform().setPosition(Vector3(cover.x + c.soldierX, ground + 0.05f, cover.z + 1.6f));
        engine->RunSeconds(1.5);
        auto* cube = soldier->transform().GetChild(1)->gameObject().GetComponent<RaycastCube>();
        EXPECT_EQ(cube->playedAlert, c.seen);
        EXPECT_EQ(S::treasureState, c.seen ? "failed" : "to-do");
    }
}

// Restart from the game-over screen: the same level again, through the loading scene, without
// its opening flight; the run starts afresh.
TEST_F(MercenariesTest, RestartPlaysTheSameLevelAgainWithoutTheFlight) {
    OpenMap("SceneKirelsMercenaries_Map_3", 12);
    // Spoils the count and the treasure state on purpose. Both are static and outlive the scene,
    // so the later checks show that the restart sets them anew: level 12 gives 12 + 21 = 33.
    S::getRemainingNumberOfNPCs = 4;
    S::treasureState = "failed";
    FindComponent<CameraManagerStoryMode>(*engine, "CameraManagerStoryMode")->showGameOverScreen();
    engine->FindAny("ButtonRestart")->GetComponent<Button>()->Press();
    bool passedLoading = false;
    // Allows ten seconds of frames. The map's own name is active before the restart as well, so
    // the loop may stop at it only after the loading scene has been seen.
    for (int i = 0; i < 600; ++i) {
        engine->Frame(1.0f / 60.0f);
        passedLoading = passedLoading || engine->scenes().activeSceneName() == "KirelOrvoLoadingScene";
        if (passedLoading && engine->scenes().activeSceneName() == "SceneKirelsMercenaries_Map_3") break;
    }
    ASSERT_TRUE(passedLoading);
    ASSERT_EQ(engine->scenes().activeSceneName(), "SceneKirelsMercenaries_Map_3");
    engine->RunFrames(2);
    EXPECT_EQ(S::mercenaries_level_to_play, 12);
    EXPECT_EQ(S::getRemainingNumberOfNPCs, 33);
    EXPECT_EQ(S::treasureState, "to-do");
    EXPECT_EQ(Camera::Main(*engine),
              Find("FINAL_Camera")->transform().Find("MainCamera")->gameObject().GetComponent<Camera>());
    EXPECT_EQ(Find("FlightCamera"), nullptr);
}

// Every tube of every map: standing she stops at its roof; crawling she gets through, and
// inside she cannot stand up.
TEST_F(MercenariesTest, TheTubesLetHerThroughOnlyCrawling) {
    for (const MapCase& m : kMaps) {
        SCOPED_TRACE(m.scene);
        OpenMap(m.scene, 1);
        Find("ButtonSkipFlight")->GetComponent<Button>()->Press();
        // Without soldiers, no one can hurt her or raise an alarm while she is being moved about
        // and sent through the tubes.
        for (GameObject* soldier : engine->FindGameObjectsWithTag("Respawn")) engine->Destroy(soldier);
        engine->RunFrames(2);
        // Tubes are numbered from 1 and the loop ends at the first number without a mouth A, so
        // the numbering on a map must have no gaps.
        for (int t = 1; Find("Tube" + std::to_string(t) + "MouthA"); ++t) {
            SCOPED_TRACE(t);
            const Vector3 a = Find("Tube" + std::to_string(t) + "MouthA")->transform().position();
            const Vector3 b = Find("Tube" + std::to_string(t) + "MouthB")->transform().position();
            const Vector3 through = glm::normalize((b - a) * Vector3(1, 0, 1));
            GameObject* player = Find("Player");
            auto* options = FindComponent<UIOptions>(*engine, "OptionsWithScript");
            ASSERT_NE(options, nullptr);
            Input& input = engine->system<Input>();
            // The stick that means "through the tube" from the play camera's view.
            auto hold = [&] {
                // The stick is relative to the camera: x is its right and y its forward, both
                // flattened to the ground. Projecting the tube's direction onto them gives the
                // stick position; with the camera looking along the tube it is (0, 1).
                const Transform& cam = Camera::Main(*engine)->transform();
                const Vector3 f = glm::normalize(cam.forward() * Vector3(1, 0, 1));
                const Vector3 r = glm::normalize(cam.right() * Vector3(1, 0, 1));
                input.SetStickOverride("Movement", Vector2(glm::dot(through, r), glm::dot(through, f)));
            };
            // Her signed distance from mouth A along the tube: -1.5 where she is set down, 0 at
            // mouth A and the tube's length at mouth B.
            auto along = [&] { return glm::dot(player->transform().position() - a, through); };
            const float length = glm::length((b - a) * Vector3(1, 0, 1));

            player->transform().setPosition(a - through * 1.5f + Vector3(0, 0.05f, 0));
            hold();
            engine->RunSeconds(3.0);
            // The three seconds are ample to run past this point in the open, so staying below 1 m
            // means that something held her back.
            EXPECT_LT(along(), 1.0f) << "standing, the roof stops her";

            input.ClearStickOverride("Movement");
            player->transform().setPosition(a - through * 1.5f + Vector3(0, 0.05f, 0));
            engine->RunFrames(5);  // out of the tube's volume again
            EXPECT_FALSE(S::preventToStayUpFromCrawling);
            options->toggleCrawl();
            ASSERT_TRUE(S::currentlyCrawling);
            bool keptDown = false;
            // Allows up to 12 s but stops once she is half a metre beyond the far mouth. The stick
            // is worked out anew for each frame, since the camera may turn as she moves.
            for (int i = 0; i < 60 * 12 && along() < length + 0.5f; ++i) {
                hold();
                engine->Frame(1.0f / 60.0f);
                // Past the middle she tries to stand up, and the toggle must leave her crawling.
                // The flag is read before the toggle, and the attempt is not repeated once the
                // flag has been found set.
                if (!keptDown && along() > length * 0.5f) {
                    keptDown = S::preventToStayUpFromCrawling;
                    options->toggleCrawl();  // refused inside
                    EXPECT_TRUE(S::currentlyCrawling);
                }
            }
            input.ClearStickOverride("Movement");
            EXPECT_TRUE(keptDown);
            EXPECT_GT(along(), length + 0.5f) << "crawling, she comes out at the far end";
            // Crawling is a static state, so it is ended here; the next tube begins with her
            // standing.
            options->stopCrawl();
            engine->RunFrames(5);
        }
    }
}

}  // namespace
}  // namespace vex::test

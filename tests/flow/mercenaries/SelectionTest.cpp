// The selection screen: which level buttons are clickable and which badge
// each shows, the level choice with its info text, start through the
// connectivity probe, return, the check box and the watch-ad button.
#include <string>
#include <vector>

#include "MercenariesFixture.h"
#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "flow/MercenariesSelection.h"
#include "online/LocalServer.h"
#include "platform/core/Settings.h"
#include "platform/dialogue/Alerts.h"
#include "platform/ui/Widgets.h"

namespace vex::test {
namespace {

using S = AllStaticMemberVariable;

// "1 2" for the clickable levels of a map's group.
std::string Clickable(Engine& engine, int map) {
    // Reads the buttons' interactable flags from the running scene, so the answer is what the
    // screen made of the save and not what the save says. The numbers come out in ascending order,
    // which lets callers compare the whole string.
    std::string out;
    // The group object has to be found, since the result of Find is dereferenced at once.
    Transform& group = engine.Find("SurvivorMap" + std::to_string(map))->transform();
    // Child k of the group is the button of level k + 1, so the first 30 children must be the
    // level buttons in level order. With children 0 and 1 interactable the result is "1 2".
    for (int k = 0; k < 30; ++k)
        if (group.GetChild(k)->gameObject().GetComponent<Button>()->interactable)
            out += (out.empty() ? "" : " ") + std::to_string(k + 1);
    return out;
}

// The badge images shown on a level's button: "gold", "silver", "bronze", "" or several.
std::string BadgeShown(Engine& engine, int map, int level) {
    // The order must match the children of the badge holder: 0 is gold, 1 silver, 2 bronze.
    const char* names[] = {"gold", "silver", "bronze"};
    std::string out;
    // Levels count from 1 and children from 0. Child 1 of a level button is the holder of its
    // three badge images.
    Transform* badges = engine.Find("SurvivorMap" + std::to_string(map))->transform().GetChild(level - 1)->GetChild(1);
    // A badge counts as shown when its Image component is enabled. Shown names are joined with
    // "+", so gold and silver together give "gold+silver" and fail a comparison with the single
    // name a case expects.
    for (int g = 0; g < 3; ++g)
        if (badges->GetChild(g)->gameObject().GetComponent<Image>()->enabled())
            out += (out.empty() ? "" : "+") + std::string(names[g]);
    return out;
}

// Each case goes through the save file: the document is written, the screen is opened on it, and
// the buttons and one badge are read back from the scene.
TEST_F(MercenariesTest, UnlockedLevelsAreClickablePerMapAndShowTheirBestBadge) {
    struct Case {
        const char* what;
        int map1, map2, map3;
        std::vector<std::string> badges;
        const char* clickable1;
        const char* clickable2;
        const char* clickable3;
        int badgeMap, badgeLevel;
        const char* badge;
    };
    // The three numbers are the highest level reached per map, and that level itself is open: 6 on
    // map 3 makes "1 2 3 4 5 6" clickable. The badge keys are spelled BRONCE in the save, while
    // the helper reports "bronze".
    const Case cases[] = {
        {"new document", 1, 1, 1, {}, "1", "1", "1", 1, 1, ""},
        {"level 1 of map 2 finished", 1, 2, 1, {"BADGE_MAP_2_LEVEL_1_BRONCE"}, "1", "1 2", "1", 2, 1, "bronze"},
        {"bronze then silver on map 3 level 5",
         1,
         1,
         6,
         {"BADGE_MAP_3_LEVEL_5_BRONCE", "BADGE_MAP_3_LEVEL_5_SILVER"},
         "1",
         "1",
         "1 2 3 4 5 6",
         3,
         5,
         "silver"},
        {"gold beats both",
         3,
         1,
         1,
         {"BADGE_MAP_1_LEVEL_2_BRONCE", "BADGE_MAP_1_LEVEL_2_GOLD", "BADGE_MAP_1_LEVEL_2_SILVER"},
         "1 2 3",
         "1",
         "1",
         1,
         2,
         "gold"},
        // A badge of a locked level (from an imported save) shows nothing until the level opens.
        {"badge above the unlocked level", 2, 1, 1, {"BADGE_MAP_1_LEVEL_3_GOLD"}, "1 2", "1", "1", 1, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The save has to be written before the scene opens, because the scene's store reads the
        // file when it loads.
        WriteSave([&](JSON& d) {
            d.jsonChallenge.highestLevelReached = c.map1;
            d.jsonChallenge.highestLevelReachedMap2 = c.map2;
            d.jsonChallenge.highestLevelReachedMap3 = c.map3;
            d.jsonChallenge.kirelsBadges = c.badges;
        });
        Open("SceneKirelsMercenariesSelection");
        EXPECT_EQ(Clickable(*engine, 1), c.clickable1);
        EXPECT_EQ(Clickable(*engine, 2), c.clickable2);
        EXPECT_EQ(Clickable(*engine, 3), c.clickable3);
        EXPECT_EQ(BadgeShown(*engine, c.badgeMap, c.badgeLevel), c.badge);
        // Opening the screen chooses no level: the level to play is 0 and the start button stays
        // disabled until a level button is pressed.
        EXPECT_EQ(S::mercenaries_level_to_play, 0);
        EXPECT_FALSE(Find("ButtonStartKilling")->GetComponent<Button>()->interactable);
    }
}

TEST_F(MercenariesTest, ChoosingALevelNamesTheMapAndFillsTheInfoText) {
    // Level 7 of map 2 must be open before its button can be pressed; 30 opens the whole map.
    WriteSave([](JSON& d) { d.jsonChallenge.highestLevelReachedMap2 = 30; });
    Open("SceneKirelsMercenariesSelection");
    // The level button of map 2, level 7, as a tap presses it.
    Find("SurvivorMap2")->transform().GetChild(6)->gameObject().GetComponent<Button>()->Press();
    EXPECT_TRUE(Find("ButtonStartKilling")->GetComponent<Button>()->interactable);
    EXPECT_EQ(Find("TextSelectedLevel")->GetComponent<Text>()->text, "7");
    EXPECT_EQ(Find("TextSelectedMap")->GetComponent<Text>()->text, "2");
    // Choosing a level only records the scene to load and the level number. The scene change
    // itself waits for the start button.
    EXPECT_EQ(LoadingScene::LoadingSceneName, "SceneKirelsMercenaries_Map_2");
    EXPECT_EQ(S::mercenaries_level_to_play, 7);
    // The figures follow from the level: 7 gives 21 + 7 = 28 soldiers, damage 2 + 0.4 * 7 = 4.8
    // and half of that, 2.4, as life.
    EXPECT_EQ(Find("TextInfo")->GetComponent<Text>()->text,
              "Number of Soldiers to overcome: 28\nMission: Make it to the Tower. ...alive\n\nSoliders \nDamage: 4.8"
              "\nLife: 2.4\n\n1. Make it to the Tower \n2. Leave no survivors \n3. Open the treasure chest without "
              "alert\n\n1. Bronce Badge \n\n1.+2. or 1.+3. Silver \n\n1.+2.+3. Gold Badge \n");

    // The number forms of the level table.
    struct Case {
        int n;
        const char* soldiers;
        const char* damage;
        const char* life;
    };
    // Levels 10 and 30 give whole numbers, which must print as "6" and "14" without decimals;
    // levels 1 and 3 keep one decimal.
    for (const Case& c : {Case{1, "22", "2.4", "1.2"}, Case{10, "31", "6", "3"}, Case{30, "51", "14", "7"},
                          Case{3, "24", "3.2", "1.6"}}) {
        const std::string info = MercenariesSelection::InfoText(c.n);
        // The line break after the number is part of the search, so a longer number that merely
        // begins with the same digits does not match.
        EXPECT_NE(info.find(std::string("overcome: ") + c.soldiers + "\n"), std::string::npos) << c.n;
        EXPECT_NE(info.find(std::string("Damage: ") + c.damage + "\nLife: " + c.life + "\n"), std::string::npos)
            << c.n << ": " << info;
    }
    // Each map's buttons name their own scene.
    auto* selection = FindComponent<MercenariesSelection>(*engine, "MercenariesSelection");
    // The handlers are called directly here, one per map. The scene of map 1 carries no map
    // suffix, unlike those of maps 2 and 3.
    selection->uiSelectedLevel(4);
    EXPECT_EQ(LoadingScene::LoadingSceneName, "SceneKirelsMercenaries");
    selection->uiSelectedLevelMap3(12);
    EXPECT_EQ(LoadingScene::LoadingSceneName, "SceneKirelsMercenaries_Map_3");
    EXPECT_EQ(Find("TextSelectedMap")->GetComponent<Text>()->text, "3");
}

// Runs start twice on the same screen, first without a connection and then with a local server
// answering the probe, so the second press also shows that a failed start can be repeated.
TEST_F(MercenariesTest, StartGoesThroughTheProbeAndTheLoadingScene) {
    Open("SceneKirelsMercenariesSelection");
    auto* selection = FindComponent<MercenariesSelection>(*engine, "MercenariesSelection");
    selection->uiSelectedLevel(1);
    // Not connected: the alert, and the screen stays.
    selection->uiStartKilling();
    engine->RunFrames(2);
    EXPECT_EQ(engine->system<Alerts>().current(), "You are NOT connected to the INTERNET\nACTION WILL NOT PERFORM");
    EXPECT_EQ(engine->scenes().activeSceneName(), "SceneKirelsMercenariesSelection");
    // The failed start leaves the chosen map in place, so the next press needs no new level
    // choice.
    EXPECT_EQ(LoadingScene::LoadingSceneName, "SceneKirelsMercenaries");

    // The server must live until the frames after the second press have run, since the probe is
    // answered by it.
    vextest::LocalServer server;
    server.answer(200, "<html>connected</html>");
    // Pointing the probe at the local server between the two presses changes the outcome without
    // reopening the screen.
    Settings::Set("WEB_PROBE_URL", server.url("/"));
    selection->uiStartKilling();
    engine->RunFrames(2);
    EXPECT_EQ(engine->scenes().activeSceneName(), "KirelOrvoLoadingScene");
    EXPECT_EQ(LoadingScene::LoadingSceneName, "SceneKirelsMercenaries");  // the map comes next
}

TEST_F(MercenariesTest, ReturnCheckBoxAndWatchAd) {
    Open("SceneKirelsMercenariesSelection");
    // Setting the toggle from code must also run its bound handler; the static and the log line
    // below are the handler's effects.
    Find("ToggleNoStealthKillCamera")->GetComponent<Toggle>()->setIsOn(true);
    EXPECT_TRUE(S::noStealthKillCamera);
    EXPECT_TRUE(Logged("NewValue True"));
    Find("ButtonWatchAd")->GetComponent<Button>()->Press();
    EXPECT_TRUE(Logged("ShowVideo"));
    Find("ButtonReturn")->GetComponent<Button>()->Press();
    // Frames run one at a time and stop as soon as the loading scene is active, so it is seen
    // before it moves on to its target. After 60 frames without it the checks below fail.
    for (int i = 0; i < 60 && engine->scenes().activeSceneName() != "KirelOrvoLoadingScene"; ++i) engine->Frame();
    EXPECT_EQ(LoadingScene::LoadingSceneName, "KirelOrvoIntro");
    EXPECT_EQ(engine->scenes().activeSceneName(), "KirelOrvoLoadingScene");
}

// Finishing level 1 on map 2 at the tower opens level 2 of map 2 only, with the bronze badge on level 1.
TEST_F(MercenariesTest, FinishingALevelOpensTheNextOnThatMapOnly) {
    // An empty edit saves an unchanged new document, so only level 1 is open on each map at the
    // start.
    WriteSave([](JSON&) {});
    OpenMap("SceneKirelsMercenaries_Map_2", 1);
    // Skips the opening flight so that play can begin at once.
    Find("ButtonSkipFlight")->GetComponent<Button>()->Press();
    S::getRemainingNumberOfNPCs = 5;  // soldiers left, chest not opened: bronze
    // Puts the player at the tower goal instead of walking her there. The 0.9 lowers her position
    // relative to the goal's own.
    Find("Player")->transform().setPosition(Find("TowerGoal")->transform().position() - Vector3(0, 0.9f, 0));
    engine->RunSeconds(3.0);
    // The selection screen can only show the result once the level has ended, so the test stops
    // here if the game-over screen is not up.
    ASSERT_TRUE(engine->FindAny("GameOverScreen")->activeInHierarchy());
    // The selection opens in a new engine, so the unlocked level and the badge checked below must
    // have come through the save.
    Open("SceneKirelsMercenariesSelection");
    EXPECT_EQ(Clickable(*engine, 1), "1");
    EXPECT_EQ(Clickable(*engine, 2), "1 2");
    EXPECT_EQ(Clickable(*engine, 3), "1");
    // Reaching the tower is goal 1 alone, which earns bronze; silver needs goal 2 or 3 as well.
    // The newly opened level 2 has no badge yet.
    EXPECT_EQ(BadgeShown(*engine, 2, 1), "bronze");
    EXPECT_EQ(BadgeShown(*engine, 2, 2), "");
}

}  // namespace
}  // namespace vex::test

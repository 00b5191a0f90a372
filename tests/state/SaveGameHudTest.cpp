// The HUD switches of SaveGame: groups, the stick, the statistics panel and
// its pages, the info overlay and the time buttons.
#include <functional>

#include "StateFixture.h"
#include "common/InputFlags.h"
#include "platform/conversation/QuestLogWindow.h"
#include "platform/input/TouchStick.h"

namespace vex::test {
namespace {

// Checks which HUD objects are on after the store's switches run, by calling a switch and
// comparing activeSelf of the objects concerned. The tests begin with hud(), which fills the
// store's object references, lets one frame start the store and hands it back with an empty sound
// list. Scene-dependent switches are steered by writing LoadingScene::LoadingSceneName between
// calls, and delayed ones by running engine time up to and past the expected moment. The stick and
// the shop button are held as component pointers, because for them the enabled and interactable
// flags matter rather than the object's active state.
class SaveGameHudTest : public StateTest {
protected:
    // Order matters here: makeStore() returns a store that has not started yet, the references are
    // filled next, and the frame at the end starts it. Objects attached after that frame would
    // miss what the start does to the HUD.
    SaveGame& hud() {
        SaveGame& s = makeStore();
        // The table holds pointers to the store's own Ref fields, so addObject() fills the field
        // itself and the tests can reach the new object through the store.
        for (auto [name, field] : std::initializer_list<std::pair<const char*, Ref<GameObject>*>>{
                 {"Joystick", &s.parentMobileSingleStickControl},
                 {"Actions", &s.parentPreviousStuff},
                 {"ChallengeOnly", &s.challengeOnlyStuff},
                 {"StoryOnly", &s.storyModeOnlyStuff},
                 {"Crosshair", &s.gameobjectTestCanvasCrosshair},
                 {"Ego", &s.panelForEgoPerspective},
                 {"ShowSaveGame", &s.showSaveGame},
                 {"X", &s.buttonHide},
                 {"Kill", &s.buttonKill},
                 {"KillCoolDown", &s.buttonKillCoolDown},
                 {"Fast", &s.buttonFast},
                 {"Normal", &s.buttonNormal},
                 {"AreaStats", &s.areaStats},
                 {"AreaCondition", &s.areaCondition},
                 {"AreaChallenge", &s.areaChallenge},
                 {"AreaCustomize", &s.areaCustomize},
                 {"AreaEvent", &s.areaEvent},
                 {"AreaPossession", &s.areaPossession},
                 {"InfoLabel", &s.infotextLabel},
                 {"InfoStats", &s.infotexttextStats},
                 {"InfoCondition", &s.infotexttextCondition},
                 {"InfoChallenge", &s.infotexttextChallenge},
                 {"InfoCustomize", &s.infotexttextCustomize},
                 {"InfoEvent", &s.infotexttextEvent},
                 {"Reporter", &s.reporterSuperImportant},
                 {"ButtonInfoStoryMode", &s.buttonInfoStoryMode}})
            addObject(name, *field);
        // The stick is built by hand because it needs a TouchStick component. It is a different
        // object from "Joystick", the group that the hide and show switches turn on and off.
        GameObject* stickObject = engine().CreateGameObject("MobileJoystick");
        stick_ = stickObject->AddComponent<TouchStick>();
        s.movestick = stickObject;
        GameObject* shop = addObject("ButtonCatalog", s.showCatalogButton);
        shopButton_ = shop->AddComponent<Button>();
        // The start runs in this frame. Sounds from before this point are dropped, so a test can
        // compare the whole list with what its own calls played.
        engine().Frame();
        clearSounds();
        return s;
    }
    // Dereferences the reference directly, so the field must be one that has been filled, as hud()
    // does for those used here.
    bool on(Ref<GameObject>& o) { return o->activeSelf(); }
    TouchStick* stick_ = nullptr;
    Button* shopButton_ = nullptr;
};

// Calls no switch at all: what is checked is purely the result of the start frame inside hud().
// The Stats page is the open one, and the pause flag must be clear.
TEST_F(SaveGameHudTest, StartLeavesTheHudInItsStartState) {
    SaveGame& s = hud();
    EXPECT_FALSE(on(s.showSaveGame));
    EXPECT_TRUE(on(s.buttonKill));
    EXPECT_TRUE(on(s.areaStats));
    EXPECT_FALSE(on(s.areaEvent));
    EXPECT_FALSE(on(s.infotextLabel));
    EXPECT_FALSE(on(s.challengeOnlyStuff));
    EXPECT_FALSE(stick_->enabled()) << "the joystick is disabled at start";
    EXPECT_TRUE(on(s.gameobjectTestCanvasCrosshair));
    EXPECT_FALSE(InputFlags::gameIsPausedExtern);
}

// Runs each table row through both ways of calling a switch, by its text name and by member
// pointer, so a method missing from the name lookup shows up as well as one with the wrong effect.
TEST_F(SaveGameHudTest, GroupSwitches) {
    SaveGame& s = hud();
    using Op = void (SaveGame::*)();
    const struct {
        const char* name;
        Op op;
        // A pointer to a data member lets a row name its group before a store exists; it is bound
        // to the store with s.*(c.group) in the loop.
        Ref<GameObject> SaveGame::*group;
        bool expected;
    } cases[] = {
        {"hidePreviousStuff", &SaveGame::hidePreviousStuff, &SaveGame::parentPreviousStuff, false},
        {"showPreviousStuff", &SaveGame::showPreviousStuff, &SaveGame::parentPreviousStuff, true},
        {"hideChallengeOnly", &SaveGame::hideChallengeOnly, &SaveGame::challengeOnlyStuff, false},
        {"showChallengeOnly", &SaveGame::showChallengeOnly, &SaveGame::challengeOnlyStuff, true},
        {"hideStoryModeOnly", &SaveGame::hideStoryModeOnly, &SaveGame::storyModeOnlyStuff, false},
        {"showstoryModeOnly", &SaveGame::showstoryModeOnly, &SaveGame::storyModeOnlyStuff, true},
        {"hideMobileStickController", &SaveGame::hideMobileStickController, &SaveGame::parentMobileSingleStickControl,
         false},
        {"showMobileStickController", &SaveGame::showMobileStickController, &SaveGame::parentMobileSingleStickControl,
         true},
        {"showEverything", &SaveGame::showEverything, &SaveGame::parentMobileSingleStickControl, true},
        {"hideTestCanvasCrosshair", &SaveGame::hideTestCanvasCrosshair, &SaveGame::gameobjectTestCanvasCrosshair,
         false},
        {"showTestCanvasCrosshair", &SaveGame::showTestCanvasCrosshair, &SaveGame::gameobjectTestCanvasCrosshair, true},
        {"hideEverythingForStealthKill", &SaveGame::hideEverythingForStealthKill,
         &SaveGame::gameobjectTestCanvasCrosshair, false},
        {"hidePanelForEgoPespective", &SaveGame::hidePanelForEgoPespective, &SaveGame::panelForEgoPerspective, false},
        {"showPanelForEgoPespective", &SaveGame::showPanelForEgoPespective, &SaveGame::panelForEgoPerspective, true},
        {"hideButtonHideX", &SaveGame::hideButtonHideX, &SaveGame::buttonHide, false},
        {"showButtonHideX", &SaveGame::showButtonHideX, &SaveGame::buttonHide, true},
    };
    // The group is first put in the opposite state, so a switch that does nothing fails. For
    // hidePreviousStuff the expected state is false: the group is set active, and the call by name
    // has to turn it off.
    for (const auto& c : cases) {
        (s.*(c.group))->SetActive(!c.expected);
        // Called by name, as buttons and other folders do.
        bool found = false;
        // found tells a missing method apart from one that ran without effect.
        CallMethod(&s.gameObject(), "SaveGame", c.name, Data(), &found);
        EXPECT_TRUE(found) << c.name;
        EXPECT_EQ((s.*(c.group))->activeSelf(), c.expected) << c.name;
        (s.*(c.op))();
        // The group is already in the expected state when the direct call runs, so this shows that
        // a switch sets a state and does not toggle it.
        EXPECT_EQ((s.*(c.group))->activeSelf(), c.expected) << c.name;
    }
}

// The same call gives different results depending on the scene name or on an object present in the
// scene, so the test changes one of these and repeats the call.
TEST_F(SaveGameHudTest, SceneDependentSwitches) {
    SaveGame& s = hud();
    s.hideEverything();
    EXPECT_FALSE(on(s.parentMobileSingleStickControl));
    EXPECT_FALSE(on(s.parentPreviousStuff));
    EXPECT_FALSE(on(s.storyModeOnlyStuff));
    EXPECT_FALSE(on(s.showSaveGame));

    s.showEverythingForScene();  // home: no Mercenaries group
    EXPECT_TRUE(on(s.parentPreviousStuff));
    EXPECT_FALSE(on(s.challengeOnlyStuff));
    // The name carries a map suffix, and the scene must still count as a Mercenaries one.
    LoadingScene::LoadingSceneName = "SceneKirelsMercenaries_Map_2";
    s.showEverythingForScene();
    EXPECT_TRUE(on(s.challengeOnlyStuff));

    // Clears the groups again, so that what is on afterwards comes from showEverything2().
    s.hideEverything();
    s.showEverything2();  // no "FINAL_Camera": the first-person panel
    EXPECT_TRUE(on(s.panelForEgoPerspective));
    EXPECT_FALSE(on(s.parentPreviousStuff));
    // A bare object with this name is enough to change the outcome; it has no camera component.
    engine().CreateGameObject("FINAL_Camera");
    s.showEverything2();
    EXPECT_TRUE(on(s.parentPreviousStuff));
}

// Follows the stick through three owners of its state: the scene, the side bar and the stealth
// kill.
TEST_F(SaveGameHudTest, StickFollowsTheSceneTheSideBarAndTheStealthKill) {
    SaveGame& s = hud();
    s.movestickEnabled(true);
    EXPECT_TRUE(stick_->enabled());
    LoadingScene::LoadingSceneName = "KirelOrvoIntro";
    // The argument is still true; the scene name alone makes the result false.
    s.movestickEnabled(true);
    EXPECT_FALSE(stick_->enabled()) << "never on the start screen";
    LoadingScene::LoadingSceneName = "SceneKirelsHome";

    // Opening the bar pauses the game and takes away stick and crosshair together, with one click
    // sound. Closing must undo all three, or the player would return to a paused or uncontrollable
    // game.
    s.showLeftSideBarIf(true);
    EXPECT_TRUE(InputFlags::gameIsPausedExtern);
    EXPECT_FALSE(stick_->enabled());
    EXPECT_FALSE(on(s.gameobjectTestCanvasCrosshair));
    EXPECT_EQ(sounds(), std::vector<std::string>{"playAudioClick"});
    s.showLeftSideBarIf(false);
    EXPECT_FALSE(InputFlags::gameIsPausedExtern);
    EXPECT_TRUE(stick_->enabled());
    EXPECT_TRUE(on(s.gameobjectTestCanvasCrosshair));

    s.hideEverythingForStealthKill();
    // Switched off by hand, so that finding it enabled at the end proves that
    // showEverythingForStealthKill() did it.
    stick_->setEnabled(false);
    s.showEverythingForStealthKill();
    // The crosshair comes back after a delay: still hidden after 1.4 s, visible after 1.4 + 0.2 =
    // 1.6 s.
    engine().RunSeconds(1.4, 0.02f);
    EXPECT_FALSE(on(s.gameobjectTestCanvasCrosshair));
    engine().RunSeconds(0.2, 0.02f);
    EXPECT_TRUE(on(s.gameobjectTestCanvasCrosshair));
    EXPECT_TRUE(stick_->enabled());
}

TEST_F(SaveGameHudTest, StatisticsPanelPagesAndInfo) {
    SaveGame& s = hud();
    s.uiButtonShowStats();
    EXPECT_TRUE(on(s.showSaveGame));
    EXPECT_FALSE(on(s.buttonKill));
    EXPECT_FALSE(on(s.buttonKillCoolDown));
    EXPECT_FALSE(shopButton_->interactable) << "the shop opens from the panel only on the start screen";
    LoadingScene::LoadingSceneName = "KirelOrvoIntro";
    s.uiButtonShowStats();
    EXPECT_TRUE(shopButton_->interactable);

    using Op = void (SaveGame::*)();
    // Pairs a page button with the area it opens. The order of the pairs has no influence on the
    // checks.
    const std::pair<Op, Ref<GameObject> SaveGame::*> pages[] = {
        {&SaveGame::uiButtonStats, &SaveGame::areaStats},
        {&SaveGame::uiButtonCondition, &SaveGame::areaCondition},
        {&SaveGame::uiButtonChallenge, &SaveGame::areaChallenge},
        {&SaveGame::uiButtonCustomize, &SaveGame::areaCustomize},
        {&SaveGame::uiButtonEvent, &SaveGame::areaEvent},
        {&SaveGame::uiButtonPossession, &SaveGame::areaPossession},
    };
    // After each button its own area must be on and the other five off, which makes 6 x 6 = 36
    // checks and catches a page that forgets to close another.
    for (const auto& [op, page] : pages) {
        // Forced on before the page change, since changing pages has to close the info overlay
        // too.
        s.infotextLabel->SetActive(true);
        (s.*op)();
        EXPECT_FALSE(on(s.infotextLabel));
        for (const auto& [other, otherPage] : pages) EXPECT_EQ(on(s.*otherPage), otherPage == page);
    }

    // Info: only the text of the page on screen; the possession page has none.
    s.uiButtonCondition();
    // The Condition page was opened just before, so its text is the one expected. The second
    // toggle must hide label and text together.
    s.uiButtonToggleInfo();
    EXPECT_TRUE(on(s.infotextLabel));
    EXPECT_TRUE(on(s.infotexttextCondition));
    EXPECT_FALSE(on(s.infotexttextStats));
    s.uiButtonToggleInfo();
    EXPECT_FALSE(on(s.infotextLabel));
    EXPECT_FALSE(on(s.infotexttextCondition));
    s.uiButtonPossession();
    s.uiButtonToggleInfo();
    EXPECT_TRUE(on(s.infotextLabel));
    for (auto* t : {&s.infotexttextStats, &s.infotexttextCondition, &s.infotexttextChallenge, &s.infotexttextCustomize,
                    &s.infotexttextEvent})
        EXPECT_FALSE(on(*t));

    // The scene is still the start screen, where the shop button was interactable already, so
    // closing the panel must leave it that way.
    s.uiButtonHideStats();
    EXPECT_FALSE(on(s.showSaveGame));
    EXPECT_TRUE(on(s.buttonKill));
    EXPECT_TRUE(shopButton_->interactable);
}

TEST_F(SaveGameHudTest, TimeButtonsDebugLogAndShop) {
    SaveGame& s = hud();
    // The two buttons replace each other: the one that would repeat the current speed is hidden.
    s.uiButtonTimeFaster();
    EXPECT_EQ(engine().time().timeScale, 6.0f);
    EXPECT_FALSE(on(s.buttonFast));
    EXPECT_TRUE(on(s.buttonNormal));
    s.uiButtonTimeNormal();
    EXPECT_EQ(engine().time().timeScale, 1.0f);
    EXPECT_TRUE(on(s.buttonFast));
    EXPECT_FALSE(on(s.buttonNormal));

    s.uiCheckboxToggleDebugLog(false);
    EXPECT_TRUE(Logged("NewValue False"));
    EXPECT_FALSE(on(s.reporterSuperImportant));
    EXPECT_FALSE(on(s.buttonInfoStoryMode));
    s.uiButtonInfo();
    EXPECT_TRUE(Logged("INFO"));

    // With six badges the shop arms the interstitial instead of the video ads;
    // a missing "Catalog" ends the step quietly.
    s.uiButtonShowStats();
    // Pushed straight into the held document as "B0" to "B5", without going through a save.
    for (int i = 0; i < 6; ++i) s.newJSON->jsonChallenge.kirelsBadges.push_back("B" + std::to_string(i));
    s.uiButtonShop();
    EXPECT_TRUE(AllStaticMemberVariable::TRIGGER_AD);
    EXPECT_TRUE(AllStaticMemberVariable::SHOW_HAS_BEEN_OPENED);
    EXPECT_FALSE(on(s.showSaveGame));
}

// The quest-log fix-up flips the window's tabs so it rebuilds, ending on the active quests.
TEST_F(SaveGameHudTest, QuestLogTabsAreSwitchedToRebuildTheList) {
    SaveGame& s = hud();
    GameObject* window = engine().CreateGameObject("QuestLog");
    auto* log = window->AddComponent<QuestLogWindow>();
    // Set after hud() has run the start, which is early enough because the window is used when
    // activateQuestUIBUG() is called.
    s.questUI = window;
    engine().Frame();
    // Starts on the completed quests, so that ending on the active ones is a visible change.
    log->ClickShowCompletedQuests();
    ASSERT_TRUE(log->showingCompleted());
    s.activateQuestUIBUG();
    engine().RunSeconds(0.05);
    EXPECT_TRUE(log->showingCompleted()) << "not before 0.1 s";
    // Brings the total to 0.15 s, past the 0.1 s delay.
    engine().RunSeconds(0.1);
    EXPECT_FALSE(log->showingCompleted());
}

}  // namespace
}  // namespace vex::test

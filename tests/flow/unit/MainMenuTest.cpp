// The main menu: the salute into Mercenaries mode, the offline check, exit.
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "flow/UIOptionsIntro.h"
#include "platform/ads/AdServices.h"
#include "platform/content/TypeRegistry.h"
#include "platform/dialogue/Alerts.h"
#include "platform/ui/Widgets.h"
#include "save/SaveFileStore.h"

namespace vex::test {
namespace {

using S = AllStaticMemberVariable;

// Drives the start screen's menu inside a running engine and checks what each choice leads to. The
// fixture goes through the first scene, waits until the start screen is active and runs one more
// frame before it takes the menu component. Each test then calls menu methods directly and steps
// time by frames or seconds. Results are read from the scene manager, the shared static flags, the
// characters' salute flags and, for the exit, the save file on disk.
class MainMenuTest : public FlowTest {
protected:
    void SetUp() override {
        // Assigned ahead of the base set-up so that the value is in place when that runs.
        readyVideoAds = false;  // the menu's proceed initialises the video ads itself
        FlowTest::SetUp();
        Open("GameInitScene");
        ASSERT_TRUE(RunUntilScene("KirelOrvoIntro", 5));
        engine->Frame();
        menu = Find("Menu")->GetComponent<UIOptionsIntro>();
    }
    // The lookup result is used unchecked, so the name must exist in the open scene and carry a
    // ThirdPersonCharacter.
    bool saluting(const std::string& name) { return Find(name)->GetComponent<ThirdPersonCharacter>()->m_Salute; }

    UIOptionsIntro* menu = nullptr;
};

TEST_F(MainMenuTest, ProceedSalutesForThreeSecondsThenLoadsTheSelectionWithoutAd) {
    menu->proceed();
    // No frame has run yet: locking the button and starting the player's salute happen inside
    // proceed() itself, while the others follow later.
    EXPECT_FALSE(Find("ButtonCatalog")->GetComponent<Button>()->interactable);
    EXPECT_TRUE(saluting("Player"));
    EXPECT_FALSE(saluting("Juna Pell 1"));
    engine->Frame();
    EXPECT_TRUE(engine->system<AdServices>().video().isInitialized());
    EXPECT_TRUE(S::TRIGGER_AD);

    // Brackets the moment the others join in: not yet after one frame plus 0.45 s, but all four
    // after another 0.1 s.
    engine->RunSeconds(0.45);
    EXPECT_FALSE(saluting("Juna Pell 4"));
    engine->RunSeconds(0.1);
    for (const char* name : {"Juna Pell 1", "Juna Pell 2", "Juna Pell 3", "Juna Pell 4"}) EXPECT_TRUE(saluting(name));

    // Other buttons meanwhile change nothing in the timing.
    menu->uiButtonloadChallenge();
    // 0.45 + 0.1 + 2.55 gives the 3.1 s. The change is still pending here and has happened 0.12 s
    // later, so it falls between about 3.1 and 3.22 s.
    engine->RunSeconds(2.55);  // 3.1 s after proceed
    EXPECT_EQ(engine->scenes().activeSceneName(), "KirelOrvoIntro");
    EXPECT_FALSE(S::skipAdsOnce);
    engine->RunSeconds(0.12);
    EXPECT_EQ(LoadingScene::LoadingSceneName, "SceneKirelsMercenariesSelection");

    RunThroughLoadingScene();
    EXPECT_EQ(engine->scenes().activeSceneName(), "SceneKirelsMercenariesSelection");
    EXPECT_EQ(VideoAdsRequested(), 0);
}

TEST_F(MainMenuTest, SaluteEndsOnEveryoneBeforeTheChange) {
    menu->proceed();
    // Stops just short of the change, so that the loop below can step single frames and end in the
    // very frame that names the new target.
    engine->RunSeconds(3.15);
    ASSERT_EQ(engine->scenes().activeSceneName(), "KirelOrvoIntro");
    // The frame of the change: the start screen is still there while the loading scene loads.
    while (LoadingScene::LoadingSceneName == "KirelOrvoIntro") engine->Frame();
    ASSERT_EQ(engine->scenes().activeSceneName(), "KirelOrvoIntro");
    EXPECT_TRUE(S::skipAdsOnce);
    for (const char* name : {"Player", "Juna Pell 1", "Juna Pell 2", "Juna Pell 3", "Juna Pell 4"})
        EXPECT_FALSE(saluting(name)) << name;
}

TEST_F(MainMenuTest, SecondPositiveReplyDuringTheSaluteChangesNothing) {
    menu->proceed();
    engine->RunSeconds(1.0);
    menu->proceed();
    // Read while the salute is still running, so the two loads expected below are the loading
    // scene and the selection.
    const int loads = engine->scenes().loadCount();
    RunThroughLoadingScene();
    // Leaves time for a second salute to run out; a change started by the repeated call would then
    // show up as extra loads.
    engine->RunSeconds(3.0);
    EXPECT_EQ(engine->scenes().activeSceneName(), "SceneKirelsMercenariesSelection");
    EXPECT_EQ(engine->scenes().loadCount(), loads + 2);
    EXPECT_EQ(VideoAdsRequested(), 0);
}

TEST_F(MainMenuTest, OpenShopKeepsTheInterstitialDisarmed) {
    S::SHOW_HAS_BEEN_OPENED = true;
    menu->proceed();
    EXPECT_FALSE(S::TRIGGER_AD);
}

TEST_F(MainMenuTest, OfflineCheckShowsTheAlertAndStaysOnTheStartScreen) {
    menu->uiButtonloadChallenge();
    EXPECT_EQ(engine->system<Alerts>().current(), "You are NOT connected to the INTERNET\nACTION WILL NOT PERFORM");
    // Longer than the roughly 3.2 s that the salute path needs, so a change started by this button
    // would have shown by now.
    engine->RunSeconds(4.0);
    EXPECT_EQ(engine->scenes().activeSceneName(), "KirelOrvoIntro");
    EXPECT_FALSE(saluting("Player"));
    EXPECT_TRUE(Find("ButtonCatalog")->GetComponent<Button>()->interactable);
    EXPECT_EQ(LoadingScene::LoadingSceneName, "KirelOrvoIntro");
}

TEST_F(MainMenuTest, ExitSavesThenQuits) {
    const std::filesystem::path save = dataDir / "SaveGameVexmoor.json";
    SaveFileStore::Flush();
    ASSERT_TRUE(std::filesystem::exists(save));
    // With the old file gone, a file found after the exit can only have been written by that exit.
    std::filesystem::remove(save);
    menu->uiButtonExitGame();
    SaveFileStore::Flush();
    EXPECT_TRUE(std::filesystem::exists(save)) << "the store saved before the quit";
    EXPECT_TRUE(engine->quitRequested());

    // Without a store the exit still quits.
    engine->quitRequested(false);
    // With the SaveGame object gone and the file from the first exit removed again, the missing
    // file shows that nothing was written, while the quit request still comes.
    engine->DestroyImmediate(Find("SaveGame"));
    std::filesystem::remove(save);
    menu->uiButtonExitGame();
    SaveFileStore::Flush();
    EXPECT_FALSE(std::filesystem::exists(save));
    EXPECT_TRUE(engine->quitRequested());
}

}  // namespace
}  // namespace vex::test

// The scene graph: which changes pass the loading scene with a video ad, the
// one-pass suppression by skipAdsOnce, and the carried-weapon rule per target.
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "common/AllStaticMemberVariable.h"
#include "common/InputFlags.h"
#include "common/LoadingScene.h"
#include "flow/MercenariesSelection.h"
#include "platform/content/TypeRegistry.h"

namespace vex::test {
namespace {

using S = AllStaticMemberVariable;

// Moves the game from scene to scene and checks what each pass leaves behind: the number of loads,
// the number of video ads requested and the static state. A change starts from a menu method
// called by name, from the selection's return or from LoadingScene::ChangeScene, and the test then
// runs frames until the wanted scene is active. Statics outlive an engine, so the tests that loop
// over a table reset them and build a new engine for each row. skipAdsOnce links one pass to the
// next: it is set before a pass, holds back that pass's ad and is cleared on the way.
struct MenuEdge {
    const char* button;
    const char* target;
    bool ad;
};

TEST_F(FlowTest, MainMenuEdgesPassTheLoadingSceneWithOrWithoutAd) {
    const MenuEdge edges[] = {
        {"uiButtonLoadKirelsHome", "SceneKirelsHome", true},
        {"uiButtonLoadStoryMode", "SceneFinalOutputSelectionReal", true},
        {"uiButtonloadSkillTree", "SceneKirelsSkillTree", false},
        {"proceed", "SceneKirelsMercenariesSelection", false},  // after the online check passed
    };
    for (const MenuEdge& edge : edges) {
        SCOPED_TRACE(edge.button);
        // Without the reset, a scene name or flag left by the previous row would carry over into
        // the new engine.
        ResetFlowStatics();
        NewEngine();
        Open("GameInitScene");
        ASSERT_TRUE(RunUntilScene("KirelOrvoIntro", 5));
        engine->Frame();
        // Read once the start screen is up, so the loads of the start-up itself are not counted.
        const int loadsBefore = engine->scenes().loadCount();

        bool found = false;
        // The method is looked up by text, so a renamed or unregistered one is reported through
        // found instead of as a puzzling missing scene change.
        CallMethod(Find("Menu"), "UIOptionsIntro", edge.button, Data(), &found);
        ASSERT_TRUE(found);
        RunThroughLoadingScene();

        EXPECT_EQ(engine->scenes().activeSceneName(), edge.target);
        EXPECT_EQ(engine->scenes().loadCount(), loadsBefore + 2);  // the loading scene, then the target
        EXPECT_EQ(LoadingScene::LoadingSceneName, edge.target);
        // An absolute count works here because reaching the start screen requests no ad; a 1 can
        // only come from this pass.
        EXPECT_EQ(VideoAdsRequested(), edge.ad ? 1 : 0);
        EXPECT_FALSE(S::skipAdsOnce);
    }
}

// The Mercenaries selection's RETURN: back to the start screen, without an ad on the way.
TEST_F(FlowTest, SelectionReturnGoesBackToTheStartScreenWithoutAnAd) {
    Open("GameInitScene");
    ASSERT_TRUE(RunUntilScene("KirelOrvoIntro", 5));
    LoadingScene::ChangeScene(*engine, "SceneKirelsMercenariesSelection");
    RunThroughLoadingScene();
    ASSERT_EQ(engine->scenes().activeSceneName(), "SceneKirelsMercenariesSelection");
    // The way to the selection was an ordinary pass that may have requested an ad itself, so only
    // the difference from here on counts.
    const int adsBefore = VideoAdsRequested();
    engine->CreateGameObject("Selection")->AddComponent<MercenariesSelection>()->uiReturn();
    // The flag is already set when uiReturn() returns, before the loading scene has run and could
    // look at it.
    EXPECT_TRUE(S::skipAdsOnce);
    RunThroughLoadingScene();
    EXPECT_EQ(engine->scenes().activeSceneName(), "KirelOrvoIntro");
    EXPECT_EQ(VideoAdsRequested(), adsBefore);
    EXPECT_FALSE(S::skipAdsOnce) << "used up by that one pass";
}

TEST_F(FlowTest, PassAfterASuppressedOneShowsAnAdAgain) {
    Open("GameInitScene");
    ASSERT_TRUE(RunUntilScene("KirelOrvoIntro", 5));
    // Set only after the start screen is up, so the next pass is the one that uses it. The total
    // is 0 after that pass and 1 after the following one, which shows that the skip lasts for a
    // single pass.
    S::skipAdsOnce = true;
    LoadingScene::ChangeScene(*engine, "SceneKirelsSkillTree");
    RunThroughLoadingScene();
    EXPECT_EQ(VideoAdsRequested(), 0);
    EXPECT_FALSE(S::skipAdsOnce);

    LoadingScene::ChangeScene(*engine, "KirelOrvoIntro");
    RunThroughLoadingScene();
    EXPECT_EQ(engine->scenes().activeSceneName(), "KirelOrvoIntro");
    EXPECT_EQ(VideoAdsRequested(), 1);
}

TEST_F(FlowTest, AdsSwitchedOffShowNoneAndStillClearTheSkip) {
    S::globalShowAds = false;
    // Set before the first scene opens and found cleared after the first pass. The second pass
    // therefore runs without it, and its missing ad is due to globalShowAds alone.
    S::skipAdsOnce = true;
    Open("GameInitScene");
    ASSERT_TRUE(RunUntilScene("KirelOrvoIntro", 5));
    LoadingScene::ChangeScene(*engine, "SceneKirelsHome");
    RunThroughLoadingScene();
    EXPECT_FALSE(S::skipAdsOnce);
    LoadingScene::ChangeScene(*engine, "KirelOrvoIntro");
    RunThroughLoadingScene();
    EXPECT_EQ(VideoAdsRequested(), 0);
}

TEST_F(FlowTest, LoadingScenePassDropsOrKeepsCarriedWeaponsAndResetsRunState) {
    // keeps speaks for the katana and the crossbow only; the rifle is expected to stay for each
    // target. The target has to be matched by its full name: SceneKirelsMercenaries drops the
    // weapons, while the map 2, map 3 and selection names, which begin with the same text, keep
    // them.
    struct Case {
        const char* target;
        bool keeps;
    } cases[] = {
        {"SceneKirelsMercenaries_Map_2", true},
        {"SceneKirelsMercenaries_Map_3", true},
        {"SceneKirelsMercenariesSelection", true},
        {"SceneKirelsSkillTree", true},
        {"SceneFinalOutputSelectionReal", true},
        {"SceneKirelsMercenaries", false},
        {"SceneKirelsHome", false},
        {"KirelOrvoIntro", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        ResetFlowStatics();
        NewEngine();
        GameObject* katana = engine->CreateGameObject("Katana");
        GameObject* crossbow = engine->CreateGameObject("Crossbow");
        GameObject* rifle = engine->CreateGameObject("Rifle");
        // The weapons must outlive the scene load. A destroyed object reads as none, so a kept
        // weapon could otherwise not be told from a dropped one.
        for (GameObject* w : {katana, crossbow, rifle}) engine->DontDestroyOnLoad(w);
        S::equippedKatana = katana;
        S::equippedCrossbow = crossbow;
        S::equippedRifle = rifle;
        S::boolKirelHasKatanaEquipped = S::boolKirelHasCrossbowEquipped = S::boolKirelHasRifleEquipped = true;
        // From here on each value is set to the opposite of what is expected after the pass, so
        // one that the loading scene leaves untouched makes the test fail.
        S::totalKillsWithKatanaAfterCleaning = 3.0f;
        S::showFlowingNumbers = false;
        S::blockThisForImpact = S::gameIsPaused = S::stealhKillEnabled = true;
        S::startStealthCameraMoving = S::startStealthCameraMoving2 = true;
        InputFlags::gameIsPausedExtern = true;

        LoadingScene::ChangeScene(*engine, c.target);
        // Stops at the loading scene and runs one frame there, so the checks see its work and not
        // that of the target's own start-up.
        ASSERT_TRUE(RunUntilScene("KirelOrvoLoadingScene", 30));
        engine->Frame();

        EXPECT_EQ(S::boolKirelHasKatanaEquipped, c.keeps);
        EXPECT_EQ(S::boolKirelHasCrossbowEquipped, c.keeps);
        // Flag and reference must change together: for SceneKirelsHome the flag is false and the
        // reference null, for map 2 the flag stays true and the reference is still the same
        // object.
        EXPECT_EQ(S::equippedKatana.get(), c.keeps ? katana : nullptr);
        EXPECT_EQ(S::equippedCrossbow.get(), c.keeps ? crossbow : nullptr);
        EXPECT_TRUE(S::boolKirelHasRifleEquipped);
        EXPECT_EQ(S::equippedRifle.get(), rifle);
        EXPECT_EQ(S::totalKillsWithKatanaAfterCleaning, 0.0f);
        EXPECT_TRUE(S::showFlowingNumbers);
        // The flags are joined with "or", so a single one left set is enough to fail the line.
        EXPECT_FALSE(S::blockThisForImpact || S::gameIsPaused || S::stealhKillEnabled);
        EXPECT_FALSE(S::startStealthCameraMoving || S::startStealthCameraMoving2);
        EXPECT_FALSE(InputFlags::gameIsPausedExtern);
    }
}

TEST_F(FlowTest, LoadingSceneStartUpRunsItsStepsInOrder) {
    // No first scene was opened before this change, and that scene is the one that brings the
    // VideoAdsManager.
    LoadingScene::ChangeScene(*engine, "SceneKirelsHome");
    ASSERT_TRUE(RunUntilScene("KirelOrvoLoadingScene", 30));
    engine->Frame();
    // Every HUD group hidden (the hide button is not one) and the stick disabled;
    // no VideoAdsManager in this engine, so the ad request finds nothing.
    EXPECT_EQ(HudShown(), "ButtonHide");
    EXPECT_EQ(VideoAdsRequested(), 0);
}

TEST_F(FlowTest, UnknownTargetLeavesTheLoadingSceneInPlace) {
    LoadingScene::ChangeScene(*engine, "NoSuchScene");
    ASSERT_TRUE(RunUntilScene("KirelOrvoLoadingScene", 30));
    // Gives the loading scene time to attempt the load. The requested name is kept afterwards, not
    // put back to the scene that is really active.
    engine->RunSeconds(1.0);
    EXPECT_EQ(engine->scenes().activeSceneName(), "KirelOrvoLoadingScene");
    EXPECT_EQ(LoadingScene::LoadingSceneName, "NoSuchScene");
}

}  // namespace
}  // namespace vex::test

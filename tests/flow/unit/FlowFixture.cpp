// The flow test fixture.
#include "FlowFixture.h"

#include "flow/AllStaticMemberVariable.h"
#include "flow/LoadingScene.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Settings.h"
#include "platform/input/InputFlags.h"

namespace vex::test {

void ResetFlowStatics() {
    using S = AllStaticMemberVariable;
    LoadingScene::LoadingSceneName = "NothingLoaded";
    S::autoLoadScene = false;
    S::equippedKatana = nullptr;
    S::equippedCrossbow = nullptr;
    S::equippedRifle = nullptr;
    S::boolKirelHasKatanaEquipped = false;
    S::boolKirelHasCrossbowEquipped = false;
    S::boolKirelHasRifleEquipped = false;
    S::totalKillsWithKatanaAfterCleaning = 0.0f;
    S::mercenaries_level_to_play = 0;
    S::showFlowingNumbers = true;
    S::blockThisForImpact = false;
    S::gameIsPaused = false;
    S::globalShowAds = true;
    S::skipAdsOnce = false;
    S::stealhKillEnabled = false;
    S::startStealthCameraMoving = false;
    S::startStealthCameraMoving2 = false;
    S::TRIGGER_AD = false;
    S::SHOW_HAS_BEEN_OPENED = false;
    InputFlags::gameIsPausedExtern = false;
    InputFlags::currentlyZoomingExtern = false;
}

void FlowTest::SetUp() {
    Settings::Set("ASSETS_DIR", VEX_FLOW_FIXTURES);
    ResetFlowStatics();
    Calls().clear();
    engine = std::make_unique<Engine>();
}

void FlowTest::TearDown() {
    engine.reset();
    Settings::ClearOverrides();
}

void FlowTest::Open(const std::string& scene) {
    ASSERT_TRUE(engine->scenes().LoadScene(scene)) << engine->scenes().lastError();
    engine->Frame();
}

std::vector<std::string> FlowTest::MusicPlayed() {
    std::vector<std::string> clips;
    for (const PlayedSound& p : engine->system<AudioSystem>().played())
        if (p.how == "Play") clips.push_back(p.clip);
    return clips;
}

bool FlowTest::RunUntilScene(const std::string& scene, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (engine->scenes().activeSceneName() == scene) return true;
        engine->Frame();
    }
    return engine->scenes().activeSceneName() == scene;
}

void FlowTest::RunThroughLoadingScene() {
    ASSERT_TRUE(RunUntilScene(AllStaticMemberVariable::SCENE_NAME_LOADING_SCENE));
    for (int i = 0; i < 600 && engine->scenes().activeSceneName() == AllStaticMemberVariable::SCENE_NAME_LOADING_SCENE;
         ++i)
        engine->Frame();
    ASSERT_NE(engine->scenes().activeSceneName(), AllStaticMemberVariable::SCENE_NAME_LOADING_SCENE);
}

}  // namespace vex::test

// The flow test fixture.
#include "FlowFixture.h"

#include <unistd.h>

#include "common/AllStaticMemberVariable.h"
#include "common/InputFlags.h"
#include "common/LoadingScene.h"
#include "platform/ads/AdServices.h"
#include "platform/ads/StandInAds.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Settings.h"
#include "platform/input/TouchStick.h"
#include "save/SaveFileStore.h"

namespace vex::test {

// These statics belong to the process and outlive an engine, so values left by one test would
// otherwise reach the next. A new static that the flow changes needs its initial value here too.
void ResetFlowStatics() {
    using S = AllStaticMemberVariable;
    LoadingScene::LoadingSceneName = "NothingLoaded";
    S::autoLoadScene = false;
    // The equipped weapons are pointers to objects of a scene; after that engine is gone they must
    // not be followed.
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

// Settings and statics are put in place before NewEngine, so that the engine and its systems start
// from them.
void FlowTest::SetUp() {
    Settings::Set("ASSETS_DIR", VEX_FLOW_FIXTURES);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder is unique per process and test name. It is wiped first, so a run cut short
    // earlier leaves no save behind for this one.
    dataDir = std::filesystem::temp_directory_path() / ("vexmoor-flow-" + std::to_string(::getpid())) / info->name();
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    Settings::Set("DATA_DIR", dataDir.string());
    Settings::Set("SAVE_SYNC", "false");
    Settings::Set("AD_STANDIN_INIT_SECONDS", "0");
    ResetFlowStatics();
    NewEngine();
}

// The old engine is destroyed before the new one is built; assigning directly would have both
// alive for a moment.
void FlowTest::NewEngine() {
    engine.reset();
    engine = std::make_unique<Engine>();
    // SetUp has already built an engine with the flag at true. A test that wants the ads not ready
    // sets readyVideoAds to false and calls NewEngine again.
    if (readyVideoAds) engine->system<AdServices>().video().Initialize("flow-tests", false, nullptr);
}

void FlowTest::TearDown() {
    // The engine goes first, so whatever it still saves while closing is queued before the flush.
    engine.reset();
    SaveFileStore::Flush();  // saves are written behind; let them land before the folder goes
    Settings::ClearOverrides();
    // With an error code the removal does not throw, so a folder that cannot be deleted does not
    // fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

// Names come out in the order of this list and not of the scene, separated by single spaces, for
// example "Stick Crosshair Movestick". A group missing from the scene is left out like a hidden
// one.
std::string FlowTest::HudShown() {
    std::string shown;
    for (const char* name :
         {"Stick", "PreviousStuff", "ChallengeOnly", "StoryOnly", "ButtonHide", "Crosshair", "ShowSaveGame"}) {
        GameObject* o = engine->FindAny(name);
        if (o && o->activeSelf()) shown += std::string(shown.empty() ? "" : " ") + name;
    }
    // The movestick is judged by its TouchStick component being enabled, since its object can stay
    // active while the stick is off.
    if (GameObject* o = engine->FindAny("Movestick"))
        if (TouchStick* stick = o->GetComponent<TouchStick>(); stick && stick->enabled())
            shown += std::string(shown.empty() ? "" : " ") + "Movestick";
    return shown;
}

int FlowTest::VideoAdsRequested() {
    auto* video = dynamic_cast<StandInVideoService*>(&engine->system<AdServices>().video());
    return video ? video->loadsRequested() : -1;
}

void FlowTest::Open(const std::string& scene) {
    // A failed assertion leaves only this function; the calling test goes on unless it checks for
    // the failure.
    ASSERT_TRUE(engine->scenes().LoadScene(scene)) << engine->scenes().lastError();
    engine->Frame();
}

// Keeps the order of playing and repeats a clip that was started twice. Sounds started in another
// way than "Play" are left out.
std::vector<std::string> FlowTest::MusicPlayed() {
    std::vector<std::string> clips;
    for (const PlayedSound& p : engine->system<AudioSystem>().played())
        if (p.how == "Play") clips.push_back(p.clip);
    return clips;
}

// The scene is checked before each frame and once more after the last, so a scene that is already
// active costs no frame and one reached in frame maxFrames still counts.
bool FlowTest::RunUntilScene(const std::string& scene, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (engine->scenes().activeSceneName() == scene) return true;
        engine->Frame();
    }
    return engine->scenes().activeSceneName() == scene;
}

void FlowTest::RunThroughLoadingScene() {
    // Waits for the loading scene to appear first; otherwise the loop below would end at once on
    // the scene being left.
    ASSERT_TRUE(RunUntilScene(AllStaticMemberVariable::SCENE_NAME_LOADING_SCENE));
    for (int i = 0; i < 600 && engine->scenes().activeSceneName() == AllStaticMemberVariable::SCENE_NAME_LOADING_SCENE;
         ++i)
        engine->Frame();
    ASSERT_NE(engine->scenes().activeSceneName(), AllStaticMemberVariable::SCENE_NAME_LOADING_SCENE);
}

}  // namespace vex::test

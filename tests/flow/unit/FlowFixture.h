// A headless engine on the flow's small fixture scenes (tests/flow/fixtures)
// with the real components of the other game folders, a data folder of its
// own, and the video-ad stand-in ready at once. Every test starts with the
// statics at their initial values.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/scene/Engine.h"
#include "player/ThirdPersonCharacter.h"
#include "player/ThirdPersonUserControl.h"

namespace vex::test {

void ResetFlowStatics();

class FlowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads a scene now and runs its first frame.
    void Open(const std::string& scene);
    // Runs frames until the scene is active (at most `maxFrames`); false if it never is.
    bool RunUntilScene(const std::string& scene, int maxFrames = 600);
    // Frames until the loading scene has passed and some other scene is active.
    void RunThroughLoadingScene();
    GameObject* Find(const std::string& name) { return engine->Find(name); }
    // Clips started with Play on a music source so far.
    std::vector<std::string> MusicPlayed();
    // Which HUD groups of the fixture scene's store are shown, as
    // "Stick PreviousStuff ..." (the movestick when its stick is enabled).
    std::string HudShown();
    // Video ads asked for so far (loads of the video-ad stand-in).
    int VideoAdsRequested();
    // A fresh engine (the ad stand-in initialised unless readyVideoAds is false).
    void NewEngine();

    std::unique_ptr<Engine> engine;
    bool readyVideoAds = true;
    std::filesystem::path dataDir;
};

}  // namespace vex::test

// A headless engine on the flow's small fixture scenes (tests/flow/fixtures),
// whose other-folder components are the recording stand-ins of Doubles.h.
// Every test starts with the statics at their initial values.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Doubles.h"
#include "platform/scene/Engine.h"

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

    std::unique_ptr<Engine> engine;
};

}  // namespace vex::test

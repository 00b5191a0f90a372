// A paced script (the window's way of running one) waits for the loop's frames.
#include <gtest/gtest.h>

#include <fstream>

#include "app/automation/Automation.h"
#include "platform/core/Files.h"
#include "platform/scene/Engine.h"

namespace vex {
namespace {

// The stream is a temporary, so the text is flushed and the file closed at the end of that
// statement, before the path reaches a script.
std::string writeScript(const std::string& name, const std::string& text) {
    const std::string path = Files::Join(Files::DataDir(), name);
    std::ofstream(path) << text;
    return path;
}

TEST(PacedScript, StepAndWaitHandControlBackToTheLoop) {
    Engine engine;
    const std::string path = writeScript("paced.lua", R"(
        local t0 = game.time()
        game.step(3)
        assert(game.time() - t0 > 0.049, "three frames ran: " .. (game.time() - t0))
        game.wait(0.5)
        assert(game.time() - t0 >= 0.549, "then half a second")
    )");
    PacedScript script(engine, path);
    int frames = 0;
    // Resume runs the script up to its next wait, and the engine frame then moves on the clock it
    // waits for. Neither gets further without the other.
    while (script.Resume()) {
        engine.Frame();
        ++frames;
        ASSERT_LT(frames, 200);
    }
    EXPECT_TRUE(script.result().ok) << script.result().message;
    // Half a second at 60 frames per second is 30 frames, on top of the three stepped ones.
    EXPECT_GE(frames, 3 + 30);
}

TEST(PacedScript, FailureAndAnUnfinishedScriptAreReported) {
    Engine engine;
    PacedScript failing(engine, writeScript("paced-fail.lua", "game.step(1)\ngame.fail('door stuck')\n"));
    while (failing.Resume()) engine.Frame();
    EXPECT_FALSE(failing.result().ok);
    // The failing call stands on the script's second line, hence the 2 after the file name.
    EXPECT_NE(failing.result().message.find("paced-fail.lua:2: door stuck"), std::string::npos)
        << failing.result().message;

    PacedScript endless(engine, writeScript("paced-endless.lua", "while true do game.step(1) end\n"));
    // Five frames never finish this script, so its result must already read as not ok while it is
    // still waiting.
    for (int i = 0; i < 5 && endless.Resume(); ++i) engine.Frame();
    EXPECT_FALSE(endless.result().ok) << "the loop stopped first";
}

}  // namespace
}  // namespace vex

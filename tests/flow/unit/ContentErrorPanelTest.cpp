// Broken content at start and through a scene change: the panel names the
// scene, file and fault, the fault is logged once, and the panel's button
// leads back to the start screen once the content is whole again.
#include <filesystem>
#include <fstream>

#include "FlowFixture.h"
#include "common/LoadingScene.h"
#include "flow/ContentErrorPanel.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Widgets.h"

namespace vex::test {
namespace {

namespace fs = std::filesystem;

// Runs the flow on a private copy of the fixture assets, so scene files can be broken and repaired
// without touching the originals.
class ContentErrorPanelTest : public FlowTest {
protected:
    // The base set-up comes first, because it points ASSETS_DIR at the shared fixtures and builds
    // the engine. The copy replaces that setting afterwards, before a test opens a scene.
    void SetUp() override {
        FlowTest::SetUp();
        // The process id keeps test processes running side by side out of each other's copies.
        assets = fs::temp_directory_path() / ("vex-content-" + std::to_string(::getpid()));
        fs::remove_all(assets);
        fs::copy(VEX_FLOW_FIXTURES, assets, fs::copy_options::recursive);
        Settings::Set("ASSETS_DIR", assets.string());
        // The watch belongs to the engine, so this pointer is valid only as long as that engine; a
        // test that called NewEngine would have to fetch it again.
        watch = &engine->system<ContentErrorWatch>();
    }
    void TearDown() override {
        // The setting leaves the copy before the folder is deleted.
        Settings::Set("ASSETS_DIR", VEX_FLOW_FIXTURES);
        fs::remove_all(assets);
        FlowTest::TearDown();
    }
    fs::path scene(const std::string& name) const { return assets / "scenes" / (name + ".json"); }
    // Keeps the good file outside the scenes folder, then overwrites the scene with JSON that ends
    // in the middle of an object. The temporary stream closes at the end of its statement, so the
    // broken text is on disk when this returns.
    void breakScene(const std::string& name) {
        fs::copy_file(scene(name), assets / (name + ".good"), fs::copy_options::overwrite_existing);
        std::ofstream(scene(name)) << "{\"objects\": [ {\"name\": ";
    }
    // Needs an earlier breakScene for the same name; without the ".good" file the copy throws.
    void repairScene(const std::string& name) {
        fs::copy_file(assets / (name + ".good"), scene(name), fs::copy_options::overwrite_existing);
    }
    // Counts captured lines, not occurrences: a line that mentions the text twice adds one.
    int loggedLinesMentioning(const std::string& what) {
        int n = 0;
        for (const auto& l : Log::Captured()) n += l.find(what) != std::string::npos;
        return n;
    }
    void pressPanelButton(const std::string& name) {
        GameObject* b = Find(name);
        ASSERT_NE(b, nullptr);
        b->GetComponent<Button>()->Press();
    }

    fs::path assets;
    ContentErrorWatch* watch = nullptr;
};

TEST_F(ContentErrorPanelTest, BrokenStartScreenIsShownOnceAndTheGameGetsBackWhenRepaired) {
    breakScene("KirelOrvoIntro");
    // Clearing the capture first makes the later count cover this start alone.
    Log::ClearCapture();
    Open("GameInitScene");
    engine->RunFrames(120);  // the first scene asks for the start screen every frame

    const std::string shown = watch->shownMessage();
    EXPECT_NE(shown.find("Scene: KirelOrvoIntro"), std::string::npos) << shown;
    EXPECT_NE(shown.find(scene("KirelOrvoIntro").string()), std::string::npos) << shown;
    EXPECT_NE(shown.find("malformed JSON"), std::string::npos) << shown;
    ASSERT_NE(Find("ContentErrorPanel"), nullptr);
    EXPECT_EQ(Find("ContentErrorPanel")->GetComponentInChildren<Text>()->text, shown);
    // The start screen is requested in frame after frame, yet its fault must be logged a single
    // time.
    EXPECT_EQ(loggedLinesMentioning("KirelOrvoIntro.json"), 1) << "logged once, not every frame";

    // The repair comes before the press, since the button loads the start screen again and that
    // must now succeed.
    repairScene("KirelOrvoIntro");
    pressPanelButton("BackToStart");
    EXPECT_TRUE(RunUntilScene("KirelOrvoIntro", 10));
    // An empty message means the error is no longer shown.
    EXPECT_EQ(watch->shownMessage(), "");
}

TEST_F(ContentErrorPanelTest, BrokenSceneReachedThroughASceneChangeIsShownNotLeftLoading) {
    breakScene("SceneKirelsHome");
    // The start screen is intact here, so the fault first appears when the scene change reaches
    // its target.
    Open("KirelOrvoIntro");
    Log::ClearCapture();
    ASSERT_TRUE(LoadingScene::ChangeScene(*engine, "SceneKirelsHome"));
    // Runs well past the normal loading time, to show that the error panel appears instead of an
    // endless loading screen.
    engine->RunFrames(600);

    const std::string shown = watch->shownMessage();
    EXPECT_NE(shown.find("Scene: SceneKirelsHome"), std::string::npos) << shown;
    EXPECT_NE(shown.find("malformed JSON"), std::string::npos) << shown;
    EXPECT_EQ(loggedLinesMentioning("SceneKirelsHome.json"), 1);

    pressPanelButton("BackToStart");
    EXPECT_TRUE(RunUntilScene("KirelOrvoIntro", 10));
    EXPECT_EQ(watch->shownMessage(), "");
    // The start screen does not load the broken scene again by itself.
    engine->RunFrames(30);
    // The home scene is still broken at this point, so staying on the start screen shows that the
    // failed target was dropped.
    EXPECT_EQ(engine->scenes().activeSceneName(), "KirelOrvoIntro");
}

TEST_F(ContentErrorPanelTest, QuitEndsTheGame) {
    breakScene("KirelOrvoIntro");
    Open("GameInitScene");
    engine->RunFrames(3);
    // Quit only raises the engine's quit request, which the test reads without the process ending.
    pressPanelButton("Quit");
    EXPECT_TRUE(engine->quitRequested());
}

}  // namespace
}  // namespace vex::test

// The loading scene's label, its refresh count, the spinning icon and the
// background chosen for the target.
#include <gtest/gtest.h>

#include <regex>

#include "FlowFixture.h"
#include "common/LoadingScene.h"
#include "flow/LoadingSceneActual.h"
#include "platform/ui/Widgets.h"

namespace vex::test {
namespace {

// The fraction is shown as a percentage with at most two decimals and without trailing zeros:
// 0.125 gives "12.5%" and 1/3 gives "33.33%". The two tie cases go opposite ways, because each
// rounds to the even last digit.
TEST(LoadingLabel, PercentRoundedHalfToEvenWithTheRefreshCount) {
    struct Case {
        float progress;
        int refreshes;
        const char* label;
    } cases[] = {
        {0.0f, 1, "Loading 0% (1)"},        {0.125f, 2, "Loading 12.5% (2)"},  {1.0f / 3.0f, 3, "Loading 33.33% (3)"},
        {0.00125f, 4, "Loading 0.12% (4)"},  // 0.125 -> 0.12
        {0.00375f, 5, "Loading 0.38% (5)"},  // 0.375 -> 0.38
        {0.9f, 17, "Loading 90% (17)"},     {1.0f, 120, "Loading 100% (120)"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadingSceneActual::ProgressLabel(c.progress, c.refreshes), c.label);
}

TEST_F(FlowTest, LabelCountsEveryRefreshFromOneOnceTheLoadHasBegun) {
    // One GUI pass per frame makes the refresh count rise by exactly one with each frame.
    engine->setGuiPasses(1);
    LoadingScene::ChangeScene(*engine, "SceneKirelsHome");
    ASSERT_TRUE(RunUntilScene("KirelOrvoLoadingScene", 30));
    // The loader and the label belong to the loading scene, so these pointers are good only while
    // it is active. The test stays within that time.
    LoadingSceneActual* loader = Find("LoadingScene")->GetComponent<LoadingSceneActual>();
    Text* label = Find("TextLoadingProgress")->GetComponent<Text>();
    // Copied before the load begins, to show later that the icon has turned.
    const Quaternion iconStart = Find("ButtonLoadingProgress")->transform().localRotation();

    // Nothing is shown during the 0.4 s wait.
    engine->RunSeconds(0.35);
    EXPECT_FALSE(loader->go);
    EXPECT_EQ(label->text, "");
    while (!loader->go) engine->Frame();
    // The frame that begins the load also makes the first refresh, so the count starts at 1 and
    // not 0.
    EXPECT_EQ(loader->counter, 1);
    // The percentage depends on how far the load has come and is left open; only the count in
    // brackets is fixed.
    EXPECT_TRUE(std::regex_match(label->text, std::regex(R"(Loading [0-9.]+% \(1\))"))) << label->text;
    engine->Frame();
    EXPECT_EQ(loader->counter, 2);
    EXPECT_TRUE(std::regex_match(label->text, std::regex(R"(Loading [0-9.]+% \(2\))"))) << label->text;
    EXPECT_NE(Find("ButtonLoadingProgress")->transform().localRotation(), iconStart);

    // Two GUI passes a frame refresh twice.
    engine->setGuiPasses(2);
    engine->Frame();
    // The count stood at 2 and one frame with two passes adds two, so it follows GUI passes and
    // not frames.
    EXPECT_EQ(loader->counter, 4);
}

TEST_F(FlowTest, BackgroundFollowsTheTarget) {
    // The rows show three outcomes: the mercenaries background for the selection and its maps, the
    // story background for the two final-output scenes, and the info text together with the
    // crawling background for the remaining targets.
    struct Case {
        const char* target;
        bool info, crawling, mercenaries, story;
    } cases[] = {
        {"SceneKirelsMercenariesSelection", false, false, true, false},
        {"SceneKirelsMercenaries", false, false, true, false},
        {"SceneKirelsMercenaries_Map_2", false, false, true, false},
        {"SceneKirelsMercenaries_Map_3", false, false, true, false},
        {"SceneFinalOutputSelectionReal", false, false, false, true},
        {"SceneFinalOutput", false, false, false, true},
        {"SceneKirelsHome", true, true, false, false},
        {"KirelOrvoIntro", true, true, false, false},
        {"SceneKirelsSkillTree", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        LoadingScene::ChangeScene(*engine, c.target);
        ASSERT_TRUE(RunUntilScene("KirelOrvoLoadingScene", 30));
        // The loader chooses the background as it runs, so one more frame passes before the groups
        // are read.
        engine->Frame();
        // Groups that are not chosen are inactive, which is why they are looked up with FindAny.
        EXPECT_EQ(engine->FindAny("InfoText")->activeSelf(), c.info);
        EXPECT_EQ(engine->FindAny("BgCrawling")->activeSelf(), c.crawling);
        EXPECT_EQ(engine->FindAny("BgMercenaries")->activeSelf(), c.mercenaries);
        EXPECT_EQ(engine->FindAny("BgStoryMode")->activeSelf(), c.story);
        // Leave through a scene without a loader.
        ASSERT_TRUE(engine->scenes().LoadScene("SceneKirelsMercenaries"));
        // Completes the switch away from the loading scene, so the next case enters it anew with
        // its own target.
        engine->Frame();
    }
}

}  // namespace
}  // namespace vex::test

// Skill-tree panning with one finger and pinch zoom with two.
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "common/AllStaticMemberVariable.h"
#include "common/InputFlags.h"
#include "flow/PinchZoomSkillTree.h"
#include "platform/input/Input.h"
#include "platform/render/Renderables.h"
#include "platform/ui/Widgets.h"
#include "state/SaveGame.h"

namespace vex::test {
namespace {

class SkillTreeTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        Open("SceneKirelsSkillTree");
        input = &engine->system<Input>();
        tree = &Find("SkillTree")->transform();
        camera = Find("SkillTreeCamera")->GetComponent<Camera>();
    }
    Input* input = nullptr;
    Transform* tree = nullptr;
    Camera* camera = nullptr;
};

constexpr float kDt = 1.0f / 60.0f;

TEST_F(SkillTreeTest, OneFingerPansByItsMovement) {
    tree->setLocalPosition(Vector3(5, 5, 3));
    input->PointerDown(0, Vector2(600, 300));
    engine->Frame(kDt);
    EXPECT_EQ(tree->localPosition(), Vector3(5, 5, 3));  // a touch that only began does not pan
    input->PointerMove(0, Vector2(610, 296));            // right and up (window y grows downwards)
    engine->Frame(kDt);
    EXPECT_NEAR(tree->localPosition().x, 45.8333f, 1e-3f);  // 5 + 10 px x 0.7 x 350 / 60
    EXPECT_NEAR(tree->localPosition().y, 21.3333f, 1e-3f);  // 5 + 4 px x 0.7 x 350 / 60
    EXPECT_EQ(tree->localPosition().z, 0.0f);
    const Vector3 after = tree->localPosition();
    engine->Frame(kDt);  // stationary
    EXPECT_EQ(tree->localPosition(), after);
}

TEST_F(SkillTreeTest, PausedGameDoesNotPan) {
    AllStaticMemberVariable::gameIsPaused = true;
    input->PointerDown(0, Vector2(600, 300));
    engine->Frame(kDt);
    input->PointerMove(0, Vector2(650, 300));
    engine->Frame(kDt);
    EXPECT_EQ(tree->localPosition(), Vector3(0, 0, 0));
}

TEST_F(SkillTreeTest, SpreadingZoomsInClosingZoomsOutAndPinchBlocksPanning) {
    input->PointerDown(0, Vector2(600, 360));
    input->PointerDown(1, Vector2(680, 360));
    engine->Frame(kDt);
    EXPECT_TRUE(InputFlags::currentlyZoomingExtern);
    const Vector3 treeStart = tree->localPosition();

    input->PointerMove(0, Vector2(590, 360));
    input->PointerMove(1, Vector2(690, 360));  // distance 80 -> 100
    engine->Frame(kDt);
    EXPECT_NEAR(camera->fieldOfView, 51.6667f, 1e-3f);  // 60 - 20 px x 2.5 x 10 / 60
    EXPECT_EQ(tree->localPosition(), treeStart);

    input->PointerMove(0, Vector2(600, 360));
    input->PointerMove(1, Vector2(680, 360));  // back to 80
    engine->Frame(kDt);
    EXPECT_NEAR(camera->fieldOfView, 60.0f, 1e-3f);

    input->PointerUp(1, Vector2(680, 360));
    engine->Frame(kDt);
    engine->Frame(kDt);
    EXPECT_FALSE(InputFlags::currentlyZoomingExtern);
    EXPECT_FALSE(Find("SkillTreeCamera")->GetComponent<PinchZoomSkillTree>()->currentZooming);
}

TEST_F(SkillTreeTest, FieldOfViewStaysWithinItsLimits) {
    struct Case {
        float from, to;  // finger distance in pixels
        float fov;
    } cases[] = {{10, 1200, 25.0f}, {1200, 10, 115.0f}};
    for (const Case& c : cases) {
        camera->fieldOfView = 60.0f;
        input->PointerDown(0, Vector2(40, 360));
        input->PointerDown(1, Vector2(40 + c.from, 360));
        engine->Frame(kDt);
        input->PointerMove(1, Vector2(40 + c.to, 360));
        engine->Frame(kDt);
        EXPECT_EQ(camera->fieldOfView, c.fov);
        input->PointerUp(0, Vector2(40, 360));
        input->PointerUp(1, Vector2(40 + c.to, 360));
        engine->Frame(kDt);
        engine->Frame(kDt);
    }
}

// The picture (1680 x 1080 canvas pixels, the camera 623.5 units away so a unit is a
// screen pixel at 60 degrees) always covers the 1280 x 720 screen: the pan stops at
// 200 and 180 pixels from the centre; zoomed out past the picture it stays centred.
TEST_F(SkillTreeTest, PanStopsWhereThePictureWouldLeaveTheScreen) {
    struct Case {
        Vector2 drag;  // one frame's finger movement in window pixels (y grows downwards)
        Vector2 at;
    } cases[] = {
        {{20, 0}, {81.667f, 0}},  // a 20-pixel drag moves the picture 82 pixels
        {{200, 0}, {200, 0}},    {{-400, 0}, {-200, 0}}, {{0, -300}, {-200, 180}}, {{0, 300}, {-200, -180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drag.x + c.drag.y);
        input->PointerDown(0, Vector2(640, 360));
        engine->Frame(kDt);
        input->PointerMove(0, Vector2(640, 360) + c.drag);
        engine->Frame(kDt);
        input->PointerUp(0, Vector2(640, 360) + c.drag);
        engine->Frame(kDt);
        EXPECT_NEAR(tree->localPosition().x, c.at.x, 1e-2f);
        EXPECT_NEAR(tree->localPosition().y, c.at.y, 1e-2f);
    }
    camera->fieldOfView = 115.0f;  // the view now reaches past the picture's edges
    engine->Frame(kDt);
    EXPECT_NEAR(tree->localPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(tree->localPosition().y, 0.0f, 1e-3f);
}

// The screen shows the experience and the levels bought, and a purchase at once.
TEST_F(SkillTreeTest, StatusShowsExperienceAndBoughtLevels) {
    engine->Frame(kDt);
    SaveGame* save = FindComponent<SaveGame>(*engine, "SaveGame");
    ASSERT_TRUE(save && save->newJSON);
    save->newJSON->jsonKirelOrvoStats.kirelsExp = 2600;
    engine->Frame(kDt);
    Text* status = Find("Status")->GetComponent<Text>();
    EXPECT_EQ(status->text, "Experience: 2600\nLife: 15   Damage: 10   Cool-down: 7");
    save->increaseStats("KIRELSLIFE");
    save->buyLineConnector();
    engine->Frame(kDt);
    EXPECT_EQ(status->text, "Experience: 1100\nLife: 32   Damage: 10   Cool-down: 7");
}

}  // namespace
}  // namespace vex::test

// Skill-tree panning with one finger and pinch zoom with two.
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "flow/AllStaticMemberVariable.h"
#include "flow/PinchZoomSkillTree.h"
#include "platform/input/Input.h"
#include "platform/render/Renderables.h"
#include "player/InputFlags.h"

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
    EXPECT_NEAR(tree->localPosition().x, 5 + 10 * 245.0f * kDt, 1e-3f);
    EXPECT_NEAR(tree->localPosition().y, 5 + 4 * 245.0f * kDt, 1e-3f);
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
    EXPECT_NEAR(camera->fieldOfView, 60.0f + (80.0f - 100.0f) * 2.5f * kDt * 10.0f, 1e-3f);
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

}  // namespace
}  // namespace vex::test

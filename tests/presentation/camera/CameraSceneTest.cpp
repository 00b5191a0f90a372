// The camera test scene: a player on a floor beside a wall, the third-person
// rig with its wall-clip guard, and the movement stick. Touches turn and zoom
// the camera; the guard keeps it in front of the wall.
#include "CameraTestWorld.h"
#include "platform/core/Settings.h"
#include "platform/input/TouchStick.h"
#include "presentation/camera/CameraWallGuard.h"
#include "presentation/camera/MoveCamera.h"

namespace vex::test {
namespace {

struct CameraScene : CameraWorld {
    CameraScene() : assets(Settings::Get("ASSETS_DIR")) {
        Settings::Set("ASSETS_DIR", VEX_TEST_FIXTURES);
        EXPECT_TRUE(engine.scenes().LoadScene("CameraTouchTest"));
        engine.Frame();
        pivot = &engine.Find("FINAL_Camera/GameObjectPivot")->transform();
        cam = &engine.Find("MainCamera")->transform();
        guard = engine.Find("FINAL_Camera")->GetComponent<CameraWallGuard>();
        engine.Frame();
    }
    ~CameraScene() { Settings::Set("ASSETS_DIR", assets); }
    // Drag on the right half and hold until the pivot has turned `degrees` (at most 200 frames).
    void turnBy(float degrees) {
        down(0, {700, 400});
        engine.Frame();
        move(0, {1084, 400});
        for (int i = 0; i < 200 && Yaw(*pivot) < degrees; ++i) engine.Frame();
        up(0, {1084, 400});
        engine.RunFrames(2);
    }
    float distance() const { return glm::length(cam->position() - pivot->position()); }

    std::string assets;
    Transform* pivot = nullptr;
    Transform* cam = nullptr;
    CameraWallGuard* guard = nullptr;
};

TEST(CameraTouchScene, TurningBehindTheWallPullsTheCameraInAndOutAgain) {
    CameraScene s;
    ASSERT_NE(s.guard, nullptr);
    // Clear: full distance; neither the trigger volume nor the player's backpack behind the pivot counts.
    EXPECT_NEAR(s.distance(), 4.0f, 1e-3);
    EXPECT_FALSE(s.guard->clipping());

    s.turnBy(80);  // the wall at x = -2.5 now lies between pivot and camera
    EXPECT_GT(Yaw(*s.pivot), 60);
    EXPECT_TRUE(s.guard->clipping());
    EXPECT_LT(s.distance(), 3.4f);
    EXPECT_GT(s.cam->position().x, -2.5f + 0.05f);  // in front of the wall, not inside or behind it

    // Switched off (a stealth kill with the default option), it leaves the camera alone.
    s.guard->setEnabled(false);
    const Vector3 held = s.cam->position();
    s.engine.RunFrames(3);
    EXPECT_EQ(s.cam->position(), held);
    s.guard->setEnabled(true);

    s.turnBy(170);  // past the wall again: eases back out to the full distance
    s.engine.RunSeconds(0.5);
    EXPECT_FALSE(s.guard->clipping());
    EXPECT_NEAR(s.distance(), 4.0f, 1e-3);
}

TEST(CameraTouchScene, PinchZoomsAndTheStickFingerNeverTurnsTheCamera) {
    CameraScene s;
    Camera& camera = *s.engine.Find("MainCamera")->GetComponent<Camera>();
    auto* stick = TouchStick::Find(s.engine, "Movement");
    ASSERT_NE(stick, nullptr);

    // A finger on the stick, dragged to the right half, moves the stick only.
    s.down(5, {160, 200});
    s.engine.Frame();
    s.move(5, {900, 200});
    s.engine.RunFrames(5);
    EXPECT_EQ(stick->axes(), Vector2(1, 0));
    EXPECT_NEAR(Yaw(*s.pivot), 0.0f, 1e-4);

    // Two fingers low on the right pinch together: zoom out, stick released, no turning.
    s.down(0, {700, 80});
    s.down(1, {1100, 80});
    s.engine.Frame();
    EXPECT_FALSE(stick->held());
    for (int x = 1080; x >= 900; x -= 20) {
        s.move(1, {static_cast<float>(x), 80});
        s.engine.Frame();
    }
    EXPECT_FLOAT_EQ(camera.fieldOfView, 60.0f);
    EXPECT_NEAR(Yaw(*s.pivot), 0.0f, 1e-4);
    s.up(0, {700, 80});
    s.up(1, {900, 80});
    s.up(5, {900, 200});
    s.engine.RunFrames(2);

    // The quest panel shown: drags turn nothing.
    s.engine.FindAny("QuestPanel")->SetActive(true);
    s.down(0, {700, 400});
    s.engine.Frame();
    s.move(0, {900, 400});
    s.engine.RunFrames(3);
    EXPECT_NEAR(Yaw(*s.pivot), 0.0f, 1e-4);
}

}  // namespace
}  // namespace vex::test

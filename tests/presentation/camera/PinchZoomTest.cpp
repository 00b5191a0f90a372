// Two fingers in the lowest fifth of the screen zoom the main camera within
// 25..60 degrees; any other pair of touches zooms nothing.
#include "CameraTestWorld.h"
#include "platform/core/Log.h"
#include "platform/input/TouchStick.h"
#include "platform/ui/Widgets.h"

namespace vex::test {
namespace {

// Feeds pointer events to a PinchZoom on the main camera and checks the resulting view size, the
// zooming flags and the effect on the movement stick. A pinch takes two steps: the fingers go down
// and a frame runs, which gives the starting gap, then a finger moves and the next frame applies
// the change in gap. Each case builds a fresh CameraWorld, because the static flags outlive an
// engine and are reset by its constructor.
TEST(PinchZoomRig, FieldOfViewFromTwoFingersInTheLowestFifth) {
    // Per frame: fov += (previous gap - current gap) x 2.5 x (1/60) x 10.
    const struct {
        const char* what;
        float startFov;
        float y0, y1;          // heights of the two fingers
        float gapFrom, gapTo;  // horizontal distance between them
        bool zooming;
        float fov;
    } cases[] = {
        {"together a little", 40, 50, 50, 200, 190, true, 40 + 10 * 2.5f / 6},
        {"apart a little", 40, 50, 50, 200, 212, true, 40 - 12 * 2.5f / 6},
        {"together fast: clamped at 60", 40, 50, 50, 400, 50, true, 60},
        {"apart fast: clamped at 25", 40, 50, 50, 50, 400, true, 25},
        {"both exactly on the fifth", 40, 144, 144, 200, 190, true, 40 + 10 * 2.5f / 6},
        {"one finger above the lowest fifth", 40, 145, 20, 400, 50, false, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CameraWorld w;
        PinchZoom& zoom = w.mainCamera(c.startFov);
        w.down(0, {300, c.y0});
        w.down(1, {300 + c.gapFrom, c.y1});
        w.engine.Frame();
        EXPECT_EQ(zoom.currentZooming, c.zooming);
        EXPECT_FLOAT_EQ(w.camera().fieldOfView, c.startFov);  // nothing moved yet
        w.move(1, {300 + c.gapTo, c.y1});
        w.engine.Frame();
        EXPECT_EQ(zoom.currentZooming, c.zooming);
        EXPECT_EQ(InputFlags::currentlyZoomingExtern, c.zooming);
        EXPECT_NEAR(w.camera().fieldOfView, c.fov, 1e-3);
        w.up(0, {300, c.y0});
        w.up(1, {300 + c.gapTo, c.y1});
        w.engine.RunFrames(2);
        EXPECT_FALSE(zoom.currentZooming);
        EXPECT_FALSE(InputFlags::currentlyZoomingExtern);
    }
}

TEST(PinchZoomRig, OneOrThreeFingersNeverZoom) {
    CameraWorld w;
    PinchZoom& zoom = w.mainCamera(40);
    w.down(0, {300, 50});
    w.engine.Frame();
    w.move(0, {600, 50});
    w.engine.Frame();
    EXPECT_FALSE(zoom.currentZooming);
    // Fingers 1 and 2 go down before the same frame, so no frame sees exactly two touches, which
    // would start a zoom.
    w.down(1, {700, 50});
    w.down(2, {900, 50});
    w.engine.Frame();
    w.move(2, {1200, 50});
    w.engine.Frame();
    EXPECT_FALSE(zoom.currentZooming);
    EXPECT_FLOAT_EQ(w.camera().fieldOfView, 40);
}

TEST(PinchZoomRig, OrthographicSizeGrowsAndStaysAboveATenth) {
    CameraWorld w;
    w.mainCamera();
    w.camera().orthographic = true;
    w.camera().orthographicSize = 5;
    Log::ClearCapture();
    w.down(0, {300, 50});
    w.down(1, {500, 50});
    w.engine.Frame();
    w.move(1, {490, 50});  // together by 10
    w.engine.Frame();
    // The orthographic size changes by the gap difference x 2.5 with no frame time in it: 5 + 10 x
    // 2.5 = 30.
    EXPECT_FLOAT_EQ(w.camera().orthographicSize, 30);
    w.move(1, {900, 50});  // apart by 410
    w.engine.Frame();
    // The gap grows from 190 to 600, so the change is -410 x 2.5 = -1025 and the size would be
    // -995 without the lower limit.
    EXPECT_FLOAT_EQ(w.camera().orthographicSize, 0.1f);
    const auto& lines = Log::Captured();
    ASSERT_GE(lines.size(), 2u);
    // Counting from the end picks the lines of the two moving frames, whatever the touch-down
    // frame logged.
    EXPECT_EQ(lines[lines.size() - 2], "deltaMagnitudeDiff * orthoZoomSpeed 25");
    EXPECT_EQ(lines.back(), "deltaMagnitudeDiff * orthoZoomSpeed -1025");
}

TEST(PinchZoomRig, PinchReleasesTheMovementStick) {
    CameraWorld w;
    w.mainCamera(40);
    auto* canvas = w.engine.CreateGameObject("Canvas")->AddComponent<Canvas>();
    GameObject* joystick = w.engine.CreateGameObject("MobileJoystick", &canvas->transform());
    auto* stick = joystick->AddComponent<TouchStick>();
    stick->anchorMin = stick->anchorMax = Vector2(0, 0);
    stick->anchoredPosition = Vector2(150, 150);
    stick->sizeDelta = Vector2(200, 200);
    // The stick's finger (bottom-left) is the stick's, not one of the pinch's two.
    w.down(9, {150, 150});
    w.engine.Frame();
    w.move(9, {200, 150});
    w.engine.Frame();
    ASSERT_TRUE(stick->held());
    // The stick has claimed finger 9, so it is missing from the touch count; if it counted, the
    // two fingers below would make three and nothing would zoom.
    EXPECT_EQ(w.in.touchCount(), 0);
    w.down(0, {700, 60});
    w.down(1, {900, 60});
    w.engine.Frame();
    // Finger 9 is still down here, so it is the pinch that releases the stick and zeroes its axes.
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(stick->axes(), Vector2(0, 0));
}

}  // namespace
}  // namespace vex::test

// Pointer events become per-frame touches with phases, deltas and the game's
// bottom-left screen coordinates.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/TouchStick.h"

namespace vex {
namespace {

// The pointer tests queue raw pointer events on the Input system, then call engine.Frame(), which
// turns them into the list of touches that touchCount() and GetTouch() report until the next
// frame. Every test builds its own Engine, so no state passes between them. Expectations depend on
// the exact number of Frame() calls, since one more frame can change a phase or drop a touch. The
// tests for screen size, keys and stick overrides set Input directly and read it back with no
// frame in between.
TEST(TouchInput, PhasesFollowThePointerFrameByFrame) {
    Engine engine;
    Input& in = engine.system<Input>();
    engine.Frame();
    EXPECT_EQ(in.touchCount(), 0);

    in.PointerDown(3, Vector2(100, 700));  // window top-left origin
    engine.Frame();
    ASSERT_EQ(in.touchCount(), 1);
    Touch t = in.GetTouch(0);
    EXPECT_EQ(t.fingerId, 3);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    // The screen starts 720 high, so window y 700 becomes 720 - 700 = 20.
    EXPECT_EQ(t.position, Vector2(100, 20));  // bottom-left origin
    EXPECT_EQ(t.deltaPosition, Vector2(0, 0));
    EXPECT_EQ(in.mousePosition(), Vector2(100, 20));

    in.PointerMove(3, Vector2(110, 690));
    in.PointerMove(3, Vector2(130, 680));  // two moves in one frame add up
    engine.Frame();
    t = in.GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, Vector2(130, 40));
    // The delta runs from the last frame's position: 130 - 100 = 30 across and 40 - 20 = 20 up.
    EXPECT_EQ(t.deltaPosition, Vector2(30, 20));

    engine.Frame();
    t = in.GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Stationary);
    EXPECT_EQ(t.deltaPosition, Vector2(0, 0));

    in.PointerUp(3, Vector2(135, 680));
    engine.Frame();
    t = in.GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    // The lift position counts as a last move: 135 - 130 = 5.
    EXPECT_EQ(t.deltaPosition, Vector2(5, 0));

    engine.Frame();
    EXPECT_EQ(in.touchCount(), 0);
    // An index past the end gives a touch with finger -1 instead of failing.
    EXPECT_EQ(in.GetTouch(0).fingerId, -1);
    EXPECT_EQ(in.mousePosition(), Vector2(135, 40));  // stays where the finger left
}

TEST(TouchInput, TapWithinOneFrameStillShowsBeganThenEnded) {
    Engine engine;
    Input& in = engine.system<Input>();
    in.PointerDown(0, Vector2(10, 10));
    in.PointerUp(0, Vector2(12, 10));
    in.PointerDown(0, Vector2(50, 50));  // a second tap of the same finger waits its turn
    in.PointerUp(0, Vector2(50, 50));
    // All four events arrive before the first frame, but one finger shows one phase a frame, so
    // they take four frames.
    const TouchPhase expected[] = {TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began, TouchPhase::Ended};
    for (TouchPhase phase : expected) {
        engine.Frame();
        ASSERT_EQ(in.touchCount(), 1);
        EXPECT_EQ(in.GetTouch(0).phase, phase);
    }
    engine.Frame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(TouchInput, CancelAndSeveralFingersKeepTheirOrder) {
    Engine engine;
    Input& in = engine.system<Input>();
    in.PointerDown(0, Vector2(100, 100));
    in.PointerDown(1, Vector2(200, 100));
    engine.Frame();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.GetTouch(1).fingerId, 1);
    in.PointerCancel(0);
    in.PointerMove(1, Vector2(210, 100));
    engine.Frame();
    // Events of different fingers share a frame. The cancelled finger keeps index 0 until the next
    // one, so finger 1 is still at index 1.
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(in.mousePosition(), Vector2(100, 620));  // first touch, still listed this frame
    engine.Frame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).fingerId, 1);
    EXPECT_EQ(in.mousePosition(), Vector2(210, 620));
    // Events for fingers that are not down, and a zero screen size, are ignored.
    in.PointerUp(7, Vector2(0, 0));
    in.PointerMove(8, Vector2(1, 1));
    in.SetScreenSize(0, 0);
    engine.Frame();
    EXPECT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.screenWidth(), 1280);
}

TEST(TouchInput, ScreenSizeSetsTheFlipAndTheReferenceScale) {
    Engine engine;
    Input& in = engine.system<Input>();
    in.SetScreenSize(640, 360);
    EXPECT_EQ(in.WindowToScreen(Vector2(10, 60)), Vector2(10, 300));
    // 640 wide doubles to the 1280 reference: x is 320 * 2 and y is (360 - 300) * 2 = 120,
    // measured from the top again.
    EXPECT_EQ(in.ScreenToReference(Vector2(320, 300)), Vector2(640, 120));
}

TEST(TouchInput, KeysAreCaseInsensitiveNames) {
    Engine engine;
    Input& in = engine.system<Input>();
    in.SetKey("Left Shift", true);
    EXPECT_TRUE(in.GetKey("left shift"));
    EXPECT_FALSE(in.GetKey("right shift"));
    in.SetKey("left shift", false);
    EXPECT_FALSE(in.GetKey("left shift"));
}

TEST(TouchInput, StickOverrideReadsWithoutAStickInTheScene) {
    Engine engine;
    EXPECT_EQ(TouchStick::Read(engine), Vector2(0, 0));
    Input& in = engine.system<Input>();
    in.SetStickOverride("Movement", Vector2(0.5f, -1));
    EXPECT_EQ(TouchStick::Read(engine, "Movement"), Vector2(0.5f, -1));
    // An override belongs to one stick name; another name still reads zero.
    EXPECT_EQ(TouchStick::Read(engine, "Camera"), Vector2(0, 0));
    in.ClearStickOverride("Movement");
    EXPECT_EQ(TouchStick::Read(engine), Vector2(0, 0));
}

TEST(TouchInput, SticksAreFoundFromTheirListWithoutSearchingTheScene) {
    Engine engine;
    Input& in = engine.system<Input>();
    in.SetStickOverride("Movement", Vector2(0.5f, 1));
    // The HUD's stick starts hidden (its object inactive); a camera stick is live.
    GameObject* hud = engine.CreateGameObject("HUD");
    hud->SetActive(false);
    GameObject* moveObject = engine.CreateGameObject("MoveStick", &hud->transform());
    TouchStick* move = moveObject->AddComponent<TouchStick>();
    TouchStick* camera = engine.CreateGameObject("CameraStick")->AddComponent<TouchStick>();
    camera->axesName = "Camera";
    for (int i = 0; i < 10; ++i) engine.CreateGameObject("Filler " + std::to_string(i));

    const uint64_t searches = engine.sceneSearchCount();
    EXPECT_EQ(TouchStick::Find(engine, "Camera"), camera);
    EXPECT_EQ(TouchStick::Find(engine), nullptr);  // inactive: the override is read
    EXPECT_EQ(TouchStick::Read(engine), Vector2(0.5f, 1));
    hud->SetActive(true);  // first activation: the stick wakes and joins the list
    EXPECT_EQ(TouchStick::Find(engine), move);
    // A second stick of the same name made later comes after it (creation order).
    TouchStick* later = engine.CreateGameObject("LaterStick")->AddComponent<TouchStick>();
    EXPECT_EQ(TouchStick::Find(engine), move);
    moveObject->SetActive(false);
    EXPECT_EQ(TouchStick::Find(engine), later);
    engine.Destroy(later);
    EXPECT_EQ(TouchStick::Find(engine), nullptr);
    engine.RunFrames(3);  // fixed steps and frames with nothing asking for a search
    EXPECT_EQ(engine.sceneSearchCount(), searches);
    // A real search is counted.
    engine.FindObjectsOfType<TouchStick>();
    EXPECT_EQ(engine.sceneSearchCount(), searches + 1);
}

}  // namespace
}  // namespace vex

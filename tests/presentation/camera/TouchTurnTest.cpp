// Dragging on the right half of the screen turns the camera pivots; where a
// drag may begin, where it counts, and which guards stop each variant.
#include "CameraTestWorld.h"
#include "presentation/camera/MoveCamera.h"
#include "presentation/camera/MoveCameraBackup.h"
#include "presentation/camera/MoveCameraCat.h"

namespace vex::test {
namespace {

// Degrees turned per frame for a drag across the whole screen width: 13.2 (turn speed 24,
// 1/60 s frames, the rig's factor 33), written out rather than recomputed.
constexpr float kDegreesPerViewport = 13.2f;

TEST(TouchTurn, DragRegionsAndMargins) {
    const struct {
        const char* what;
        Vector2 begin, to;
        bool originMoves;
        float yawPerFrame;  // once the finger rests at `to`
    } cases[] = {
        {"right half", {700, 400}, {828, 400}, true, 0.1f * kDegreesPerViewport},
        {"exactly half the width, exactly a twentieth up", {640, 36}, {768, 40}, true, 0.1f * kDegreesPerViewport},
        {"left half: no new origin, nothing turns there", {600, 400}, {630, 400}, false, 0.0f},
        {"lowest twentieth: no new origin", {700, 35}, {800, 35}, false, 0.0f},
        {"on the right margin still turns", {700, 400}, {1195, 400}, true, (495.0f / 1280.0f) * kDegreesPerViewport},
        {"beyond the right margin turns nothing", {700, 400}, {1196, 400}, true, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CameraWorld w;
        auto& rig = w.pivot<MoveCamera>();
        w.engine.Frame();
        w.down(0, c.begin);
        w.engine.Frame();
        EXPECT_EQ(rig.mouseOrigin0, c.originMoves ? Vector3(c.begin, 0) : Vector3(0, 0, 0));
        EXPECT_NEAR(Yaw(rig.transform()), 0.0f, 1e-4);  // no distance dragged yet
        w.move(0, c.to);
        w.engine.Frame();
        const float afterMove = Yaw(rig.transform());
        w.engine.Frame();  // held still: the same rate again
        const float afterHold = Yaw(rig.transform());
        if (c.originMoves) {
            EXPECT_NEAR(afterMove, c.yawPerFrame, 1e-3);
            EXPECT_NEAR(afterHold - afterMove, c.yawPerFrame, 1e-3);
        } else {
            EXPECT_NEAR(afterHold, 0.0f, 1e-4);
        }
    }
}

TEST(TouchTurn, VerticalDragPitchesAndLowPointerStopsTheFrame) {
    CameraWorld w;
    auto& rig = w.pivot<MoveCamera>();
    w.down(0, {900, 300});
    w.engine.Frame();
    w.move(0, {900, 372});  // 0.1 of the height up
    w.engine.Frame();
    EXPECT_NEAR(Pitch(rig.transform()), 0.1f * kDegreesPerViewport, 1e-3);  // looks up: about the right axis by -angle
    EXPECT_NEAR(Yaw(rig.transform()), 0.0f, 1e-3);

    // The pointer (first touch) dips into the lowest twentieth: nothing turns.
    const Quaternion before = rig.transform().rotation();
    w.move(0, {1000, 30});
    w.engine.Frame();
    EXPECT_EQ(rig.transform().rotation(), before);
}

TEST(TouchTurn, SecondFingerDrivesWhenTheDragBeganWithIt) {
    CameraWorld w;
    auto& rig = w.pivot<MoveCamera>();
    w.down(0, {200, 300});  // left half (as on the stick area, but no stick here)
    w.engine.Frame();
    w.down(1, {800, 300});
    w.engine.Frame();
    EXPECT_FALSE(rig.activatedFirst);
    EXPECT_EQ(rig.mouseOrigin0, Vector3(800, 300, 0));
    w.move(1, {928, 300});
    w.engine.Frame();
    // Only touch 1 is inside the turning band, and it uses its own offset.
    EXPECT_NEAR(Yaw(rig.transform()), 0.1f * kDegreesPerViewport, 1e-3);
}

TEST(TouchTurn, GuardsOfEachVariant) {
    enum Guard { Paused, Pinching, QuestShown };
    const struct {
        Guard guard;
        bool moveCamera, backup, cat;  // which still turn
    } cases[] = {
        {Paused, false, false, false},
        {Pinching, false, false, true},
        {QuestShown, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.guard));
        CameraWorld w;
        w.mainCamera();
        auto& moveCamera = w.pivot<MoveCamera>("GameObjectPivot");
        auto& backup = w.pivot<MoveCameraBackup>("BackupPivot");
        auto& cat = w.pivot<MoveCameraCat>("SecurityCameraPivot");
        GameObject* quest = w.engine.CreateGameObject("QuestPanel");
        quest->SetActive(c.guard == QuestShown);
        moveCamera.questUI = quest;
        AllStaticMemberVariable::gameIsPaused = c.guard == Paused;
        w.engine.Frame();
        // Two fingers low on the right half: a pinch when in the lowest fifth.
        const float y = c.guard == Pinching ? 100.0f : 300.0f;
        w.down(0, {700, y});
        w.down(1, {900, y});
        w.engine.Frame();
        w.move(1, {1000, y});  // the later finger drives the drag
        w.engine.Frame();
        EXPECT_EQ(std::abs(Yaw(moveCamera.transform())) > 0.01f, c.moveCamera);
        EXPECT_EQ(std::abs(Yaw(backup.transform())) > 0.01f, c.backup);
        EXPECT_EQ(std::abs(Yaw(cat.transform())) > 0.01f, c.cat);
    }
}

TEST(TouchTurn, TurnSpeedIsSharedByEveryRigOfAKind) {
    CameraWorld w;
    auto& a = w.pivot<MoveCamera>("A");
    auto& b = w.pivot<MoveCamera>("B");
    MoveCamera::turnSpeed = 48.0f;
    w.down(0, {700, 400});
    w.engine.Frame();
    w.move(0, {828, 400});
    w.engine.Frame();
    MoveCamera::turnSpeed = 24.0f;
    EXPECT_NEAR(Yaw(a.transform()), 0.2f * kDegreesPerViewport, 1e-3);
    EXPECT_NEAR(Yaw(b.transform()), 0.2f * kDegreesPerViewport, 1e-3);
    EXPECT_FLOAT_EQ(MoveCameraCat::turnSpeed, 24.0f);
}

}  // namespace
}  // namespace vex::test

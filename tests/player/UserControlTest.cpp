// The player's input: the forward-push table, crawling and dragging pushes,
// shift halving, camera-relative movement, the camera switch, the stick
// helper, and a walk on a floor with the stick.
#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "common/InputFlags.h"
#include "platform/content/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/input/TouchStick.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderables.h"
#include "platform/ui/Widgets.h"
#include "player/JoystickHelper.h"
#include "player/ThirdPersonUserControl.h"

using namespace vex;
using testing_player::MakeCharacter;
using testing_player::ResetStatics;

// The result is the input plus a bonus that grows in steps: 4 from 0.9 up, 1.6 at 0.7, 0.6 at 0.6,
// 0.2 at 0.4 and 0.5, 0.1 at 0.3, and nothing at 0.29 or below, negative values included. The
// pairs 0.9/0.89 and 0.3/0.29 pin two of the edges, so a change from "at least" to "more than"
// there shows up as a failure.
TEST(ForwardPushTest, FactorTable) {
    struct Case {
        float f, k;
    } cases[] = {{0.95f, 4.95f}, {0.9f, 4.9f}, {0.89f, 2.49f}, {0.7f, 2.3f}, {0.6f, 1.2f},  {0.5f, 0.7f},
                 {0.4f, 0.6f},   {0.3f, 0.4f}, {0.29f, 0.29f}, {0.0f, 0.0f}, {-0.5f, -0.5f}};
    for (const Case& c : cases) EXPECT_NEAR(ThirdPersonUserControl::ForwardPushFactor(c.f), c.k, 1e-5f) << c.f;
}

namespace {
// A player, a tagged camera and a stick under a canvas, with no floor. The tests step it frame by
// frame and read the control's and the motor's fields directly.
struct ControlFixture : ::testing::Test {
    Engine engine;
    ThirdPersonCharacter* motor = nullptr;
    ThirdPersonUserControl* control = nullptr;
    GameObject* camera = nullptr;
    TouchStick* stick = nullptr;

    void SetUp() override {
        ResetStatics();
        // Without gravity she hangs where she is put, so the change in position measured below
        // comes from the push and not from falling.
        Physics::setGravity(engine, Vector3(0, 0, 0));
        camera = engine.CreateGameObject("MainCamera");
        camera->setTag("MainCamera");
        camera->AddComponent<Camera>();
        GameObject* canvas = engine.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        stick = engine.CreateGameObject("Movestick", &canvas->transform())->AddComponent<TouchStick>();
        motor = MakeCharacter(engine, "Player", "Player", "Player");
        control = motor->gameObject().AddComponent<ThirdPersonUserControl>();
        // This factor is the 0.5 in the expected distances of the push tests; changing it means
        // changing those numbers too.
        control->speedMeUp = 0.5f;
    }
    // Sets the axes without any touch. The override stays until the next call, which the shift
    // check relies on: it presses the key and keeps the stick value set before.
    void SetStick(Vector2 axes) { engine.system<Input>().SetStickOverride("Movement", axes); }
};
}  // namespace

TEST_F(ControlFixture, CameraRelativeMoveAndShiftHalving) {
    // Pitched down by 30 degrees, the forward vector has a horizontal part of only about 0.87. The
    // expected 1.0 therefore shows that the flattened direction is brought back to full length, so
    // looking down doesn't slow her.
    camera->transform().setRotation(math::Euler(30, 90, 0));  // looks down towards +X
    engine.Frame(0.02f);
    EXPECT_EQ(control->m_Cam.get(), camera);
    SetStick(Vector2(0, 1));
    engine.Frame(0.02f);
    EXPECT_NEAR(control->m_Move.x, 1.0f, 1e-4f);  // vertical part of the camera's forward removed
    EXPECT_NEAR(control->m_Move.y, 0.0f, 1e-4f);
    EXPECT_NEAR(control->m_Move.z, 0.0f, 1e-4f);
    SetStick(Vector2(1, 0));  // right of a camera looking at +X is -Z
    engine.Frame(0.02f);
    EXPECT_NEAR(control->m_Move.z, -1.0f, 1e-4f);

    // The stick is still at (1, 0), a move of length 1, so the halved length is 0.5. Only the
    // length is checked here, as the direction was checked just above.
    engine.system<Input>().SetKey("left shift", true);
    engine.Frame(0.02f);
    EXPECT_NEAR(glm::length(control->m_Move), 0.5f, 1e-4f);
}

TEST_F(ControlFixture, UpdateMainCameraIgnoresAnEmptyCamera) {
    engine.Frame(0.02f);
    // A bare object without a Camera component is enough; only the identity of the object is
    // compared.
    GameObject* aim = engine.CreateGameObject("CameraAim");
    control->updateMainCamera(aim);
    EXPECT_EQ(control->m_Cam.get(), aim);
    control->updateMainCamera(nullptr);
    EXPECT_EQ(control->m_Cam.get(), aim);
    // By name, as other folders call it.
    CallMethod(&motor->gameObject(), "ThirdPersonUserControl", "updateMainCamera", Data("MainCamera"));
    // The string was resolved to the object of that name, replacing the aim object set earlier.
    EXPECT_EQ(control->m_Cam.get(), camera);
    CallMethod(&motor->gameObject(), "ThirdPersonUserControl", "updateMainCamera", Data(""));
    CallMethod(&motor->gameObject(), "ThirdPersonUserControl", "updateMainCamera", Data("NoSuchCamera"));
    // One check covers both calls before it: neither may drop or replace the camera that was set.
    EXPECT_EQ(control->m_Cam.get(), camera);
}

TEST_F(ControlFixture, PushWhileCrawlingOrDraggingNeedsTheStickAndScalesWithIt) {
    // The distances follow from speedMeUp 0.5 and the 0.02 s step. Crawling with (0.5, -0.5) gives
    // 1.0 * 0.5 * 0.02 = 0.01, so opposite signs add up and don't cancel. Dragging with (0, 0.5)
    // has an extra 1.5 and gives 0.5 * 0.5 * 0.02 * 1.5 = 0.0075.
    struct Case {
        bool crawling, dragging;
        Vector2 stick;
        float perStep;  // units along the facing direction per 0.02 s step
    } cases[] = {
        {true, false, {0, 0}, 0.0f},                        // stick centred: no push at all
        {true, false, {0.5f, -0.5f}, 1.0f * 0.5f * 0.02f},  // |h| + |v|
        {false, true, {0, 0}, 0.0f},
        {false, true, {0, 0.5f}, 0.5f * 0.5f * 0.02f * 1.5f},
    };
    for (const Case& c : cases) {
        // All rows share one engine, so the position and both rotations are put back first;
        // otherwise a turn made in one row would carry over into the next.
        motor->transform().setPosition(Vector3(0));
        motor->transform().setRotation(math::Identity());
        camera->transform().setRotation(math::Identity());
        motor->m_Crawling = c.crawling;
        motor->m_Dragging = c.dragging;
        SetStick(c.stick);
        // A first frame lets the new flags and stick value take effect while the motor still works
        // normally. The measured frame comes after the freeze.
        engine.Frame(0.02f);
        // Freeze the motor's own turning and root motion to see the push alone.
        motor->m_Animator->setEnabled(false);
        motor->m_StationaryTurnSpeed = motor->m_MovingTurnSpeed = 0.0f;
        // Speed left over from the first frame would add to the measured distance.
        motor->m_Rigidbody->setVelocity(Vector3(0));
        const Vector3 before = motor->transform().position();
        // Read after the first frame, which may have turned her. The push is measured along the
        // way she faces now, not along a world axis.
        const Vector3 facing = motor->transform().forward();
        engine.Frame(0.02f);
        const float along = glm::dot(motor->transform().position() - before, facing);
        EXPECT_NEAR(along, c.perStep, 1e-4f) << c.crawling << c.dragging << c.stick.x << c.stick.y;
        // Undo the freeze so that the next row's first frame runs with a working motor again.
        motor->m_Animator->setEnabled(true);
        motor->m_StationaryTurnSpeed = 180.0f;
        motor->m_MovingTurnSpeed = 360.0f;
    }
}

TEST_F(ControlFixture, StandingPushFollowsTheAnimatorForward) {
    engine.Frame(0.02f);
    // With the animator off and turning at zero, neither root motion nor rotation mixes into the
    // distance. The parameter can still be set by hand below.
    motor->m_Animator->setEnabled(false);
    motor->m_StationaryTurnSpeed = motor->m_MovingTurnSpeed = 0.0f;
    motor->m_Animator->SetFloat("Forward", 0.95f);
    motor->m_Rigidbody->setVelocity(Vector3(0));
    // The motor damps "Forward" towards 0 within the step; the push reads it first.
    const Vector3 before = motor->transform().position();
    engine.Frame(0.02f);
    // 0.95 falls in the top step of the factor table, giving 4.95, and 4.95 * 0.5 * 0.02 = 0.0495
    // units. She has not been turned, so forward is +Z.
    EXPECT_NEAR(motor->transform().position().z - before.z, 4.95f * 0.5f * 0.02f, 1e-4f);
}

TEST_F(ControlFixture, JoystickHelperReleasesTheStickWhileWalkingIsNotAllowed) {
    auto* helper = engine.CreateGameObject("JoystickHelper")->AddComponent<JoystickHelper>();
    helper->mobileJoystick = &stick->gameObject();
    helper->uJ = stick;
    // A row either raises one flag, hides the stick object, or does neither. The first row does
    // neither and must leave the stick held, which shows that the helper doesn't simply release it
    // every frame.
    struct Case {
        bool* flag;
        bool hideStick;
        bool released;
    } cases[] = {
        {nullptr, false, false},
        {&InputFlags::gameIsPausedExtern, false, true},
        {&InputFlags::playerIsCurrentlyDoingStealthKill, false, true},
        {&InputFlags::playerIsCurrentlyDoingBath, false, true},
        {nullptr, true, true},
    };
    for (const Case& c : cases) {
        // Clears the flag raised by the previous row, so each row has a single cause for a
        // release.
        ResetStatics();
        stick->gameObject().SetActive(true);
        stick->OnPointerDown(Vector2(640, 360));
        stick->OnDrag(Vector2(640, 260));  // up: full forward
        // The stick must really be held and deflected first, or the release check would pass
        // without the helper doing anything.
        ASSERT_GT(stick->axes().y, 0.5f);
        if (c.flag) *c.flag = true;
        if (c.hideStick) stick->gameObject().SetActive(false);
        engine.Frame(0.02f);
        // Shown again before the check: after being hidden, the stick must not come back as held.
        stick->gameObject().SetActive(true);
        EXPECT_EQ(!stick->held(), c.released);
        // Ends the touch for the row in which the helper left it held, so the next press starts
        // afresh.
        stick->OnPointerUp();
    }
    ResetStatics();
}

// A small world: a floor, a camera looking along +X, and the player pushed
// forward with the stick; she turns to the camera's direction and walks on.
TEST(PlayerWalkTest, WalksOnTheFloorAndTurnsRelativeToTheCamera) {
    // This test doesn't use the fixture, so it resets the statics itself. Gravity stays on here
    // and the stick is driven by touches, not by an override.
    ResetStatics();
    Engine engine;
    GameObject* floor = engine.CreateGameObject("Floor");
    // One unit thick and centred at -0.5, so the walking surface is at y = 0.
    floor->transform().setPosition(Vector3(0, -0.5f, 0));
    floor->AddComponent<BoxCollider>()->size = Vector3(100, 1, 100);
    GameObject* camera = engine.CreateGameObject("MainCamera");
    camera->setTag("MainCamera");
    camera->AddComponent<Camera>();
    camera->transform().setPosition(Vector3(-4, 2, 0));
    camera->transform().setRotation(math::Euler(15, 90, 0));
    GameObject* canvas = engine.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto* stick = engine.CreateGameObject("Movestick", &canvas->transform())->AddComponent<TouchStick>();
    auto* motor = MakeCharacter(engine, "Player", "Player", "Player");
    motor->gameObject().AddComponent<ThirdPersonUserControl>()->speedMeUp = 0.3f;
    motor->gameObject().GetComponent<Rigidbody>()->mass = 60.0f;

    // Time to settle on the floor before the resting height is taken as the reference for the
    // walk.
    engine.RunSeconds(0.5);
    const float restY = motor->transform().position().y;
    EXPECT_NEAR(restY, 0.0f, 0.1f);  // standing on the floor

    stick->OnPointerDown(Vector2(640, 360));
    stick->OnDrag(Vector2(640, 260));  // up: full forward
    engine.RunSeconds(2.0);
    const Vector3 p = motor->transform().position();
    EXPECT_NEAR(math::EulerAngles(motor->transform().rotation()).y, 90.0f, 5.0f);  // faces the camera's way
    EXPECT_GT(p.x, 3.0f);
    EXPECT_NEAR(p.z, 0.0f, 0.5f);
    // Compared with her own resting height, so neither sinking into the floor nor lifting off
    // during the walk goes unnoticed.
    EXPECT_NEAR(p.y, restY, 0.15f);
    EXPECT_TRUE(motor->m_Animator->GetCurrentAnimatorStateInfo(0).IsName("Grounded"));

    stick->OnPointerUp();
    // She may take up to a second to slow down; only after that must she stay within 5 cm for half
    // a second.
    engine.RunSeconds(1.0);
    const Vector3 stopped = motor->transform().position();
    engine.RunSeconds(0.5);
    EXPECT_NEAR(glm::length(motor->transform().position() - stopped), 0.0f, 0.05f);
}

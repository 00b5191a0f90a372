// The stealth-kill cameras: with the player's option at its default only the
// wall-clip guard is switched off and back on; otherwise the kill cameras
// take over and the first one flies between its markers.
#include "CameraTestWorld.h"
#include "platform/core/Log.h"
#include "presentation/camera/CameraManager.h"
#include "presentation/camera/CameraWallGuard.h"

namespace vex::test {
namespace {

// Calls the CameraManager's activate and deactivate methods directly and reads back which cameras
// are enabled, where the flying one stands and whether the wall guard is on. The fixture wires the
// manager to a main camera, four disabled kill cameras and four markers, then runs one frame. The
// static noStealthKillCamera chooses between fallback and kill cameras. The base constructor
// resets it, so a test that wants the kill cameras clears it after building the fixture and runs a
// frame for the manager to pick it up.
struct KillCameras : CameraWorld {
    CameraManager* manager = nullptr;
    CameraWallGuard* guard = nullptr;
    Camera* main = nullptr;
    Camera* cams[4] = {};
    GameObject* markers[4] = {};

    KillCameras() {
        mainCamera();
        main = &camera();
        guard = engine.CreateGameObject("FINAL_Camera")->AddComponent<CameraWallGuard>();
        manager = engine.CreateGameObject("CameraManager")->AddComponent<CameraManager>();
        const char* names[4] = {"Kill1Cam1", "Kill1Cam2", "Kill2Cam1", "Kill2Cam2"};
        for (int i = 0; i < 4; ++i) {
            cams[i] = engine.CreateGameObject(names[i])->AddComponent<Camera>();
            cams[i]->setEnabled(false);
            markers[i] = engine.CreateGameObject("Marker" + std::to_string(i));
        }
        // Marker 0 stays at the origin, so kill 1's flight is 10 units along x, while kill 2's is
        // 20 units along z at height 5.
        markers[1]->transform().setPosition(Vector3(10, 0, 0));  // end of kill 1's flight
        markers[2]->transform().setPosition(Vector3(0, 5, 0));   // start of kill 2's
        markers[3]->transform().setPosition(Vector3(0, 5, 20));  // end of kill 2's
        manager->mainCamera = main;
        manager->stealthkill1Camera1 = cams[0];
        manager->stealthkill1Camera2 = cams[1];
        manager->stealthkill2Camera1 = cams[2];
        manager->stealthkill2Camera2 = cams[3];
        manager->startMarker = markers[0];
        manager->endMarker = markers[1];
        manager->startMarker2 = markers[2];
        manager->endMarker2 = markers[3];
        manager->speed = 2;
        // The references are set before this first frame, so the manager never runs a frame with
        // them null.
        engine.Frame();
    }
    bool anyKillCamera() const {
        for (Camera* c : cams)
            if (c->enabled()) return true;
        return false;
    }
};

TEST(KillCameraSwitching, DefaultOptionOnlyTogglesTheWallGuard) {
    KillCameras k;
    ASSERT_TRUE(k.manager->dontDoStealthCamera);
    using Op = void (CameraManager::*)();
    const struct {
        Op op;
        bool guardOff;
    } ops[] = {
        {&CameraManager::activateStealth1Camera1, true},  {&CameraManager::activateStealth1Camera2, true},
        {&CameraManager::activateStealth2Camera1, true},  {&CameraManager::deactivateAllCameras, true},
        {&CameraManager::activateStealth2Camera2, false}, {&CameraManager::activateMainCamera, false},
    };
    for (const auto& o : ops) {
        // Switching the guard back on before each call keeps the rows independent; otherwise a row
        // that expects it on could inherit the off state left by the row before.
        k.guard->setEnabled(true);
        (k.manager->*o.op)();
        EXPECT_EQ(k.guard->enabled(), !o.guardOff);
        EXPECT_FALSE(k.anyKillCamera());
        EXPECT_TRUE(k.main->enabled());
        EXPECT_FALSE(AllStaticMemberVariable::startStealthCameraMoving);
    }

    k.manager->activateStealth1Camera1();
    k.manager->activateMainCameraWithDelay(1.5f);
    // The delay is 1.5 s, so the guard must still be off after 1.4 s and back on after 1.6 s.
    k.engine.RunSeconds(1.4);
    EXPECT_FALSE(k.guard->enabled());
    k.engine.RunSeconds(0.2);
    EXPECT_TRUE(k.guard->enabled());
    EXPECT_FALSE(k.anyKillCamera());
}

TEST(KillCameraSwitching, KatanaKillFliesTheFirstCameraThenReturnsToTheMain) {
    KillCameras k;
    AllStaticMemberVariable::noStealthKillCamera = false;
    AllStaticMemberVariable::boolKirelHasKatanaEquipped = true;
    k.engine.Frame();
    ASSERT_FALSE(k.manager->dontDoStealthCamera);

    k.manager->activateStealth1Camera1();
    EXPECT_FALSE(k.main->enabled());
    EXPECT_TRUE(k.cams[0]->enabled());
    EXPECT_TRUE(AllStaticMemberVariable::startStealthCameraMoving);
    EXPECT_TRUE(k.guard->enabled());  // the guard is only the fallback's business

    k.engine.Frame();  // first frame of the flight: starts at the start marker
    EXPECT_FALSE(k.manager->once);
    EXPECT_FLOAT_EQ(k.manager->journeyLength, 10);
    EXPECT_NEAR(k.cams[0]->transform().position().x, 0, 1e-4);
    k.engine.RunSeconds(2.5);  // 2 units a second
    EXPECT_NEAR(k.cams[0]->transform().position().x, 5, 0.05);
    // The camera has covered about 5 of its 10 units; ten more seconds at speed 2 would carry it
    // to x = 25, so the check below shows that it stops at the end marker.
    k.engine.RunSeconds(10);
    EXPECT_FLOAT_EQ(k.cams[0]->transform().position().x, 10);  // stays at the end

    k.manager->activateStealth1Camera2();
    EXPECT_FALSE(k.cams[0]->enabled());
    EXPECT_TRUE(k.cams[1]->enabled());
    EXPECT_FLOAT_EQ(k.cams[0]->transform().position().x, 0);  // back on its start marker
    EXPECT_TRUE(k.manager->once);

    AllStaticMemberVariable::startStealthCameraMoving = false;  // the kill itself clears it
    k.manager->activateMainCameraWithDelay(0.5f);
    k.engine.RunSeconds(0.55);
    EXPECT_TRUE(k.main->enabled());
    EXPECT_FALSE(k.anyKillCamera());
}

TEST(KillCameraSwitching, SecondKillLogsWhileFlyingAndSameSpotMarkersDoNotBreak) {
    KillCameras k;
    AllStaticMemberVariable::noStealthKillCamera = false;
    k.engine.Frame();
    k.manager->activateStealth2Camera1();
    EXPECT_TRUE(k.cams[2]->enabled());
    // Dropping earlier output leaves only the next three frames to count, and the exact text match
    // ignores other messages, so 3 means one line per frame of flight.
    Log::ClearCapture();
    k.engine.RunFrames(3);
    int lines = 0;
    for (const auto& l : Log::Captured()) lines += l == "AllStaticMemberVariable.startStealthCameraMoving";
    EXPECT_EQ(lines, 3);
    EXPECT_GT(k.cams[2]->transform().position().z, 0.0f);

    k.manager->activateStealth2Camera2();
    EXPECT_TRUE(k.cams[3]->enabled());
    EXPECT_FALSE(k.cams[2]->enabled());

    // Start and end on the same spot: the camera sits there, no invalid numbers.
    k.markers[3]->transform().setPosition(Vector3(0, 5, 0));
    k.manager->activateStealth2Camera1();
    k.engine.RunFrames(2);
    // With both markers at (0, 5, 0) the journey length is 0, and a fraction worked out as 0 / 0
    // would be NaN. NaN equals nothing, so this comparison would fail on it.
    EXPECT_EQ(k.cams[2]->transform().position(), Vector3(0, 5, 0));
}

}  // namespace
}  // namespace vex::test

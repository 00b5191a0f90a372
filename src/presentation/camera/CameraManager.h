// Switches between the main camera and the optional stealth-kill cameras,
// and flies the first camera of a running kill from its start marker to its
// end marker. With the player's "no stealth-kill camera" option (the default)
// only the wall-clip guard of "FINAL_Camera" is switched off during a kill
// and on again afterwards.
#pragma once

#include "platform/render/Renderables.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace vex {

class Engine;

class CameraManager : public Component {
public:
    Ref<Camera> mainCamera;
    Ref<Camera> stealthkill1Camera1;
    Ref<Camera> stealthkill1Camera2;
    Ref<Camera> stealthkill2Camera1;
    Ref<Camera> stealthkill2Camera2;
    Ref<GameObject> startMarker;
    Ref<GameObject> endMarker;
    Ref<GameObject> startMarker2;
    Ref<GameObject> endMarker2;
    float speed = 1.0f;  // units per second
    float startTime = 0.0f;
    float journeyLength = 0.0f;
    bool once = true;  // the flight has not started
    bool dontDoStealthCamera = true;

    void Update() override;

    void activateMainCamera();
    void deactivateAllCameras();
    void activateStealth1Camera1();
    void activateStealth1Camera2();
    void activateStealth2Camera1();
    void activateStealth2Camera2();
    void activateMainCameraWithDelay(float time);
    // All four kill cameras are set (else every kill keeps the main camera).
    bool hasKillCameras() const;

private:
    void fly(Camera* camera, GameObject* from, GameObject* to);
    void setWallGuard(bool on);
    Routine mainCameraAfter(float seconds);
};

// Switches every camera on an object named "MainCamera" below the rig `rigName`, if that rig exists.
void SetMainCamerasBelow(Engine& engine, const char* rigName, bool enabled);

}  // namespace vex

// The stealth-kill cameras and their flights.
#include "presentation/camera/CameraManager.h"

#include <algorithm>

#include "common/AllStaticMemberVariable.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "presentation/camera/CameraWallGuard.h"

namespace vex {

namespace {
using S = AllStaticMemberVariable;

// Shows one camera at a time for a stealth kill and moves the first camera of a kill between two
// markers. An activate call runs deactivateAllCameras, which turns the cameras off, puts the
// flying ones back at their start markers and re-arms `once`; it then enables its own camera and,
// for a first camera, raises the shared startStealthCameraMoving flag. Update sees that flag and
// has fly do the movement. While dontDoStealthCamera is set, the kill calls leave the cameras
// alone and at most switch the wall guard off, and mainCameraAfter turns it on again after its
// delay.
void enable(Camera* c, bool on) {
    if (c) c->setEnabled(on);
}
void placeAt(Camera* c, GameObject* marker) {
    if (c && marker) c->transform().setPosition(marker->transform().position());
}
}  // namespace

// Looks at the four kill cameras but not at the markers, so true does not promise that fly has a
// path to follow.
bool CameraManager::hasKillCameras() const {
    return stealthkill1Camera1 && stealthkill1Camera2 && stealthkill2Camera1 && stealthkill2Camera2;
}

void CameraManager::Update() {
    // The other methods read this copy of the option, so a change reaches them with the next
    // Update; until the first one the default, true, holds.
    dontDoStealthCamera = S::noStealthKillCamera;
    if (dontDoStealthCamera) return;
    if (!S::startStealthCameraMoving) return;
    // The katana flag picks the flight, not the activate call that raised the moving flag, so the
    // two must agree for the enabled camera to be the one that moves.
    if (S::boolKirelHasKatanaEquipped) {
        fly(stealthkill1Camera1.get(), startMarker.get(), endMarker.get());
    } else {
        fly(stealthkill2Camera1.get(), startMarker2.get(), endMarker2.get());
        Log::Line("AllStaticMemberVariable.startStealthCameraMoving");
    }
}

void CameraManager::fly(Camera* cam, GameObject* from, GameObject* to) {
    // Returning before `once` is used up keeps the clock from starting until the camera and both
    // markers exist.
    if (!cam || !from || !to) return;
    const Vector3 a = from->transform().position();
    const Vector3 b = to->transform().position();
    // Start time and length are taken once per flight, while the marker positions are read on each
    // call. With markers 4 units apart and speed 1, one second gives 1 * 1 / 4 = 0.25, a quarter
    // of the way; from 4 seconds on the clamp holds the camera at the end marker.
    if (once) {
        once = false;
        startTime = static_cast<float>(time().time);
        journeyLength = glm::length(b - a);
    }
    // Markers on the same spot: the flight is over at once.
    const float fraction =
        journeyLength > 0.0f
            ? std::clamp((static_cast<float>(time().time) - startTime) * speed / journeyLength, 0.0f, 1.0f)
            : 1.0f;
    cam->transform().setPosition(a + (b - a) * fraction);
}

void CameraManager::setWallGuard(bool on) {
    if (GameObject* rig = engine().Find("FINAL_Camera"))
        if (auto* guard = rig->GetComponent<CameraWallGuard>()) guard->setEnabled(on);
}

void CameraManager::deactivateAllCameras() {
    if (dontDoStealthCamera) {
        setWallGuard(false);
        return;
    }
    enable(mainCamera.get(), false);
    enable(stealthkill1Camera1.get(), false);
    enable(stealthkill1Camera2.get(), false);
    enable(stealthkill2Camera1.get(), false);
    enable(stealthkill2Camera2.get(), false);
    placeAt(stealthkill1Camera1.get(), startMarker.get());
    placeAt(stealthkill2Camera1.get(), startMarker2.get());
    // Without this the next flight would reuse the old start time and begin part of the way along,
    // or at its end.
    once = true;
}

void CameraManager::activateMainCamera() {
    if (dontDoStealthCamera) return;
    deactivateAllCameras();
    enable(mainCamera.get(), true);
}

void CameraManager::activateStealth1Camera1() {
    // A scene without this kill camera keeps the main camera, as with the cameras switched off.
    if (dontDoStealthCamera || !stealthkill1Camera1) {
        setWallGuard(false);
        return;
    }
    // Must come before the enable, since it switches this camera off too.
    deactivateAllCameras();
    enable(stealthkill1Camera1.get(), true);
    S::startStealthCameraMoving = true;
}

void CameraManager::activateStealth1Camera2() {
    // A scene without this kill camera keeps the main camera, as with the cameras switched off.
    if (dontDoStealthCamera || !stealthkill1Camera2) {
        setWallGuard(false);
        return;
    }
    deactivateAllCameras();
    // No moving flag here: fly is handed the first camera of a kill, so this one films from where
    // it stands.
    enable(stealthkill1Camera2.get(), true);
}

void CameraManager::activateStealth2Camera1() {
    // A scene without this kill camera keeps the main camera, as with the cameras switched off.
    if (dontDoStealthCamera || !stealthkill2Camera1) {
        setWallGuard(false);
        return;
    }
    deactivateAllCameras();
    enable(stealthkill2Camera1.get(), true);
    S::startStealthCameraMoving = true;
}

void CameraManager::activateStealth2Camera2() {
    if (dontDoStealthCamera || !stealthkill2Camera2) return;
    deactivateAllCameras();
    enable(stealthkill2Camera2.get(), true);
}

void CameraManager::activateMainCameraWithDelay(float seconds) { StartCoroutine(mainCameraAfter(seconds)); }

// The option is read after the wait, so a change during the delay decides the branch. Nothing here
// cancels an earlier wait: calls with 2 and 5 seconds both run to their end.
Routine CameraManager::mainCameraAfter(float seconds) {
    co_await WaitSeconds(seconds);
    if (!dontDoStealthCamera) {
        // Found by name, so this may be another instance than the one that waited; hasKillCameras
        // below still asks this one.
        if (GameObject* o = engine().Find("CameraManager"))
            if (auto* manager = o->GetComponent<CameraManager>()) manager->activateMainCamera();
        // A kill that kept the main camera (its own camera missing) switched the guard off.
        if (!hasKillCameras()) setWallGuard(true);
    } else {
        setWallGuard(true);
    }
}

// startTime, journeyLength, once and dontDoStealthCamera are not registered because Update, fly
// and deactivateAllCameras set them while running.
VEX_COMPONENT(CameraManager, Component) {
    t.field("mainCamera", &CameraManager::mainCamera);
    t.field("stealthkill1Camera1", &CameraManager::stealthkill1Camera1);
    t.field("stealthkill1Camera2", &CameraManager::stealthkill1Camera2);
    t.field("stealthkill2Camera1", &CameraManager::stealthkill2Camera1);
    t.field("stealthkill2Camera2", &CameraManager::stealthkill2Camera2);
    t.field("startMarker", &CameraManager::startMarker);
    t.field("endMarker", &CameraManager::endMarker);
    t.field("startMarker2", &CameraManager::startMarker2);
    t.field("endMarker2", &CameraManager::endMarker2);
    t.field("speed", &CameraManager::speed);
    t.method("activateMainCamera", &CameraManager::activateMainCamera);
    t.method("deactivateAllCameras", &CameraManager::deactivateAllCameras);
    t.method("activateStealth1Camera1", &CameraManager::activateStealth1Camera1);
    t.method("activateStealth1Camera2", &CameraManager::activateStealth1Camera2);
    t.method("activateStealth2Camera1", &CameraManager::activateStealth2Camera1);
    t.method("activateStealth2Camera2", &CameraManager::activateStealth2Camera2);
    t.method("activateMainCameraWithDelay", &CameraManager::activateMainCameraWithDelay);
}

void SetMainCamerasBelow(Engine& engine, const char* rigName, bool enabled) {
    GameObject* rig = engine.Find(rigName);
    if (!rig) return;
    // The walk does not stop at the first match, and it needs no CameraManager or its mainCamera
    // reference.
    rig->ForEachDescendant([&](GameObject& o) {
        if (o.name() != "MainCamera") return;
        if (auto* camera = o.GetComponent<Camera>()) camera->setEnabled(enabled);
    });
}

}  // namespace vex

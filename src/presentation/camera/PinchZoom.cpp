// Pinch zoom of the main camera.
#include "presentation/camera/PinchZoom.h"

#include <algorithm>

#include "common/InputFlags.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/TouchStick.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"

namespace vex {

// Turns the change in distance between two touches into a wider or narrower view of the camera on
// the same object. Both zoom flags are cleared first and raised again only if the touches qualify,
// so they describe the current frame; TouchTurnRig reads currentZooming to hold its turning. The
// flags are set before the camera is looked up, so a pinch counts even without one.
void PinchZoom::Update() {
    currentZooming = false;
    InputFlags::currentlyZoomingExtern = false;

    Input& in = engine().system<Input>();
    // Every finger counts, also one resting on a button (a pinch with a thumb on Jump zooms).
    const std::vector<Touch> touches = in.touchesBesideSticks();
    if (touches.size() != 2) return;
    const Touch a = touches[0];
    const Touch b = touches[1];
    const float lowest = static_cast<float>(in.screenHeight() / 5);
    if (a.position.y > lowest || b.position.y > lowest) return;

    currentZooming = true;
    InputFlags::currentlyZoomingExtern = true;
    // Lets go of the movement stick for the time of the pinch.
    if (GameObject* joystick = engine().Find("MobileJoystick"))
        if (auto* stick = joystick->GetComponentInChildren<TouchStick>()) stick->OnPointerUp();

    // Subtracting the deltas gives last frame's positions. Fingers now at x 400 and 600 that moved
    // 10 pixels each towards one another were 220 apart and are 200, so diff is 20 and the view
    // widens.
    const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
    const float now = glm::length(a.position - b.position);
    const float diff = before - now;  // positive when the fingers move together

    Camera* cam = GetComponent<Camera>();
    if (!cam) return;
    if (cam->orthographic) {
        const float change = diff * orthoZoomSpeed;
        cam->orthographicSize += change;
        Log::Line("deltaMagnitudeDiff * orthoZoomSpeed " + FormatFloat(change));
        cam->orthographicSize = std::max(cam->orthographicSize, 0.1f);
    }
    // Runs in orthographic mode too. A diff of 20 at speed 2.5 and 1/60 second adds about 8.3
    // degrees.
    cam->fieldOfView =
        std::clamp(cam->fieldOfView + diff * perspectiveZoomSpeed * time().deltaTime * 10.0f, 25.0f, 60.0f);
}

VEX_COMPONENT(PinchZoom, Component) {
    t.field("perspectiveZoomSpeed", &PinchZoom::perspectiveZoomSpeed);
    t.field("orthoZoomSpeed", &PinchZoom::orthoZoomSpeed);
}

}  // namespace vex

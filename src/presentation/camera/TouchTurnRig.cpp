// Touch turning shared by the camera pivots.
#include "presentation/camera/TouchTurnRig.h"

#include "common/AllStaticMemberVariable.h"
#include "platform/input/Input.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "presentation/camera/PinchZoom.h"

namespace vex {

// Turns its own object from a touch drag, with the speed, the pinch rule and an extra block
// supplied by the derived class. Update first notes where a drag began, then asks
// blockedAfterTracking, then turns. findPinchZoom must have run for a pinch to stop the turning;
// without a PinchZoom that check is passed over.
void TouchTurnRig::findPinchZoom() {
    if (GameObject* cam = engine().Find("MainCamera")) pinchZoom = cam->GetComponent<PinchZoom>();
}

void TouchTurnRig::Update() {
    if (AllStaticMemberVariable::gameIsPaused) return;
    if (stopsWhilePinching() && pinchZoom && pinchZoom->currentZooming) return;

    Input& in = engine().system<Input>();
    const int w = in.screenWidth();
    const int h = in.screenHeight();
    // Every finger counts, also one that came down on a button (as a touch screen reports them).
    const std::vector<Touch> touches = in.touchesBesideSticks();
    const int count = static_cast<int>(touches.size());
    auto touchAt = [&](int i) { return touches[static_cast<size_t>(i)]; };

    // Where a drag on the right half (above the lowest twentieth) begins.
    for (int i = 0; i < count; ++i) {
        const Touch t = touchAt(i);
        // On a 1920 by 1080 screen a drag must begin at x 960 or more and y 54 or more.
        if (t.phase == TouchPhase::Began && t.position.x >= static_cast<float>(w / 2) &&
            t.position.y >= static_cast<float>(h / 20)) {
            mouseOrigin0 = Vector3(t.position.x, t.position.y, 0);
            activatedFirst = i == 0;
        }
        if (t.phase == TouchPhase::Canceled && i == 1) activatedFirst = false;
    }
    // Checked after the loop above, so a drag that begins during the block still has its origin
    // recorded.
    if (blockedAfterTracking()) return;

    const float dt = time().deltaTime;
    for (int i = 0; i < count; ++i) {
        const Touch t = touchAt(i);
        // Leaves out the left half and the rightmost fifteenth: at width 1920, x must lie within
        // 960 to 1792.
        if (t.position.x < static_cast<float>(w / 2) || t.position.x > static_cast<float>(w - w / 15)) continue;
        if (!Camera::Main(engine())) continue;
        if (in.mousePosition().y <= static_cast<float>(h / 20)) break;
        const Touch drag = activatedFirst ? touchAt(0) : (count == 2 ? touchAt(1) : touchAt(0));
        // Screen pixels to viewport units.
        const Vector2 d((drag.position.x - mouseOrigin0.x) / static_cast<float>(w),
                        (drag.position.y - mouseOrigin0.y) / static_cast<float>(h));
        // The offset is measured from where the drag began, not from the last frame, so a finger
        // held still off its origin keeps turning the rig. 192 pixels to the right at width 1920
        // give d.x 0.1, and with a turn speed of 24 a rate of 0.1 * 24 * 33 = 79.2 per second.
        const Vector3 pivot = transform().position();
        // Pitch uses the object's own right axis and yaw the world's up axis, which keeps the
        // horizon level; turning about its own position leaves the object in place.
        transform().RotateAround(pivot, transform().right(), d.y * rigTurnSpeed() * dt * -33.0f);
        transform().RotateAround(pivot, Vector3(0, 1, 0), d.x * rigTurnSpeed() * dt * 33.0f);
    }
}

}  // namespace vex

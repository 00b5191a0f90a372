// Pinch zoom of the skill tree's camera.
#include "flow/PinchZoomSkillTree.h"

#include "common/InputFlags.h"
#include "platform/content/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"

namespace vex {

void PinchZoomSkillTree::Update() {
    // Both flags are cleared before any early return and raised again only while two touches are
    // present, so lifting a finger cannot leave the panning blocked.
    currentZooming = false;
    InputFlags::currentlyZoomingExtern = false;
    Input& input = engine().system<Input>();
    // Every finger counts, also one that came down on a button of the tree.
    const std::vector<Touch> touches = input.touchesBesideSticks();
    // A third finger also ends the zoom and lets MoveSkillTree pan again.
    if (touches.size() != 2) return;
    currentZooming = true;
    InputFlags::currentlyZoomingExtern = true;

    const Touch t0 = touches[0];
    const Touch t1 = touches[1];
    // Subtracting each finger's movement gives the gap one step earlier. Fingers 200 pixels apart
    // before and 220 now give -20; at speed 2.5 and a frame of 0.02 s the field of view changes by
    // -20 * 2.5 * 0.02 * 10 = -10 degrees.
    const float previous = glm::length((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition));
    const float current = glm::length(t0.position - t1.position);
    Camera* camera = GetComponent<Camera>();
    if (!camera) return;
    camera->fieldOfView += (previous - current) * perspectiveZoomSpeed * time().deltaTime * 10.0f;
    camera->fieldOfView = math::Clamp(camera->fieldOfView, kMinFieldOfView, kMaxFieldOfView);
}

VEX_COMPONENT(PinchZoomSkillTree, Component) {
    t.field("perspectiveZoomSpeed", &PinchZoomSkillTree::perspectiveZoomSpeed);
    t.field("orthoZoomSpeed", &PinchZoomSkillTree::orthoZoomSpeed);
    t.field("zoomSpeed", &PinchZoomSkillTree::zoomSpeed);
    t.field("smartphoneMultiplicator", &PinchZoomSkillTree::smartphoneMultiplicator);
    t.field("currentZooming", &PinchZoomSkillTree::currentZooming);
}

}  // namespace vex

// One-finger panning of the skill tree.
#include "flow/MoveSkillTree.h"

#include <cmath>

#include "common/AllStaticMemberVariable.h"
#include "common/InputFlags.h"
#include "platform/content/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/render/Display.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"

namespace vex {

void MoveSkillTree::Update() {
    if (AllStaticMemberVariable::gameIsPaused || InputFlags::currentlyZoomingExtern) return;
    Input& input = engine().system<Input>();
    const float dt = time().deltaTime;
    // Every finger pans, also one that came down on a button of the tree.
    for (const Touch& touch : input.touchesBesideSticks()) {
        if (touch.phase != TouchPhase::Moved) continue;
        const Vector3 p = transform().localPosition();
        transform().setLocalPosition(
            Vector3(p.x + touch.deltaPosition.x * kSpeed * dt, p.y + touch.deltaPosition.y * kSpeed * dt, 0.0f));
    }
    clampToPicture();
}

void MoveSkillTree::clampToPicture() {
    if (pictureSize.x <= 0.0f || pictureSize.y <= 0.0f) return;
    Camera* camera = Camera::Main(engine());
    if (!camera) return;
    // Everything in the parent's coordinates, the picture's canvas pixels.
    const Transform* parent = transform().parent();
    const Vector3 worldEye = camera->transform().position();
    const Vector3 eye = parent ? parent->InverseTransformPoint(worldEye) : worldEye;
    Vector3 local = transform().localPosition();
    // The camera has to sit on the lower z side of the picture. At zero or negative depth there is
    // no view size to compute, so the position is left alone.
    const float depth = local.z - eye.z;
    if (depth <= 0.0f) return;
    // Half the view at the picture's depth.
    const Display& display = engine().system<Display>();
    // Falls back to 16:9 when the display reports no height, which avoids a division by zero.
    const float aspect = display.height() > 0 ? static_cast<float>(display.width()) / display.height() : 16.0f / 9.0f;
    // The field of view is the vertical angle. At 90 degrees and a depth of 500, half the height
    // is 500 * tan(45) = 500, and the width follows from the aspect.
    const float halfH = depth * std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    const Vector2 half(halfH * aspect, halfH);
    // Keep [eye - half, eye + half] inside the picture, or the picture centred when it is the smaller.
    auto clampAxis = [](float position, float centre, float size, float eyeAt, float view) {
        // Slack is how far the picture may move from its centred position before an edge enters
        // the view. With size 2000, view 500 and both centres at 0, slack is 500, so a position of
        // 620 becomes 500. With size 800 it is -100, and the picture is centred.
        const float slack = size * 0.5f - view;
        const float centred = eyeAt - centre;
        if (slack <= 0.0f) return centred;
        return math::Clamp(position, centred - slack, centred + slack);
    };
    local.x = clampAxis(local.x, pictureCentre.x, pictureSize.x, eye.x, half.x);
    local.y = clampAxis(local.y, pictureCentre.y, pictureSize.y, eye.y, half.y);
    transform().setLocalPosition(local);
}

VEX_COMPONENT(MoveSkillTree, Component) {
    t.field("mouseOrigin0", &MoveSkillTree::mouseOrigin0);
    t.field("mouseOrigin1", &MoveSkillTree::mouseOrigin1);
    t.field("toDoList", &MoveSkillTree::toDoList);
    t.field("pinchZoom", &MoveSkillTree::pinchZoom);
    t.field("activatedFirst", &MoveSkillTree::activatedFirst);
    t.field("pictureSize", &MoveSkillTree::pictureSize);
    t.field("pictureCentre", &MoveSkillTree::pictureCentre);
}

}  // namespace vex

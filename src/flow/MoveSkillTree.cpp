// One-finger panning of the skill tree.
#include "flow/MoveSkillTree.h"

#include "flow/AllStaticMemberVariable.h"
#include "platform/content/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "player/InputFlags.h"

namespace vex {

void MoveSkillTree::Update() {
    if (AllStaticMemberVariable::gameIsPaused || InputFlags::currentlyZoomingExtern) return;
    Input& input = engine().system<Input>();
    const float dt = time().deltaTime;
    for (int i = 0; i < input.touchCount(); ++i) {
        const Touch touch = input.GetTouch(i);
        if (touch.phase != TouchPhase::Moved) continue;
        const Vector3 p = transform().localPosition();
        transform().setLocalPosition(
            Vector3(p.x + touch.deltaPosition.x * kSpeed * dt, p.y + touch.deltaPosition.y * kSpeed * dt, 0.0f));
    }
}

VEX_COMPONENT(MoveSkillTree, Component) {
    t.field("mouseOrigin0", &MoveSkillTree::mouseOrigin0);
    t.field("mouseOrigin1", &MoveSkillTree::mouseOrigin1);
    t.field("toDoList", &MoveSkillTree::toDoList);
    t.field("pinchZoom", &MoveSkillTree::pinchZoom);
    t.field("activatedFirst", &MoveSkillTree::activatedFirst);
}

}  // namespace vex

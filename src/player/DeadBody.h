// DeadBody (on "DraggingDeadBody"): drags a dead NPC by a handle. While
// holding, its spring anchor sits on the handle with a stiff spring joint to
// the handle's body, and the handle is moved to the player's drag hand; when
// it lets go the joint is disconnected and the body falls.
#pragma once

#include "platform/animation/Animator.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace vex {

class DeadBody : public Component {
public:
    Ref<Animator> animator;
    Ref<GameObject> spring;       // the anchor that carries the spring joint
    Ref<GameObject> playersHand;  // "HandForDeadBodyDragging(Clone)", found when first needed
    Ref<GameObject> npcsHead;     // the dragged NPC's handle
    bool isHolding = false;
    bool keepRotation = false;

    void getNewHand(GameObject* toDragObject, Animator* toAnim);
    void Update() override;
};

// On a trigger volume inside an NPC's body: the NPC root is six levels above.
// The player entering arms dragging ("Drag" on the drag button), leaving disarms it.
class DragTrigger : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace vex

// Dragging a dead body by a spring, and the drag zone inside each NPC.
#include "player/DeadBody.h"

#include "common/AllStaticMemberVariable.h"
#include "platform/content/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "player/UIOptions.h"

namespace vex {

VEX_COMPONENT(DeadBody, Component) {
    t.field("animator", &DeadBody::animator);
    t.field("spring", &DeadBody::spring);
    t.field("playersHand", &DeadBody::playersHand);
    t.field("npcsHead", &DeadBody::npcsHead);
    t.field("isHolding", &DeadBody::isHolding);
    t.field("keepRotation", &DeadBody::keepRotation);
}

VEX_COMPONENT(DragTrigger, Component) {}

// Only stores the new handle and animator; the dragging itself starts in Update once isHolding is
// set.
void DeadBody::getNewHand(GameObject* toDragObject, Animator* toAnim) {
    animator = toAnim;
    npcsHead = toDragObject;
}

void DeadBody::Update() {
    GameObject* anchor = spring.get();
    if (!anchor) return;
    if (!isHolding) {
        // Runs on every frame without a hold, so clearing isHolding is enough to let the body go
        // at the next Update.
        if (auto* joint = anchor->GetComponent<SpringJoint>()) joint->connectedBody = nullptr;
        return;
    }
    // Looked up by name only while the reference is empty, and tried again each frame until the
    // hand exists.
    if (!playersHand) playersHand = engine().Find("HandForDeadBodyDragging(Clone)");
    GameObject* handle = npcsHead.get();
    if (!handle) return;  // the body is gone
    auto* anchorBody = anchor->GetComponent<Rigidbody>();
    if (!anchorBody) anchorBody = anchor->AddComponent<Rigidbody>();
    auto* handleBody = handle->GetComponent<Rigidbody>();
    if (handleBody) handleBody->drag = 3.0f;
    // Kinematic, so the spring pulls on the handle's body and cannot drag the anchor away.
    anchorBody->isKinematic = true;
    // The anchor takes the handle's position before the handle is moved to the hand below, so it
    // trails the hand by one update.
    anchor->transform().setPosition(handle->transform().position());
    if (keepRotation) anchor->transform().setRotation(handle->transform().rotation());
    auto* joint = anchor->GetComponent<SpringJoint>();
    if (!joint) joint = anchor->AddComponent<SpringJoint>();
    joint->connectedBody = handleBody;
    joint->spring = 7680.0f;
    joint->damper = 0.0f;
    joint->maxDistance = 0.0f;
    joint->enableCollision = false;
    // Without a hand the handle is not moved, but it stays tied to the anchor.
    if (GameObject* hand = playersHand.get()) handle->transform().setPosition(hand->transform().position());
}

void DragTrigger::OnTriggerEnter(Collider& other) {
    if (other.gameObject().name() != "Player") return;
    Transform* root = transform().Ancestor(6);
    auto* options = FindComponent<UIOptions>(engine(), "OptionsWithScript");
    // Checked before anything is armed: without the options object there is nowhere to record the
    // NPC, so canDrag stays as it was.
    if (!options) return;
    options->npcToDrag = root ? &root->gameObject() : nullptr;
    AllStaticMemberVariable::canDrag = true;
    if (Text* caption = options->textDragKill.get()) caption->text = "Drag";
}

void DragTrigger::OnTriggerExit(Collider& other) {
    if (other.gameObject().name() != "Player") return;
    // Cleared before the options lookup, so dragging is disarmed even when that object is missing.
    // npcToDrag keeps its last value.
    AllStaticMemberVariable::canDrag = false;
    if (auto* options = FindComponent<UIOptions>(engine(), "OptionsWithScript"))
        if (Text* caption = options->textDragKill.get()) caption->text = "";
}

}  // namespace vex

/*
 * Walks an NPC's parts once, setting their bodies loose and picking out the hand, which is then
 * weighted and returned. With no player capsule to be found, only the collision exceptions are
 * skipped.
 */
#include "player/DragHandle.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"

namespace vex {

GameObject* HandForDragging(GameObject& npc) {
    CapsuleCollider* playerCapsule = nullptr;
    if (Engine* engine = Engine::Current())
        if (GameObject* player = engine->Find("Player")) playerCapsule = player->GetComponent<CapsuleCollider>();
    GameObject* hand = nullptr;
    npc.ForEachDescendant([&](GameObject& part) {
        // The first part of this name wins; later ones are ignored.
        if (part.name() == "RightHand") hand = hand ? hand : &part;
        auto* body = part.GetComponent<Rigidbody>();
        // The root's own body is left as it is; only the parts below it become dynamic.
        if (!body || &part == &npc) return;
        body->isKinematic = false;
        body->setVelocity(Vector3(0.0f));
        body->setAngularVelocity(Vector3(0.0f));
        if (!playerCapsule) return;
        if (auto* box = part.GetComponent<BoxCollider>()) Physics::IgnoreCollision(*box, *playerCapsule);
        if (auto* capsule = part.GetComponent<CapsuleCollider>()) Physics::IgnoreCollision(*capsule, *playerCapsule);
    });
    if (hand)
        if (auto* body = hand->GetComponent<Rigidbody>()) body->mass = 150.0f;
    return hand;
}

}  // namespace vex

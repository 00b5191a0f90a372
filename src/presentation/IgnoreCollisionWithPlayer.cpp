// Collider pair ignored at start: own box collider vs the player's capsule.
#include "presentation/IgnoreCollisionWithPlayer.h"

#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"

namespace vex {

VEX_COMPONENT(IgnoreCollisionWithPlayer, Component) {}

void IgnoreCollisionWithPlayer::Start() {
    GameObject* player = Find("Player");
    if (!player) return;
    auto* box = GetComponent<BoxCollider>();
    auto* capsule = player->GetComponent<CapsuleCollider>();
    if (box && capsule) Physics::IgnoreCollision(*box, *capsule, true);
}

}  // namespace vex

// Collider pair ignored at start: own box collider vs the player's capsule.
#include "presentation/IgnoreCollisionWithPlayer.h"

#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

#if VEX_HAVE_PHYSICS
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#endif

namespace vex {

VEX_COMPONENT(IgnoreCollisionWithPlayer, Component) {}

void IgnoreCollisionWithPlayer::Start() {
    GameObject* player = Find("Player");
    if (!player) return;
#if VEX_HAVE_PHYSICS
    auto* box = GetComponent<BoxCollider>();
    auto* capsule = player->GetComponent<CapsuleCollider>();
    if (box && capsule) Physics::IgnoreCollision(*box, *capsule, true);
#else
    Log::Line("IgnoreCollisionWithPlayer: built without physics");
#endif
}

}  // namespace vex

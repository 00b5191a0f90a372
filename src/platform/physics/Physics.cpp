// Static-style entry points over the engine's physics world.
#include "platform/physics/Physics.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace vex {

// Null for a hit that was never filled in, so check it before use.
Transform* RaycastHit::transform() const { return gameObject ? &gameObject->transform() : nullptr; }

namespace Physics {

bool Raycast(Engine& engine, const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
             unsigned layerMask, QueryTriggerInteraction triggers) {
    return engine.system<PhysicsWorld>().Raycast(origin, direction, maxDistance, hit, layerMask, triggers);
}

// The world is taken from the engine of `a` alone, so both colliders must belong to the same
// engine.
void IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    a.engine().system<PhysicsWorld>().IgnoreCollision(a, b, ignore);
}

// Gravity belongs to one engine's world, so setting it leaves other engines as they were.
Vector3 gravity(Engine& engine) { return engine.system<PhysicsWorld>().gravity(); }
void setGravity(Engine& engine, const Vector3& g) { engine.system<PhysicsWorld>().setGravity(g); }

}  // namespace Physics
}  // namespace vex

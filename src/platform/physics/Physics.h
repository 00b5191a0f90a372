// Queries against the physics world of an engine: ray casts and ignored
// collider pairs, plus world gravity.
#pragma once

#include "platform/scene/Math.h"

namespace vex {

class Engine;
class GameObject;
class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    GameObject* gameObject = nullptr;  // the object of the collider hit
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider moves with, if any
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;
    Transform* transform() const;
};

// Whether a query sees trigger volumes (the game's default is to see them).
enum class QueryTriggerInteraction { Collide, Ignore };

namespace Physics {

// Layer masks: bit n stands for layer n.
constexpr int IgnoreRaycastLayer = 2;
constexpr unsigned AllLayers = ~0u;
constexpr unsigned DefaultRaycastLayers = ~(1u << IgnoreRaycastLayer);
constexpr unsigned LayerBit(int layer) { return 1u << layer; }

// The first collider the ray meets within maxDistance, trigger volumes
// included unless asked otherwise, skipping colliders whose object's layer
// is not in layerMask. A ray starting inside a collider does not hit it. A
// zero direction never hits.
bool Raycast(Engine& engine, const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
             unsigned layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

// Stops (or allows again) contacts and trigger events between the bodies of
// the two colliders, until either collider is disabled or deactivated.
void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);

Vector3 gravity(Engine& engine);
void setGravity(Engine& engine, const Vector3& g);

}  // namespace Physics

}  // namespace vex

// The physics world of an engine (engine.system<PhysicsWorld>()), created on
// first use by a collider or body. Each fixed step it brings colliders and
// bodies up to date with their components and transforms, steps the
// simulation, writes the dynamic bodies' poses back to their transforms, and
// delivers trigger enter / exit to the components of both objects, once per
// change. Ray casts and the debug view read it.
#pragma once

#include <functional>
#include <memory>

#include "platform/physics/DebugDraw.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"

class btDiscreteDynamicsWorld;

namespace vex {

class Collider;
class Rigidbody;
class SpringJoint;
class CharacterJoint;

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    int order() const override { return -100; }  // before the systems that read poses
    void BeginFrame() override;
    void FixedStep(float dt) override;
    void SceneChanged() override;

    Engine& engine() const { return engine_; }

    Vector3 gravity() const;
    void setGravity(const Vector3& g);

    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, RaycastHit& hit,
                 unsigned layerMask, QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    void IgnoreCollision(Collider& a, Collider& b, bool ignore);

    // Brings shapes and static poses up to date now (normally done at each
    // step); for queries right after building a scene.
    void SyncNow();

    // Trigger pairs currently overlapping (for tests and tools).
    bool overlapping(const Collider& a, const Collider& b) const;
    size_t colliderCount() const;
    size_t bodyCount() const;

    // Fraction of a fixed step since the last step, for interpolated drawing.
    float interpolationAlpha() const;

    // Debug view: colliders, triggers, this frame's rays and whatever the
    // extra sources add (agent paths).
    DebugLines debugLines() const;
    void addDebugSource(std::function<void(DebugLines&)> source);
    bool recordRays = true;
    // Queries from an observer (an automation script, a bot) must leave the simulation as it
    // would have run without them, and bringing the world up to date between steps does not
    // (a kinematic body takes its velocity from the pose change the step sees). While set,
    // a query reads the world as it was last brought up to date.
    bool observerQueries = false;

    /* used by the components */
    void add(Collider& c);
    void remove(Collider& c, bool deliverExits);
    void add(Rigidbody& rb);
    void remove(Rigidbody& rb);
    void add(SpringJoint& j);
    void remove(SpringJoint& j);
    void add(CharacterJoint& j);
    void remove(CharacterJoint& j);

    // Escape hatch for the benchmark comparing against the bare library.
    btDiscreteDynamicsWorld* nativeWorld() const;

    struct Impl;

private:
    Engine& engine_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vex

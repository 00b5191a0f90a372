// Inside the physics module only: the Bullet objects behind colliders and
// bodies. Nothing outside src/platform/physics includes this.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace vex {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

// What a Bullet collision object stands for (its user pointer).
struct PhysicsNode {
    bool isBody = false;
    bool trigger = false;
    BodyProxy* attached = nullptr;  // the body a collider moves with; a body itself
};

// World-scaled shape dimensions, to notice resizes.
struct ShapeKey {
    int kind = -1;
    float a = 0, b = 0, c = 0;
    bool operator==(const ShapeKey&) const = default;
};

struct ColliderProxy : PhysicsNode {
    Collider* collider = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    ShapeKey key;
    // Solid collider of a body: a child of the body's compound shape.
    BodyProxy* host = nullptr;
    int childIndex = -1;
    // Static collider or trigger volume: its own collision object.
    std::unique_ptr<btCollisionObject> object;
    Vector3 lastPos{0.0f};
    Quaternion lastRot{1, 0, 0, 0};
    Vector3 lastLocalPos{0.0f};
    Quaternion lastLocalRot{1, 0, 0, 0};
    int lastLayer = 0;
};

struct BodyProxy : PhysicsNode {
    Rigidbody* rb = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderProxy*> children;
    bool shapeDirty = true;
    bool inWorld = false;
    // Settings the Bullet body was last configured with.
    float mass = -1;
    bool kinematic = false;
    bool gravity = true;
    int constraints = -1;
    // Pose written to the transform by the last step (to notice teleports).
    Vector3 writtenPos{0.0f};
    Quaternion writtenRot{1, 0, 0, 0};
    bool written = false;
    // Poses of the last two steps, for drawing.
    Vector3 prevPos{0.0f}, currPos{0.0f};
    Quaternion prevRot{1, 0, 0, 0}, currRot{1, 0, 0, 0};
    // Position freezes as a factor per axis.
    btVector3 linearFactor{1, 1, 1};
};

struct RayRecord {
    Vector3 from, to;
    bool hit;
};

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;

    std::vector<std::unique_ptr<ColliderProxy>> colliders;
    std::vector<std::unique_ptr<BodyProxy>> bodies;
    std::vector<SpringJoint*> springs;
    std::vector<CharacterJoint*> characterJoints;
    bool dirty = true;
    // Shapes replaced or dropped since the last sync (compounds may still refer to them).
    std::vector<std::unique_ptr<btCollisionShape>> retired;

    // Ignored pairs by collider instance id (smaller first).
    std::set<std::pair<uint64_t, uint64_t>> ignored;
    // Body pairs that must not collide (joints with collision off).
    std::set<std::pair<const BodyProxy*, const BodyProxy*>> jointIgnored;

    struct Overlap {
        Ref<Collider> a, b;
    };
    std::map<std::pair<uint64_t, uint64_t>, Overlap> overlaps;

    std::vector<RayRecord> rays;
    std::vector<std::function<void(DebugLines&)>> debugSources;
    double lastStepTime = 0.0;

    void sync(float dt);
    void syncCollider(ColliderProxy& p);
    void syncBody(BodyProxy& b, float dt);
    void rebuildCompound(BodyProxy& b);
    void addBodyToWorld(BodyProxy& b);
    void removeBodyFromWorld(BodyProxy& b);
    void detachFromHost(ColliderProxy& p);
    void destroyOwnObject(ColliderProxy& p);
    void wakeAround(const btCollisionObject& o);
    void applySprings(float dt);
    void syncCharacterJoints();
    void dropJointsOf(BodyProxy& b);
    void writeBack();
    void updateTriggers();
    void deliver(const Ref<Collider>& self, const Ref<Collider>& other, bool enter);
    void exitsOf(Collider& c);

    bool pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
    Collider* colliderOf(const btCollisionObject* o, int childIndex) const;
    ColliderProxy* proxyOf(const Collider& c) const { return c.proxy_; }
    BodyProxy* proxyOf(const Rigidbody& r) const { return r.proxy_; }
    void collidersOf(const btCollisionObject* o, std::vector<uint64_t>& out) const;
};

// The world of the engine a component lives in, or none while it has not been made.
PhysicsWorld* FindWorld(const Component& c);

}  // namespace vex

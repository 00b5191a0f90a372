// Inside the physics module only: the Bullet objects behind colliders,
// bodies and joints. Nothing outside src/platform/physics includes this.
#pragma once

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsShapes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace vex {

class CharacterJoint;

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

// Bumped whenever a body joins or leaves any world: with the hierarchy
// version it tells a collider's cached body is still right.
inline uint64_t g_bodyRegistrations = 0;

// Newest change stamp of a transform's pose along its chain of ancestors,
// stopping below `stop` (excluded); scale stamps likewise.
struct ChainStamps {
    uint64_t pose = 0;
    uint64_t scale = 0;
};
inline ChainStamps StampsOf(const Transform& t, const Transform* stop = nullptr) {
    ChainStamps s;
    for (const Transform* p = &t; p && p != stop; p = p->parent()) {
        s.pose = std::max(s.pose, p->stamp());
        s.scale = std::max(s.scale, p->scaleStamp());
    }
    return s;
}

// World position of a point in t's local space, and t's world rotation, in
// one walk up the hierarchy (what TransformPoint and rotation() give).
inline void WorldPose(const Transform& t, Vector3 local, Vector3& pos, Quaternion& rot) {
    Quaternion q(1, 0, 0, 0);
    for (const Transform* p = &t; p; p = p->parent()) {
        local = p->localPosition() + p->localRotation() * (p->localScale() * local);
        q = p->localRotation() * q;
    }
    pos = local;
    rot = glm::normalize(q);
}

// What a Bullet collision object stands for (its user pointer).
struct PhysicsNode {
    bool isBody = false;
    bool trigger = false;
    BodyProxy* attached = nullptr;  // the body a collider moves with; a body itself
    int bodyTag = -1;               // a body's own number, unique among bodies (see TagObject)
};

// The pair filter runs for every pair of overlapping bounds each step: what
// it needs is copied into the collision object itself (its user indices,
// next to the bounds Bullet has just read), so it never fetches the node.
// User index: the tag of the body it moves with (-1: none); user index 2:
// the flags below (Bullet's -1: not one of ours).
constexpr int kTagTrigger = 1, kTagDynamicBody = 2;
inline int g_nextBodyTag = 0;

struct ColliderProxy : PhysicsNode {
    Collider* collider = nullptr;
    const Transform* transform = nullptr;  // the collider's (a component keeps its object)
    const GameObject* owner = nullptr;
    // The body it moves with, as looked up at `attachedAt` (see bodyVersion).
    Rigidbody* attachedBody = nullptr;
    uint64_t attachedAt = ~0ull;
    // The object's layer, as read at pose stamp `layerStamp` (a new layer stamps the transform).
    int layer = 0;
    uint64_t layerStamp = ~0ull;
    std::unique_ptr<btCollisionShape> shape;
    ShapeKey key;
    // The collider's own fields and the scale stamp the key was made from.
    ShapeFields fields;
    uint64_t scaleStamp = 0;
    // Solid collider of a body: a child of the body's compound shape.
    BodyProxy* host = nullptr;
    int childIndex = -1;
    uint64_t localStamp = 0;  // pose stamp of the chain below the body at the last placement
    // Static collider or trigger volume: its own collision object.
    std::unique_ptr<btCollisionObject> object;
    uint64_t poseStamp = 0;  // world pose stamp at the last placement
    Vector3 lastCenter{0.0f};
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
    // A body of one solid collider holds that collider's shape itself, without
    // the compound around it (whose inertia it still takes, so it moves the
    // same): `offset` is the shape's pose in the body's frame, and the Bullet
    // body stands at the object's pose times it. With an offset only bodies
    // that cannot turn do this (their centre of
    // mass moves to the shape's centre, which only a turning body would feel);
    // character joints' frames are carried over when the offset changes.
    bool direct = false;
    btTransform offset = btTransform::getIdentity();
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderProxy*> children;
    bool shapeDirty = true;
    bool inWorld = false;
    // Settings the Bullet body was last configured with.
    float mass = -1;
    bool kinematic = false;
    bool gravity = true;
    int constraints = -1;
    // Pose stamp of the transform after the last write back (to notice teleports).
    uint64_t writtenStamp = 0;
    bool written = false;
    // Kinematic bodies: the stamp last followed, and whether they were given a velocity.
    uint64_t followedStamp = 0;
    bool moving = false;
    // Poses of the last two steps, for drawing.
    Vector3 prevPos{0.0f}, currPos{0.0f};
    Quaternion prevRot{1, 0, 0, 0}, currRot{1, 0, 0, 0};
    // Position freezes as a factor per axis.
    btVector3 linearFactor{1, 1, 1};
    int depth = 0;  // of the transform in its hierarchy (write-back order)
};

// A character joint's constraint, owned by the world.
struct JointProxy {
    CharacterJoint* joint = nullptr;
    std::unique_ptr<btConeTwistConstraint> constraint;
    Rigidbody* builtA = nullptr;
    Rigidbody* builtB = nullptr;
    // The body on the joint's object, looked up again when bodies come or go.
    Rigidbody* body = nullptr;
    uint64_t bodyAt = ~0ull;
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
    // Springs with the body on their object, looked up again when bodies come or go.
    struct Spring {
        SpringJoint* joint = nullptr;
        Rigidbody* body = nullptr;
        uint64_t bodyAt = ~0ull;
    };
    std::vector<Spring> springs;
    std::vector<std::unique_ptr<JointProxy>> characterJoints;
    bool dirty = true;
    // Shapes replaced or dropped since the last sync (compounds may still refer to them).
    std::vector<std::unique_ptr<btCollisionShape>> retired;

    // Dynamic bodies in write-back order (parents first), rebuilt when the
    // hierarchy or the set of bodies changes.
    std::vector<BodyProxy*> writeOrder;
    uint64_t writeOrderVersion = ~0ull;
    bool writeOrderDirty = true;

    // Ignored pairs by collider instance id (smaller first).
    std::set<std::pair<uint64_t, uint64_t>> ignored;
    // Body pairs that must not collide (joints with collision off).
    std::set<std::pair<const BodyProxy*, const BodyProxy*>> jointIgnored;

    struct Overlap {
        Ref<Collider> a, b;
    };
    std::map<std::pair<uint64_t, uint64_t>, Overlap> overlaps;
    // Trigger contacts of the step being examined (kept to reuse its memory).
    struct Contact {
        std::pair<uint64_t, uint64_t> key;
        Collider* a;
        Collider* b;
    };
    std::vector<Contact> seen;

    std::vector<RayRecord> rays;
    std::vector<std::function<void(DebugLines&)>> debugSources;
    double lastStepTime = 0.0;

    // Hierarchy and body registrations at the sync running: cached bodies
    // of colliders stay right while it is unchanged.
    uint64_t bodyVersion = 0;

    /* sync (PhysicsSync.cpp) */
    void sync(float dt);
    void syncCollider(ColliderProxy& p);
    void syncBody(BodyProxy& b, float dt);
    void rebuildCompound(BodyProxy& b);
    bool canHoldDirect(const BodyProxy& b, const btTransform& childPose) const;
    void placeShape(BodyProxy& b, bool direct, const btTransform& offset);
    // The object's pose from the Bullet body's, and back (see BodyProxy::direct).
    static btTransform ObjectPose(const BodyProxy& b, const btTransform& bodyPose) {
        return b.direct ? bodyPose * b.offset.inverse() : bodyPose;
    }
    static btTransform BodyPose(const BodyProxy& b, const btTransform& objectPose) {
        return b.direct ? objectPose * b.offset : objectPose;
    }
    void addBodyToWorld(BodyProxy& b);
    void removeBodyFromWorld(BodyProxy& b);
    void detachFromHost(ColliderProxy& p);
    void destroyOwnObject(ColliderProxy& p);
    void wakeAround(const btCollisionObject& o);
    void touchAabb(btCollisionObject& o);
    bool aabbsNow = true;  // moved objects' bounds are updated in the sync (no step follows)
    void writeBack();

    /* joints (PhysicsJoints.cpp) */
    void applySprings(float dt);
    void syncCharacterJoints();
    void dropConstraint(JointProxy& j);
    void dropJointsOf(BodyProxy& b);

    /* triggers (PhysicsTriggers.cpp) */
    void updateTriggers();
    void deliver(const Ref<Collider>& self, const Ref<Collider>& other, bool enter);
    void exitsOf(Collider& c);
    bool pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
    Collider* colliderOf(const btCollisionObject* o, int childIndex) const;
    void collidersOf(const btCollisionObject* o, std::vector<uint64_t>& out) const;

    ColliderProxy* proxyOf(const Collider& c) const { return c.proxy_; }
    BodyProxy* proxyOf(const Rigidbody& r) const { return r.proxy_; }
};

inline const PhysicsNode* NodeOf(const btCollisionObject* o) {
    return static_cast<const PhysicsNode*>(o->getUserPointer());
}

// Copies the node's filter facts into its collision object; called whenever
// they change (a new object, a body that turned kinematic or left).
void TagObject(btCollisionObject& o, const PhysicsNode& n);

inline std::pair<uint64_t, uint64_t> PairKey(const Collider& a, const Collider& b) {
    const uint64_t x = a.instanceId(), y = b.instanceId();
    return x < y ? std::make_pair(x, y) : std::make_pair(y, x);
}

// The Bullet shape for a key (PhysicsShapes.cpp).
std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& k);

// Bullet's filter and dispatcher hooks for the world (PhysicsTriggers.cpp).
std::unique_ptr<btOverlapFilterCallback> MakePairFilter(const PhysicsWorld::Impl& w);
std::unique_ptr<btCollisionDispatcher> MakeDispatcher(btCollisionConfiguration* config);

// The world of the engine a component lives in, or none while it has not been made.
PhysicsWorld* FindWorld(const Component& c);

}  // namespace vex

// The bare libraries doing the same work as our physics and navigation on
// the same map: the yardsticks of the benchmark's ratios. Nothing of the
// game's own code runs here.
#pragma once

#include <btBulletDynamicsCommon.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourPathCorridor.h>

#include <memory>
#include <utility>
#include <vector>

#include "Layout.h"

namespace bare {

// The layout in a bare Bullet world: static floor and boxes, a compound
// capsule body per soldier (rotation frozen) and a trigger sphere that
// follows it. One step: give the walking velocities, step, read the poses
// back, move the triggers after their bodies and find the trigger contacts
// that began or ended.
class BulletMap {
public:
    explicit BulletMap(const benchmap::Layout& layout);
    ~BulletMap();
    void Step();
    bool Raycast(const btVector3& from, const btVector3& to) const;
    long triggerEvents() const { return events_; }

private:
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> statics_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<std::unique_ptr<btCollisionObject>> triggers_;
    std::vector<btTransform> poses_;  // what a game would draw
    std::vector<std::pair<const void*, const void*>> touching_, now_;
    long step_ = 0;
    long events_ = 0;
};

// Agents on a Detour mesh, each a path corridor walking a patrol route:
// when at the end it plans to the next point; each frame it finds the
// corners once, steps towards the first and moves the corridor there.
class DetourAgents {
public:
    DetourAgents(const dtNavMesh* mesh, const std::vector<std::vector<float>>& starts,
                 const std::vector<std::vector<std::vector<float>>>& routes, float speed, float stop);
    ~DetourAgents();
    void Step(float dt);
    // One path query as a game asks it: nearest polygons, polygon path, corners.
    int Path(const float* from, const float* to);
    long cornerSearches = 0, pathSearches = 0;  // so far

private:
    struct Agent {
        dtPathCorridor corridor;
        std::vector<std::vector<float>> route;
        size_t next = 0;
        bool hasPath = false;
        float pose[3] = {0, 0, 0};
    };
    dtNavMeshQuery* query_ = nullptr;
    dtQueryFilter filter_;
    std::vector<std::unique_ptr<Agent>> agents_;
    float speed_, stop_;
    void plan(Agent& a);
};

}  // namespace bare

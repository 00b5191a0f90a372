// Inside the navigation module only: the Detour objects behind the mesh and
// the agents.
#pragma once

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourPathCorridor.h>

#include <vector>

#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"

namespace vex {

struct NavMeshImpl {
    ~NavMeshImpl() { clear(); }
    void clear() {
        if (query) dtFreeNavMeshQuery(query);
        if (nav) dtFreeNavMesh(nav);
        query = nullptr;
        nav = nullptr;
    }
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    float extents[3] = {1.0f, 2.5f, 1.0f};  // search box around a point
    unsigned generation = 0;                // bumped at every new mesh
    size_t collidersAtFailedBuild = static_cast<size_t>(-1);
    std::vector<NavMeshAgent*> agents;
    NavMeshStats stats;

    // Nearest polygon to p; 0 when none is within the search box.
    dtPolyRef nearest(const Vector3& p, Vector3& onMesh, const float* ext = nullptr) const;
};

struct AgentState {
    AgentState() { corridor.init(256); }
    dtPathCorridor corridor;
    NavMesh* mesh = nullptr;  // the engine's, once looked up
    unsigned generation = ~0u;
    bool placed = false;
    bool hasPath = false;
    Vector3 destination{0.0f};
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    // Corners of the corridor from its current position, found only when
    // asked for after the corridor changed (at most once per move).
    std::vector<Vector3> corners;
    bool cornersFresh = false;
    float remaining = 0.0f;
    Vector3 velocity{0.0f};
    Vector3 lastSet{0.0f};
    bool lastSetValid = false;
};

}  // namespace vex

// Inside the navigation module only: the Detour objects behind the mesh and
// the agents.
#pragma once

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourObstacleAvoidance.h>
#include <recastnavigation/DetourPathCorridor.h>
#include <recastnavigation/DetourProximityGrid.h>

#include <vector>

#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"

namespace vex {

// Local avoidance between the agents, with Detour's crowd pieces (the
// proximity grid and the velocity-obstacle sampler) but without dtCrowd's own
// corridors and path requests: each agent keeps its corridor and its plans,
// and only its step is bent around the others. A snapshot of every agent is
// taken at the start of each frame; an agent updates its own entry after it
// moves, so those that move later in the frame see where it went.
struct NavCrowd {
    struct Entry {
        Vector3 pos{0.0f}, vel{0.0f}, desired{0.0f};
        float radius = 0.0f;
        float height = 0.0f;
        bool alive = false;
    };
    NavCrowd();
    ~NavCrowd();
    NavCrowd(const NavCrowd&) = delete;
    NavCrowd& operator=(const NavCrowd&) = delete;

    void begin(long frameNumber, size_t count);
    int add(const Entry& e);  // its index this frame
    // Neighbours within the query range of entry `self`, nearest first (at most kMaxNeighbours).
    int neighbours(int self, int* out) const;
    // The velocity closest to `desired` that keeps clear of the neighbours.
    Vector3 avoid(int self, const Vector3& desired, float maxSpeed, uint64_t& samples);
    // `pos` pushed out of the neighbours it overlaps (fully out of standing ones, half out of
    // moving ones), among those the last avoid() of the same agent found.
    Vector3 separate(int self, const Vector3& pos) const;

    static constexpr int kMaxNeighbours = 6;
    static constexpr float kQueryRadii = 8.0f;  // query range in agent radii
    static constexpr float kCellSize = 2.5f;    // of the grid: a query covers a few cells
    long frame = -1;
    std::vector<Entry> entries;
    dtProximityGrid* grid = nullptr;
    int gridCapacity = 0;
    dtObstacleAvoidanceQuery* sampler = nullptr;
    dtObstacleAvoidanceParams params{};
    // The neighbours found by the last avoid(), for the separate() that follows it.
    int lastSelf = -1;
    int lastCount = 0;
    int lastNear[kMaxNeighbours] = {};
};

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
    NavCrowd crowd;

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
    Vector3 desired{0.0f};  // the last desired velocity, for the neighbours
    // This frame's entry in the crowd (valid while crowdFrame is the crowd's frame).
    int crowdIndex = -1;
    long crowdFrame = -2;
    // Path plans of this agent, and those of them for a destination it was already walking to.
    uint64_t pathSearches = 0;
    uint64_t replans = 0;
    Vector3 plannedFor{0.0f};
    bool plannedValid = false;
};

}  // namespace vex

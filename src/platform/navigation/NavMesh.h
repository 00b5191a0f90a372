// The navigation mesh of the running scene (engine.system<NavMesh>()), built
// with Recast from the scene's static walkable geometry: every enabled,
// solid collider without a Rigidbody on a layer of `buildLayers` (floors and
// ramps are walked on, walls become obstacles). The built mesh is cached in
// the data folder under a hash of that geometry, so a scene is built once
// and rebuilt only when its geometry changes. Built on first use after each
// scene load; Rebuild() builds again from the current scene.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/DebugDraw.h"
#include "platform/scene/Engine.h"

class dtNavMesh;

namespace vex {

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

struct NavMeshPath {
    std::vector<Vector3> corners;  // start, turning points, end
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    void Clear() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
};

struct NavMeshBuildSettings {
    float agentRadius = 0.3f;
    float agentHeight = 1.8f;
    float agentClimb = 0.4f;      // highest step walked up
    float agentMaxSlope = 45.0f;  // degrees
    float cellSize = 0.0f;        // 0: chosen from the scene's size
    float cellHeight = 0.1f;
};

// What the agents asked of Detour so far (for tests and tools).
struct NavMeshStats {
    uint64_t pathSearches = 0;    // full path plans
    uint64_t replans = 0;         // plans for a destination the agent was already walking to
    uint64_t avoidanceSteps = 0;  // agent steps bent around neighbours
    uint64_t targetMoves = 0;     // destinations changed within the planned path's end
    uint64_t cornerSearches = 0;  // corner finding along a corridor
};

struct NavMeshImpl;

class NavMesh : public EngineSystem {
public:
    explicit NavMesh(Engine& engine);
    ~NavMesh() override;

    void SceneChanged() override;
    // Takes the agents' snapshot for this frame's local avoidance.
    void BeginFrame() override;

    NavMeshBuildSettings settings;
    // Layers whose colliders count as scene geometry (not characters,
    // ragdolls, triggers or UI by default).
    unsigned buildLayers = ~((1u << 5) | (1u << 8) | (1u << 9) | (1u << 10) | (1u << 11));

    // Builds (or loads from the cache) if needed; false when the scene has no
    // walkable geometry.
    bool Ensure();
    bool Rebuild();
    bool built() const;
    // Where the last mesh came from.
    bool loadedFromCache() const { return fromCache_; }
    uint64_t geometryHash() const { return hash_; }
    std::string cachePath() const;

    // The path over the mesh from source to target; a target off the mesh or
    // not reachable gives a partial path to the nearest reachable point.
    bool CalculatePath(const Vector3& source, const Vector3& target, NavMeshPath& path);
    static bool CalculatePath(Engine& engine, const Vector3& source, const Vector3& target, NavMeshPath& path);
    // The nearest point of the mesh within maxDistance.
    bool SamplePosition(const Vector3& point, Vector3& onMesh, float maxDistance);

    const NavMeshStats& stats() const;

    // Debug view: agent paths.
    void addAgentPathLines(DebugLines& out) const;

    NavMeshImpl& impl() { return *impl_; }
    // Escape hatch for the benchmark comparing against the bare library:
    // the built Detour mesh, or none.
    const dtNavMesh* nativeMesh() const;

private:
    Engine& engine_;
    std::unique_ptr<NavMeshImpl> impl_;
    uint64_t hash_ = 0;
    bool fromCache_ = false;
    bool tried_ = false;
};

}  // namespace vex

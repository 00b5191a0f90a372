// A character walking on the navigation mesh. SetDestination plans a path
// at once (a destination that moved within the polygon the path ends in
// keeps the path and moves its end); each frame the agent steers along it at
// `speed` until it is within `stoppingDistance` of the end. The path's
// corners are found once per move of the agent, when first asked for.
//
// With updatePosition on, the agent moves its transform itself (kept on the
// mesh). With it off, something else (the character's motor) moves the
// transform, typically along desiredVelocity, and the agent follows the
// transform. updateRotation turns the transform to face the way it walks.
#pragma once

#include <memory>

#include "platform/navigation/NavMesh.h"
#include "platform/scene/Component.h"

namespace vex {

struct AgentState;

class NavMeshAgent : public Component {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    float speed = 3.5f;
    float angularSpeed = 120.0f;  // degrees per second, for updateRotation
    float stoppingDistance = 0.0f;
    bool updatePosition = true;
    bool updateRotation = true;
    // Keeps the path but stands still.
    bool isStopped = false;
    float baseOffset = 0.0f;  // height of the transform above the mesh
    float radius = 0.3f;      // for keeping clear of other agents
    float height = 1.8f;
    bool avoidance = true;

    // Plans a path to the point; false when the agent is disabled, not on the
    // mesh, or no point of the mesh is near the target.
    bool SetDestination(const Vector3& target);
    Vector3 destination() const;
    void setDestination(const Vector3& target) { SetDestination(target); }
    void ResetPath();
    // Places the agent at a point of the mesh, dropping its path.
    bool Warp(const Vector3& position);

    bool hasPath() const;
    bool pathPending() const { return false; }  // paths are planned at once
    NavMeshPathStatus pathStatus() const;
    bool isOnNavMesh() const;
    // Along the path from the agent to its end; 0 with no path.
    float remainingDistance() const;
    // Where the agent wants to go and how fast (zero when arrived or stopped).
    Vector3 desiredVelocity() const;
    Vector3 velocity() const;
    // The agent's own position on the mesh.
    Vector3 nextPosition() const;
    void setNextPosition(const Vector3& p);
    Vector3 steeringTarget() const;
    // Corners of the remaining path.
    NavMeshPath path() const;

    // Path plans made by this agent so far, and how many of them were for a
    // destination it was already walking to (after a new mesh or a jump).
    int pathSearchCount() const;
    int replanCount() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend class NavMesh;
    bool placeOnMesh();
    NavMesh& mesh() const;
    // Finds the corners of the corridor if it changed since they were last found.
    void replanCorners() const;
    std::unique_ptr<AgentState> state_;
};

}  // namespace vex

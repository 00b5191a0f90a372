// Lines and text of the vision cubes' last volleys.
#include "npc/VisionDebugView.h"

#include "npc/RaycastCube.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/PhysicsWorld.h"

namespace vex {

// Turns the rays recorded by the vision cubes into coloured debug segments, and one cube's state
// into a line of text. The constructor hands addLines to PhysicsWorld as a source, and both
// outputs read the cubes directly without keeping a copy. The registered lambda holds a bare this,
// so the view must live as long as that source is in use.
VisionDebugView::VisionDebugView(Engine& engine) : engine_(engine) {
    engine.system<PhysicsWorld>().addDebugSource([this](DebugLines& out) { addLines(out); });
}

void VisionDebugView::addLines(DebugLines& out) const {
    const Color sawPlayer{1.0f, 0.1f, 0.1f, 1.0f};
    const Color blocked{1.0f, 0.6f, 0.1f, 1.0f};
    const Color clear{0.4f, 0.6f, 1.0f, 1.0f};
    for (const RaycastCube* cube : engine_.FindObjectsOfType<RaycastCube>()) {
        // hitPlayer is tested first, so a ray with both flags set is red, not orange.
        for (const RaycastCube::Ray& ray : cube->lastVolley())
            out.push_back({ray.from, ray.to, ray.hitPlayer ? sawPlayer : (ray.hitSomething ? blocked : clear),
                           ray.hitPlayer || ray.hitSomething ? DebugLine::Kind::RayHit : DebugLine::Kind::Ray});
        if (cube->playedAlert) {
            const Vector3 at = cube->transform().position();
            out.push_back({at, at + Vector3(0, 1.0f, 0), sawPlayer, DebugLine::Kind::RayHit});
        }
    }
}

std::string VisionDebugView::Describe(const RaycastCube& cube) {
    int player = 0, blockedRays = 0;
    for (const RaycastCube::Ray& ray : cube.lastVolley()) {
        player += ray.hitPlayer ? 1 : 0;
        // Leaves out rays that met the player, so the two counts never overlap: 7 rays with
        // player=1 and blocked=2 mean 4 met nothing.
        blockedRays += ray.hitSomething && !ray.hitPlayer ? 1 : 0;
    }
    std::string text = "alarmed=" + std::to_string(cube.playedAlert ? 1 : 0) +
                       " volleys=" + std::to_string(cube.volleys()) +
                       " rays=" + std::to_string(cube.lastVolley().size()) + " player=" + std::to_string(player) +
                       " blocked=" + std::to_string(blockedRays);
    // The soldier's walking: path plans so far and how many of them planned a leg again.
    const Transform* npc = cube.transform().parent();
    // The search starts at the cube's parent; without a parent or agent, both plan fields are
    // missing from the text.
    if (auto* agent = npc ? npc->gameObject().GetComponentInChildren<NavMeshAgent>(true) : nullptr)
        text +=
            " plans=" + std::to_string(agent->pathSearchCount()) + " replans=" + std::to_string(agent->replanCount());
    return text;
}

}  // namespace vex

// The soldiers' eyes in the debug overlay (F3): every vision cube's last volley
// stays drawn until the next one (red: the ray met the player, orange: it met
// something else, blue: it met nothing), and an alarmed cube shows a red post.
// The same data is one line of text per cube for scripts (RaycastCube's
// "debugVolley").
#pragma once

#include <string>

#include "platform/physics/DebugDraw.h"
#include "platform/scene/Engine.h"

namespace vex {

class RaycastCube;

class VisionDebugView : public EngineSystem {
public:
    explicit VisionDebugView(Engine& engine);
    // The lines of every active vision cube.
    void addLines(DebugLines& out) const;
    // "alarmed=0 volleys=3 rays=7 player=0 blocked=2 plans=4 replans=0" for one cube (the last
    // two from the soldier's navigation agent, when she has one).
    static std::string Describe(const RaycastCube& cube);

private:
    Engine& engine_;
};

}  // namespace vex

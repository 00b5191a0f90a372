// The debug overlay (F3): frame times, what the renderer drew, the last
// shortcut, and the physics debug view (colliders, triggers, rays, agent
// paths) drawn as lines over the scene.
#pragma once

#include <string>

#include "platform/scene/Math.h"

struct ImDrawList;

namespace vex {

class Engine;
class SceneRenderer;

struct FrameTimes {
    double updateMs = 0;  // the game's Frame (fixed steps, updates, routines, GUI)
    double drawMs = 0;    // scene, widgets and the buffer swap
    double frameMs = 0;   // wall time between frames
};

// Draws the overlay window and the debug lines.
void DrawDebugOverlay(Engine& engine, const SceneRenderer& renderer, ImDrawList* list, float width, float height,
                      const FrameTimes& times, const std::string& lastAction);

}  // namespace vex

// The eye and the light of one frame, worked out from the scene before
// drawing: the view camera's matrices and lens, the directional light with
// the shadow mode the quality setting allows, the point lights, and the
// light's matrix for the shadow map. No OpenGL here.
#pragma once

#include <vector>

#include "app/desktop/DrawList.h"
#include "platform/render/Display.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Math.h"

namespace vex {

class Engine;

struct SceneView {
    bool hasCamera = false;
    Vector3 position{0, 4, -10};
    Vector3 forward{0, 0, 1};
    float fieldOfView = 60;
    float nearClip = 0.3f, farClip = 1000;
    Color background{0.19f, 0.30f, 0.47f, 1};
    Matrix4 view{1}, projection{1}, viewProjection{1};
    DetailScale detail;  // how large a metre shows on screen
};

// The main camera, else the deepest enabled one, else a default eye; the
// content is left-handed (+Z forward), so view space flips Z.
SceneView MakeSceneView(Engine& engine, int width, int height);

struct SceneLight {
    Vector3 direction{0.3f, -1.0f, 0.5f};  // travel direction of the light, normalised
    Vector3 color{0.85f, 0.82f, 0.75f};
    LightShadows contentShadows = LightShadows::None;  // what the scene's light asks for
    LightShadows shadows = LightShadows::None;         // what is drawn (capped by the quality setting)
    std::vector<Vector3> pointPositions, pointColors;  // at most kMaxPointLights
    Matrix4 lightViewProjection{1};                    // world to shadow-map clip space
};

constexpr int kMaxPointLights = 4;
constexpr float kShadowRadius = 24.0f;  // metres around the view's focus that get shadows

// The shadow mode drawn for a light that asks for `wanted` under `quality`:
// the lower of the two (off draws none, hard turns soft shadows hard).
LightShadows EffectiveShadows(LightShadows wanted, ShadowQuality quality);

// The first enabled directional light (without one, a soft light from above
// and behind, no shadows) and up to four point or spot lights.
SceneLight MakeSceneLight(Engine& engine, const SceneView& view, ShadowQuality quality);

}  // namespace vex

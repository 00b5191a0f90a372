// Draws the scene with OpenGL 3.3: every active, enabled mesh renderer as a
// shaded primitive (characters assembled from several), lit by the scene's
// directional light with its shadow mode (none, hard or soft shadow map, no
// more than the shadow quality allows), seen through the main camera with its
// field of view. Items outside the view are culled, and items of one mesh are
// drawn together in one instanced call.
//
// A frame: gather (DrawList.h) -> camera and light (SceneView.h) -> the
// passes (RenderPasses.h): shadow map, opaque, sky, sprites, transparent,
// particles.
#pragma once

#include <map>
#include <string>

#include "app/desktop/DrawList.h"
#include "app/desktop/RenderPasses.h"
#include "app/desktop/SceneView.h"
#include "app/desktop/ShaderProgram.h"
#include "app/desktop/ShaderSources.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Math.h"

namespace vex {

class Engine;

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles the shaders and uploads the meshes; needs a current GL context.
    bool init(std::string* error);
    // Draws one frame into the current framebuffer of `width` x `height` pixels.
    void render(Engine& engine, int width, int height);

    struct Stats {
        int drawn = 0;    // mesh renderers drawn
        int models = 0;   // of which drawn as models (the rest as primitives)
        int skipped = 0;  // disabled or transparent renderers
        int items = 0;    // primitives gathered (a character gives several)
        int culled = 0;   // primitives outside the view
        int drawCalls = 0;
        long triangles = 0;  // of the primitives drawn, every pass (the shadow map's too)
        int particles = 0;   // particles drawn
        LightShadows shadows = LightShadows::None;
        bool hasCamera = false;
        Vector3 cameraPosition{0.0f};
        Vector3 cameraForward{0, 0, 1};
        float fieldOfView = 60;
    };
    const Stats& stats() const { return stats_; }
    // World to clip space of the last frame (debug drawing projects with it).
    const Matrix4& viewProjection() const { return view_.viewProjection; }
    // The camera and light of the last frame.
    const SceneView& view() const { return view_; }

private:
    // The lighting program for a shadow mode (0 none, 1 hard, 2 soft: one program for both,
    // they differ in their map), point-light count and patterns, built on first use.
    ShaderProgram* lightingProgram(int shadowMode, int points, bool patterned, MeshKind kind = MeshKind::Primitive);

    std::map<int, ShaderProgram> lit_;
    ShaderProgram depth_, skinnedDepth_, sky_, flat_, particles_;
    GpuScene gpu_;
    DrawList list_;
    DrawOrder shadowOrder_, opaqueOrder_, transparentOrder_;
    std::vector<int> particleOrder_;
    SceneView view_;
    Stats stats_;
    bool ready_ = false;
};

}  // namespace vex

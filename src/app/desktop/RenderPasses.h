// The passes of a frame, in the order SceneRenderer runs them: the shadow
// map, the opaque primitives, the sky, the sprites and the transparent
// primitives. Each draws the runs of a DrawOrder whose instances were written
// to the frame's InstanceStream starting at `base`.
#pragma once

#include <array>
#include <unordered_map>

#include "app/desktop/DrawList.h"
#include "app/desktop/GpuBuffers.h"
#include "app/desktop/SceneView.h"
#include "app/desktop/ShaderProgram.h"

namespace vex {

// The GPU objects every pass draws with.
struct GpuScene {
    GpuMesh meshes[7][kDetailLevels];  // by MeshShape and detail level
    GpuMesh quad;                      // unit quad in X-Y, for sprites
    GLuint skyVao = 0;
    InstanceStream instances;
    GLuint shadowFbo = 0, shadowTexture = 0;
    int shadowSize = 0;  // edge of the shadow map in texels (0: not made yet)
    // Model parts' meshes by part id and level, uploaded when first drawn.
    std::unordered_map<int, std::array<GpuMesh, kDetailLevels>> parts;
    // The frame's skinning matrices as a buffer texture (four RGBA texels a matrix).
    GLuint paletteBuffer = 0, paletteTexture = 0;

    bool create(std::string* error);
    void release();
    // (Re)allocates the shadow map at `size`² texels.
    bool resizeShadowMap(int size, std::string* error);
    const GpuMesh& mesh(MeshShape shape, int detail) const { return meshes[static_cast<int>(shape)][detail]; }
    // The mesh a run draws (a model part's is uploaded on first use).
    const GpuMesh& mesh(const DrawRun& run);
    void uploadPalettes(const std::vector<Matrix4>& palettes);
};

// Writes the instances of `order`'s items; returns the index of the first.
int WriteInstances(InstanceStream& stream, const DrawList& list, const DrawOrder& order);

// Depth of the shadow casters as the light sees them, into the shadow map.
// Only faces turned away from the light are drawn: a closed mesh shadows just
// the same, its lit side does not shadow itself, and a floor (facing the
// light, nothing under it) costs nothing.
// `depth` draws rigid meshes, `skinnedDepth` (when built) skinned ones.
void ShadowPass(GpuScene& gpu, ShaderProgram& depth, ShaderProgram* skinnedDepth, const DrawOrder& casters, int base,
                const SceneLight& light);

// The lit programs of a frame, by mesh kind (MeshKind): one for plain items and
// one for patterned ones (the plain one leaves the pattern out; each run takes
// the one it needs).
struct LitPrograms {
    ShaderProgram* plain = nullptr;
    ShaderProgram* patterned = nullptr;   // nullptr: the plain one draws patterned runs, without their patterns
    ShaderProgram* modelPlain = nullptr;  // rigid model parts; nullptr: not drawn
    ShaderProgram* modelPatterned = nullptr;
    ShaderProgram* skinnedPlain = nullptr;  // skinned model parts; nullptr: not drawn
    ShaderProgram* skinnedPatterned = nullptr;
    // The program for a run, nullptr when it cannot be drawn.
    ShaderProgram* forRun(const DrawRun& run) const;
    // Each distinct program once.
    std::vector<ShaderProgram*> all() const;
};

// The scene's ambient light and fog (from its SceneAtmosphere, else from the camera).
struct AirLook {
    Vector3 ambientSky, ambientGround, fog;
    float fogStart = 60, fogEnd = 220, fogAmount = 0.85f;
};
// Sets the lighting uniforms of a lit program for this view and light.
void SetLighting(ShaderProgram& lit, GpuScene& gpu, const SceneView& view, const SceneLight& light, const AirLook& air);

// Opaque primitives with back faces culled, nearest runs first.
void OpaquePass(GpuScene& gpu, const LitPrograms& lit, const DrawOrder& order, int base);

// The sky gradient where nothing was drawn (at the far plane, no depth writes).
struct SkyLook {
    Vector3 top, horizon, ground;
    Vector3 toSun{0, 1, 0}, sunColor{0};  // sunColor 0: no disc
    float sunSize = 1.2f;                 // degrees
};
void SkyPass(GpuScene& gpu, ShaderProgram& sky, const SceneView& view, const SkyLook& look);

// `count` sprites, in order, from `base`, blended.
void SpritePass(GpuScene& gpu, ShaderProgram& flat, const Matrix4& viewProjection, int base, int count);

// Transparent primitives back to front, blended, without depth writes.
void TransparentPass(GpuScene& gpu, const LitPrograms& lit, const DrawOrder& order, int base);

// `count` particles (camera-facing quads written at `base`), blended, without depth writes.
void ParticlePass(GpuScene& gpu, ShaderProgram& particles, const Matrix4& viewProjection, int base, int count);

// Writes the particles of `order` as quads facing the eye (`eyeRotation` turns
// the quad's X-Y plane to the view); returns the index of the first.
int WriteParticles(InstanceStream& stream, const DrawList& list, const std::vector<int>& order,
                   const Matrix4& eyeRotation);

}  // namespace vex

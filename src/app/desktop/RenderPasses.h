// The passes of a frame, in the order SceneRenderer runs them: the shadow
// map, the opaque primitives, the sky, the sprites and the transparent
// primitives. Each draws the runs of a DrawOrder whose instances were written
// to the frame's InstanceStream starting at `base`.
#pragma once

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

    bool create(std::string* error);
    void release();
    // (Re)allocates the shadow map at `size`² texels.
    bool resizeShadowMap(int size, std::string* error);
    const GpuMesh& mesh(MeshShape shape, int detail) const { return meshes[static_cast<int>(shape)][detail]; }
};

// Writes the instances of `order`'s items; returns the index of the first.
int WriteInstances(InstanceStream& stream, const DrawList& list, const DrawOrder& order);

// Depth of the shadow casters as the light sees them, into the shadow map.
// Only faces turned away from the light are drawn: a closed mesh shadows just
// the same, its lit side does not shadow itself, and a floor (facing the
// light, nothing under it) costs nothing.
void ShadowPass(GpuScene& gpu, ShaderProgram& depth, const DrawOrder& casters, int base, const SceneLight& light);

// The two lit programs of a frame: one for plain items and one for patterned
// ones (the plain one leaves the pattern out; each run takes the one it needs).
struct LitPrograms {
    ShaderProgram* plain = nullptr;
    ShaderProgram* patterned = nullptr;  // nullptr: the plain one draws patterned runs, without their patterns
};

// Sets the lighting uniforms of a lit program for this view and light.
void SetLighting(ShaderProgram& lit, GpuScene& gpu, const SceneView& view, const SceneLight& light);

// Opaque primitives with back faces culled, nearest runs first.
void OpaquePass(GpuScene& gpu, const LitPrograms& lit, const DrawOrder& order, int base);

// The sky gradient where nothing was drawn (at the far plane, no depth writes).
void SkyPass(GpuScene& gpu, ShaderProgram& sky, const Vector3& top, const Vector3& horizon);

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

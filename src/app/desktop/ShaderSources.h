// The GLSL of the scene renderer. Instanced: every primitive's world matrix,
// normal matrix and colour come per instance (attribute locations below),
// so one draw call shows every item of a run.
#pragma once

#include <string>

namespace vex {

// Vertex attributes shared by every mesh and the instance stream.
enum VertexAttribute : unsigned {
    kAttrPosition = 0,
    kAttrNormal = 1,
    kAttrModel = 2,      // mat4: locations 2..5
    kAttrNormalMat = 6,  // mat3: locations 6..8
    kAttrColor = 9,
    kAttrPattern = 10,  // vec4: second colour, pattern id (MaterialPatterns.h)
    // Model meshes only (platform/model/Model.h): pattern coordinates, baked
    // occlusion, skin joints and weights; and the instance's first skinning matrix.
    kAttrUv = 11,
    kAttrOcclusion = 12,
    kAttrJoints = 13,
    kAttrWeights = 14,
    kAttrPalette = 15,
};

// What a lit program draws: the unit primitives, rigid model meshes (with
// their occlusion), or skinned model meshes posed by the frame's skinning
// matrices (a buffer texture, four texels a matrix, from the instance's
// first one).
enum class MeshKind : int { Primitive = 0, Model = 1, Skinned = 2 };

// Lit primitives. The sources are built per shadow mode (0 none, 1 hard,
// 2 soft), point-light count and whether the items carry patterns: the
// software renderer runs both sides of a branch and sets up every varying of
// every triangle, so unused features must not be in the code at all.
std::string LitVertex(int shadowMode, int pointLights, bool patterned, MeshKind kind = MeshKind::Primitive);
std::string LitFragment(int shadowMode, int pointLights, bool patterned, MeshKind kind = MeshKind::Primitive);

// Depth only, for the shadow map (the skinned one poses its vertices first).
extern const char* const kDepthVertex;
extern const char* const kSkinnedDepthVertex;
extern const char* const kDepthFragment;

// Sprites: flat, unlit colour (icons and bars read the same in any light).
extern const char* const kFlatVertex;
extern const char* const kFlatFragment;

// Particles: camera-facing quads, a round dot each, unlit.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;

// A full-screen triangle: the sky by view direction, from the horizon to the
// zenith, the ground colour below, and the sun's disc with its glow.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace vex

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
};

// Lit primitives. The sources are built per shadow mode (0 none, 1 hard,
// 2 soft), point-light count and whether the items carry patterns: the
// software renderer runs both sides of a branch and sets up every varying of
// every triangle, so unused features must not be in the code at all.
std::string LitVertex(int shadowMode, int pointLights, bool patterned);
std::string LitFragment(int shadowMode, int pointLights, bool patterned);

// Depth only, for the shadow map.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;

// Sprites: flat, unlit colour (icons and bars read the same in any light).
extern const char* const kFlatVertex;
extern const char* const kFlatFragment;

// Particles: camera-facing quads, a round dot each, unlit.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;

// A full-screen triangle with a vertical gradient from the horizon to the zenith.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

}  // namespace vex

// Procedural patterns for texture names: the renderer has no pictures, so a
// texture is a colour, a second colour and one of these patterns, which mix
// the two over a part's surface (camouflage cells, stripes, tiger marks,
// plaid ...). The fragment shader and `PatternMask` compute the same mask,
// from the position on the unit primitive (each axis -0.5 .. 0.5).
#pragma once

#include <string>

#include "platform/scene/Math.h"

namespace vex {

enum class MaterialPattern : int {
    Plain = 0,       // the main colour alone (accent parts take the second)
    Camouflage = 1,  // cells of the second colour at two sizes (digital camouflage)
    Stripes = 2,     // horizontal bands
    Tiger = 3,       // wavy vertical marks
    Plaid = 4,       // crossing bands, the skirt of a blazer uniform
    Pinstripe = 5,   // thin vertical lines
    Spots = 6,       // small cells
    Patches = 7,     // large cells (two-tone fur)
    Hearts = 8,      // a fine print of small cells (the special prints)
};
constexpr int kMaterialPatternCount = 9;

// The pattern a texture name carries: from the words in its name
// ("camouflage", "stripe", "tiger", "black_white" ...) and its family
// (blazer outfits are plaid, summer sailor outfits pinstriped).
MaterialPattern PatternOfTexture(const std::string& name);

// Whether the pattern covers every part of its role (true) or only the
// accent parts (skirt, ribbon) as plaid does.
bool PatternCoversWholeRole(MaterialPattern p);

// 0 (main colour) .. 1 (second colour) at `local`, a point on the unit primitive.
float PatternMask(MaterialPattern p, const Vector3& local);

// The pattern's numbers for the shader: across, acrossEdge, wobble, along,
// alongEdge, cells, cellEdge, bandWeight.
void PatternParamsOf(MaterialPattern p, float out[8]);

// The GLSL function `float patternMask(vec4 a, vec4 b, vec3 p)` (the numbers
// above in two vectors), the same formula as PatternMask.
const char* PatternMaskGlsl();

const char* PatternName(MaterialPattern p);

}  // namespace vex

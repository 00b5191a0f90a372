// Texture-name patterns; see MaterialPatterns.h. The C++ mask and the GLSL
// below are kept line for line alike.
#include "platform/render/MaterialPatterns.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vex {

namespace {
std::string lower(const std::string& s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}
bool has(const std::string& s, const char* w) { return s.find(w) != std::string::npos; }
float fract(float x) { return x - std::floor(x); }
float step(float edge, float x) { return x < edge ? 0.0f : 1.0f; }
// 0..1 from a cell's coordinates, without trigonometry (cheap on the software renderer).
float Hash3(float x, float y, float z) {
    float a = fract(x * 0.1031f), b = fract(y * 0.1030f), c = fract(z * 0.0973f);
    const float d = a * (b + 33.33f) + b * (c + 33.33f) + c * (a + 33.33f);
    a += d;
    b += d;
    c += d;
    return fract((a + b) * c);
}
}  // namespace

MaterialPattern PatternOfTexture(const std::string& name) {
    const std::string l = lower(name);
    if (has(l, "camouflage")) return MaterialPattern::Camouflage;
    if (has(l, "tiger")) return MaterialPattern::Tiger;
    if (has(l, "stripe")) return MaterialPattern::Stripes;
    if (has(l, "kirelsspecial") || has(l, "surprise")) return MaterialPattern::Hearts;
    if (l.rfind("cu_cat", 0) == 0 && (has(l, "black_white") || has(l, "brown_white"))) return MaterialPattern::Patches;
    if (l.rfind("cu_cat", 0) == 0 && (has(l, "white_grey") || has(l, "white_brown"))) return MaterialPattern::Spots;
    if (l.rfind("blazer_", 0) == 0) return MaterialPattern::Plaid;
    if (l.rfind("schoolwear_200", 0) == 0) return MaterialPattern::Pinstripe;
    return MaterialPattern::Plain;
}

bool PatternCoversWholeRole(MaterialPattern p) { return p != MaterialPattern::Plain && p != MaterialPattern::Plaid; }

namespace {
// Every pattern is one formula with its own numbers, so the shader has no branches to pay for:
// bands across the body (bent by a triangle wave for tiger marks), bands along it, and cells
// darkened by a hash. A threshold of 2 switches a term off.
struct PatternParams {
    float across, acrossEdge, wobble;  // bands across: frequency, threshold, bend
    float along, alongEdge;            // bands along the body (y)
    float cells, cellEdge;             // cell frequency and threshold
    float bandWeight;                  // how far the bands mix in the second colour
};
const PatternParams kParams[kMaterialPatternCount] = {
    {1, 2, 0, 1, 2, 1, 2, 1},            // plain
    {1, 2, 0, 1, 2, 5, 0.55f, 1},        // camouflage: cells
    {1, 2, 0, 6, 0.5f, 1, 2, 1},         // stripes: bands along
    {4, 0.68f, 0.8f, 1, 2, 1, 2, 1},     // tiger: bent bands across
    {5, 0.7f, 0, 5, 0.7f, 1, 2, 0.75f},  // plaid: both bands, lighter
    {8, 0.85f, 0, 1, 2, 1, 2, 1},        // pinstripe: thin bands across
    {1, 2, 0, 1, 2, 6, 0.72f, 1},        // spots: small cells
    {1, 2, 0, 1, 2, 2.5f, 0.5f, 1},      // patches: large cells
    {1, 2, 0, 1, 2, 9, 0.8f, 1},         // hearts: a fine print of small cells
};
}  // namespace

float PatternMask(MaterialPattern pattern, const Vector3& p) {
    const int i = static_cast<int>(pattern);
    if (i <= 0 || i >= kMaterialPatternCount) return 0.0f;
    const PatternParams& k = kParams[i];
    const float across =
        step(k.acrossEdge, fract((p.x + p.z) * k.across + std::fabs(fract(p.y * 3.0f) - 0.5f) * k.wobble));
    const float along = step(k.alongEdge, fract(p.y * k.along));
    const float cell =
        step(k.cellEdge, Hash3(std::floor(p.x * k.cells), std::floor(p.y * k.cells), std::floor(p.z * k.cells)));
    return std::max(std::max(across, along) * k.bandWeight, cell);
}

void PatternParamsOf(MaterialPattern pattern, float out[8]) {
    const int i = static_cast<int>(pattern);
    const PatternParams& k = kParams[i > 0 && i < kMaterialPatternCount ? i : 0];
    const float v[8] = {k.across, k.acrossEdge, k.wobble, k.along, k.alongEdge, k.cells, k.cellEdge, k.bandWeight};
    for (int j = 0; j < 8; ++j) out[j] = v[j];
}

const char* PatternMaskGlsl() {
    return R"(
float hash3(vec3 q) {
    vec3 f = fract(q * vec3(0.1031, 0.1030, 0.0973));
    float d = f.x * (f.y + 33.33) + f.y * (f.z + 33.33) + f.z * (f.x + 33.33);
    f += d;
    return fract((f.x + f.y) * f.z);
}
// a = (across, acrossEdge, wobble, along), b = (alongEdge, cells, cellEdge, bandWeight)
float patternMask(vec4 a, vec4 b, vec3 p) {
    float across = step(a.y, fract((p.x + p.z) * a.x + abs(fract(p.y * 3.0) - 0.5) * a.z));
    float along = step(b.x, fract(p.y * a.w));
    float cell = step(b.z, hash3(floor(p * b.y)));
    return max(max(across, along) * b.w, cell);
}
)";
}

const char* PatternName(MaterialPattern p) {
    static const char* const names[] = {"plain",     "camouflage", "stripes", "tiger", "plaid",
                                        "pinstripe", "spots",      "patches", "hearts"};
    const int i = static_cast<int>(p);
    return i >= 0 && i < kMaterialPatternCount ? names[i] : "plain";
}

}  // namespace vex

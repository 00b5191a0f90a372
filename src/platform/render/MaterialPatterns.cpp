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

float PatternMask(MaterialPattern pattern, const Vector3& p) {
    switch (pattern) {
        case MaterialPattern::Camouflage: {
            const float a = std::sin(p.x * 9.0f + std::sin(p.y * 7.0f) * 2.0f) * std::sin(p.y * 8.0f + p.z * 5.0f);
            const float b = std::sin(p.z * 11.0f + std::sin(p.x * 6.0f) * 2.0f) * std::sin(p.x * 5.0f - p.y * 9.0f);
            return step(0.15f, a + b * 0.7f);
        }
        case MaterialPattern::Stripes:
            return step(0.5f, fract(p.y * 6.0f));
        case MaterialPattern::Tiger:
            return step(0.68f, fract((p.x + p.z) * 4.0f + std::sin(p.y * 12.0f) * 0.35f));
        case MaterialPattern::Plaid: {
            const float u = step(0.7f, fract((p.x + p.z) * 5.0f)), v = step(0.7f, fract(p.y * 5.0f));
            return std::max(u, v) * 0.75f;
        }
        case MaterialPattern::Pinstripe:
            return step(0.85f, fract((p.x + p.z) * 8.0f));
        case MaterialPattern::Spots: {
            const float dx = fract(p.x * 5.0f + p.z * 3.0f) - 0.5f, dy = fract(p.y * 5.0f) - 0.5f;
            return 1.0f - step(0.28f, std::sqrt(dx * dx + dy * dy));
        }
        case MaterialPattern::Patches:
            return step(0.2f, std::sin(p.x * 4.0f + 1.0f) * std::sin(p.y * 3.0f + p.z * 4.0f + 0.5f));
        case MaterialPattern::Hearts: {
            // A heart: two circles over a turned square, on a grid of cells.
            const float x = std::fabs(fract(p.x * 4.0f + p.z * 4.0f) - 0.5f), y = fract(p.y * 4.0f) - 0.45f;
            const float r = std::sqrt((x - 0.12f) * (x - 0.12f) + (y - 0.08f) * (y - 0.08f));
            return std::max(1.0f - step(0.14f, r), 1.0f - step(0.0f, x + std::fabs(y + 0.06f) - 0.26f + 0.1f));
        }
        case MaterialPattern::Plain:
        default:
            return 0.0f;
    }
}

const char* PatternMaskGlsl() {
    return R"(
float patternMask(int id, vec3 p) {
    if (id == 1) {
        float a = sin(p.x * 9.0 + sin(p.y * 7.0) * 2.0) * sin(p.y * 8.0 + p.z * 5.0);
        float b = sin(p.z * 11.0 + sin(p.x * 6.0) * 2.0) * sin(p.x * 5.0 - p.y * 9.0);
        return step(0.15, a + b * 0.7);
    }
    if (id == 2) return step(0.5, fract(p.y * 6.0));
    if (id == 3) return step(0.68, fract((p.x + p.z) * 4.0 + sin(p.y * 12.0) * 0.35));
    if (id == 4) return max(step(0.7, fract((p.x + p.z) * 5.0)), step(0.7, fract(p.y * 5.0))) * 0.75;
    if (id == 5) return step(0.85, fract((p.x + p.z) * 8.0));
    if (id == 6) return 1.0 - step(0.28, length(vec2(fract(p.x * 5.0 + p.z * 3.0) - 0.5, fract(p.y * 5.0) - 0.5)));
    if (id == 7) return step(0.2, sin(p.x * 4.0 + 1.0) * sin(p.y * 3.0 + p.z * 4.0 + 0.5));
    if (id == 8) {
        float x = abs(fract(p.x * 4.0 + p.z * 4.0) - 0.5), y = fract(p.y * 4.0) - 0.45;
        float r = length(vec2(x - 0.12, y - 0.08));
        return max(1.0 - step(0.14, r), 1.0 - step(0.0, x + abs(y + 0.06) - 0.26 + 0.1));
    }
    return 0.0;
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

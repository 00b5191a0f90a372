// GLSL sources; see ShaderSources.h.
#include "app/desktop/ShaderSources.h"

#include "platform/render/MaterialPatterns.h"

namespace vex {

namespace {

// Lighting is worked out per vertex (primitives are small, their faces flat, so per pixel
// it would look the same at several times the cost on the software renderer); per pixel
// there are only the shadow lookups, the patterns and the fog mix. Without either, the
// vertex hands on one finished colour (FOLDED): the software renderer sets up every
// varying of every triangle, so four floats instead of eleven are felt in a crowd.
const char* const kLitVertexBody = R"(
#define FOLDED (SHADOW_MODE == 0 && PATTERNED == 0)
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMat;
layout(location = 9) in vec4 aColor;
layout(location = 10) in vec4 aPattern;  // second colour, pattern id
#if MESH_KIND > 0
layout(location = 11) in vec2 aUv;
layout(location = 12) in float aOcclusion;
#endif
#if MESH_KIND == 2
layout(location = 13) in vec4 aJoints;
layout(location = 14) in vec4 aWeights;
layout(location = 15) in float aPalette;
uniform samplerBuffer uPalette;
mat4 skinMatrix(float joint) {
    int at = (int(aPalette + 0.5) + int(joint + 0.5)) * 4;
    return mat4(texelFetch(uPalette, at), texelFetch(uPalette, at + 1), texelFetch(uPalette, at + 2),
                texelFetch(uPalette, at + 3));
}
#endif
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCamPos;
uniform float uFogStart;
uniform float uFogEnd;
uniform float uFogAmount;
#if FOLDED
uniform vec3 uFog;
out vec4 vLit;  // the lit, fogged colour and the alpha
#else
out vec3 vBase;    // light that shadows keep
out vec3 vDirect;  // light that shadows take away
out float vFog;
flat out vec4 vColor;
#endif
#if PATTERNED
flat out vec4 vPattern;  // second colour, pattern id
flat out vec4 vPatternA;  // the pattern's numbers (MaterialPatterns.cpp)
flat out vec4 vPatternB;
out vec3 vLocal;         // position on the unit primitive, where the pattern is laid
PATTERN_TABLE
#endif
#if SHADOW_MODE > 0
out vec3 vShadow;  // shadow-map position and the depth to compare with
#endif
#if POINT_COUNT > 0
uniform vec3 uPointPos[POINT_COUNT];
uniform vec3 uPointColor[POINT_COUNT];
#endif
void main() {
#if MESH_KIND == 2
    // Skinned: the joints' matrices take the bind pose to the world (the instance's model is unused).
    mat4 skin = skinMatrix(aJoints.x) * aWeights.x + skinMatrix(aJoints.y) * aWeights.y +
                skinMatrix(aJoints.z) * aWeights.z + skinMatrix(aJoints.w) * aWeights.w;
    vec4 w = skin * vec4(aPos, 1.0);
    vec3 n = normalize(mat3(skin) * aNormal);
#else
    vec4 w = aModel * vec4(aPos, 1.0);
    vec3 n = normalize(aNormalMat * aNormal);
#endif
    vec3 toEye = normalize(uCamPos - w.xyz);
    if (dot(n, toEye) < 0.0) n = -n;
    float facing = dot(n, uToLight);
    vec3 hemi = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(uToLight + toEye);
    float specular = pow(max(dot(n, h), 0.0), 32.0) * 0.12;
    float rim = 1.0 - max(dot(n, toEye), 0.0);
    vec3 base = aColor.rgb * hemi * 0.55 + vec3(rim * rim * rim * 0.08);
    vec3 direct = aColor.rgb * (hemi * 0.15 + uLightColor * max(facing, 0.0) * 0.75) + uLightColor * specular;
#if MESH_KIND > 0
    // Baked occlusion darkens the sky's light fully and the sun's by half (creases still catch some).
    base *= aOcclusion;
    direct *= mix(1.0, aOcclusion, 0.5);
#endif
    float fog = clamp((length(uCamPos - w.xyz) - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0) * uFogAmount;
#if SHADOW_MODE > 0
    vec3 s = (uShadowMatrix * w).xyz;
    float slope = 1.0 - clamp(facing, 0.0, 1.0);
    vShadow = vec3(s.xy, min(s.z - (0.0008 + 0.002 * slope), 1.0));
#endif
#if POINT_COUNT > 0
    // Point lights fall off within 8 m; large faces have inner vertices for them (Primitives.cpp).
    vec3 points = vec3(0.0);
    for (int i = 0; i < POINT_COUNT; ++i) {
        vec3 d = uPointPos[i] - w.xyz;
        float fall = clamp(1.0 - length(d) / 8.0, 0.0, 1.0);
        points += uPointColor[i] * max(dot(n, normalize(d)), 0.0) * fall * fall * 0.6;
    }
    base += aColor.rgb * points;
#endif
#if FOLDED
    vLit = vec4(mix(base + direct, uFog, fog), aColor.a);
#else
    vBase = base;
    vDirect = direct;
    vFog = fog;
    vColor = aColor;
#endif
#if PATTERNED
    vPattern = aPattern;
    int patternId = clamp(int(aPattern.a + 0.5), 0, PATTERN_COUNT - 1);
    vPatternA = kPatternA[patternId];
    vPatternB = kPatternB[patternId];
#if MESH_KIND > 0
    vLocal = vec3(aUv.x, aUv.y, aUv.x * 0.37 + aUv.y * 0.61) * 0.5;  // about two cells a metre
#else
    vLocal = aPos;
#endif
#endif
    gl_Position = uViewProj * w;
}
)";

const char* const kLitFragmentBody = R"(
#define FOLDED (SHADOW_MODE == 0 && PATTERNED == 0)
out vec4 fragColor;
#if FOLDED
in vec4 vLit;
void main() { fragColor = vLit; }
#else
in vec3 vBase;
in vec3 vDirect;
in float vFog;
flat in vec4 vColor;
#if PATTERNED
flat in vec4 vPattern;
flat in vec4 vPatternA;
flat in vec4 vPatternB;
in vec3 vLocal;
#endif
uniform vec3 uFog;
#if SHADOW_MODE > 0
in vec3 vShadow;
uniform sampler2DShadow uShadow;
#endif
#if PATTERNED
PATTERN_MASK
#endif
void main() {
    vec3 base = vBase, direct = vDirect;
#if PATTERNED
    // The light is nearly linear in the colour: the second colour's is the first's scaled.
    float m = patternMask(vPatternA, vPatternB, vLocal);
    vec3 scale = mix(vec3(1.0), min(vPattern.rgb / max(vColor.rgb, vec3(0.05)), vec3(12.0)), m);
    base *= scale;
    direct *= scale;
#endif
#if SHADOW_MODE == 0
    vec3 c = base + direct;
#else
    // One bilinear 2 x 2 comparison (linear filtering of the depth texture): the edge
    // blends over one texel, so the map's texel size sets how soft it is.
    vec3 c = base + direct * texture(uShadow, vShadow);
#endif
    fragColor = vec4(mix(c, uFog, vFog), vColor.a);
}
#endif
)";

// The switches both lit bodies test with #if. GLSL wants #version ahead of everything but blanks
// and comments, so this text must come first. The mesh kind goes in as its enum number, and the
// vertex body relies on those numbers: above 0 adds UVs and occlusion, 2 adds skinning.
// Renumbering MeshKind would therefore change which attributes are declared.
std::string header(int shadowMode, int pointLights, bool patterned, MeshKind kind) {
    return "#version 330 core\n#define SHADOW_MODE " + std::to_string(shadowMode) + "\n#define POINT_COUNT " +
           std::to_string(pointLights) + "\n#define PATTERNED " + (patterned ? "1" : "0") + "\n#define MESH_KIND " +
           std::to_string(static_cast<int>(kind)) + "\n";
}

}  // namespace

// Pass the same arguments here and to LitFragment for one program: shadowMode and patterned decide
// which varyings each stage declares. The bodies only distinguish a shadowMode of 0 from one above
// 0. The tables are put into the text even when patterned is false, where the surrounding #if
// PATTERNED drops them.
std::string LitVertex(int shadowMode, int pointLights, bool patterned, MeshKind kind) {
    // The patterns' numbers as two constant tables indexed by the instance's pattern id.
    std::string a = "const vec4 kPatternA[PATTERN_COUNT] = vec4[](",
                b = "const vec4 kPatternB[PATTERN_COUNT] = vec4[](";
    // Row i holds pattern i, because the shader uses the rounded pattern id directly as the index.
    for (int i = 0; i < kMaterialPatternCount; ++i) {
        float v[8];
        // v starts uninitialised, and all eight values are read below.
        PatternParamsOf(static_cast<MaterialPattern>(i), v);
        // std::to_string writes fixed notation with six decimals, so 2 becomes 2.000000, a float
        // literal in GLSL, and anything finer than six decimals is lost.
        auto f = [](float x) { return std::to_string(x); };
        // The last row closes the array instead of adding a comma: with three patterns, rows 0 and
        // 1 end in a comma and row 2 in the bracket and semicolon. At least one pattern is needed
        // for the tables to be closed at all.
        const char* sep = i + 1 < kMaterialPatternCount ? ", " : ");\n";
        // Eight numbers do not fit one vec4, so the first four go to table A and the last four to
        // B, under the same index.
        a += "vec4(" + f(v[0]) + ", " + f(v[1]) + ", " + f(v[2]) + ", " + f(v[3]) + ")" + sep;
        b += "vec4(" + f(v[4]) + ", " + f(v[5]) + ", " + f(v[6]) + ", " + f(v[7]) + ")" + sep;
    }
    std::string body = kLitVertexBody;
    // 13 is the length of the placeholder, and find takes its first occurrence, so the word must
    // not appear earlier in the body. If it were absent, replace would throw std::out_of_range.
    // PATTERN_COUNT is defined ahead of the tables because it sizes them.
    body.replace(body.find("PATTERN_TABLE"), 13,
                 "#define PATTERN_COUNT " + std::to_string(kMaterialPatternCount) + "\n" + a + b);
    return header(shadowMode, pointLights, patterned, kind) + body;
}

std::string LitFragment(int shadowMode, int pointLights, bool patterned, MeshKind kind) {
    // The pattern masks (MaterialPatterns.cpp) go in where the body names them.
    std::string body = kLitFragmentBody;
    // 12 is the placeholder's length. The inserted text has to define patternMask, which main
    // calls with the two parameter vectors and the local position, so it must stay above main.
    body.replace(body.find("PATTERN_MASK"), 12, PatternMaskGlsl());
    return header(shadowMode, pointLights, patterned, kind) + body;
}

// Positions only, seen from the light. The attribute locations are those of the lit vertex body,
// the matrix taking 2 to 5.
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in mat4 aModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * aModel * vec4(aPos, 1.0); }
)";

// The skinning here repeats the lit vertex body's and must change with it, or shadows would show a
// different pose from the mesh. Each joint matrix fills four texels, one per column: a palette
// start of 10 and joint 3 give texel 52, so 52 to 55 are read. Adding 0.5 before the int cast
// rounds indices that arrive as floats. The weights should sum to 1, since they scale the whole
// position.
const char* const kSkinnedDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 13) in vec4 aJoints;
layout(location = 14) in vec4 aWeights;
layout(location = 15) in float aPalette;
uniform mat4 uLightViewProj;
uniform samplerBuffer uPalette;
mat4 skinMatrix(float joint) {
    int at = (int(aPalette + 0.5) + int(joint + 0.5)) * 4;
    return mat4(texelFetch(uPalette, at), texelFetch(uPalette, at + 1), texelFetch(uPalette, at + 2),
                texelFetch(uPalette, at + 3));
}
void main() {
    mat4 skin = skinMatrix(aJoints.x) * aWeights.x + skinMatrix(aJoints.y) * aWeights.y +
                skinMatrix(aJoints.z) * aWeights.z + skinMatrix(aJoints.w) * aWeights.w;
    gl_Position = uLightViewProj * skin * vec4(aPos, 1.0);
}
)";

// No colour output is needed: the depth is written by the pipeline itself.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// Colour without light or fog. The flat qualifier skips interpolation and has to be on the
// fragment input too.
const char* const kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in mat4 aModel;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProj;
flat out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * aModel * vec4(aPos, 1.0);
}
)";

const char* const kFlatFragment = R"(#version 330 core
flat in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Doubling the position maps the range -0.5 to 0.5 onto -1 to 1, the range in which the fragment
// stage measures its circle.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in mat4 aModel;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vAt;
flat out vec4 vColor;
void main() {
    vAt = aPos.xy * 2.0;
    vColor = aColor;
    gl_Position = uViewProj * aModel * vec4(aPos, 1.0);
}
)";

// The dot product is the squared distance from the centre: full alpha up to 0.55 (a radius of
// about 0.74), half at 0.775, none from 1 on. A corner at (1, 1) gives 2 and is fully transparent,
// but it is not discarded, so the round shape depends on blending.
const char* const kParticleFragment = R"(#version 330 core
in vec2 vAt;
flat in vec4 vColor;
out vec4 fragColor;
void main() {
    float edge = 1.0 - smoothstep(0.55, 1.0, dot(vAt, vAt));
    fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

// One triangle made from gl_VertexID alone, to be drawn as three vertices without attributes: (-1,
// -1), (3, -1) and (-1, 3) cover the whole screen. Depth comes out as exactly 1, the far plane, so
// against a depth buffer cleared to 1 the test must accept equal values.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The pixel is taken back to a point on the far plane, and the direction to it from the camera
// picks the colour. An upward part of 0.3 is halfway from horizon to top; below the horizon the
// blend is quicker, ending at 0.15. uToSun must have unit length, because its dot product with the
// direction is compared as a cosine: a larger uSunSize makes a smaller disc. The final step hides
// the disc once uToSun.y falls below -0.05, while the glow stays.
const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uCamPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uSunSize;  // cosine of the disc's radius
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCamPos);
    float up = dir.y;
    vec3 sky = up >= 0.0 ? mix(uHorizon, uTop, smoothstep(0.0, 0.6, up))
                         : mix(uHorizon, uGround, smoothstep(0.0, 0.15, -up));
    float toSun = max(dot(dir, uToSun), 0.0);
    sky += uSunColor * (pow(toSun, 64.0) * 0.35 + pow(toSun, 8.0) * 0.12);
    sky = mix(sky, uSunColor * 1.4 + vec3(0.2), smoothstep(uSunSize, uSunSize + 0.0004, toSun) * step(0.0, uToSun.y + 0.05));
    fragColor = vec4(sky, 1.0);
}
)";

}  // namespace vex

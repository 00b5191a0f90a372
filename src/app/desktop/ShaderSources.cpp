// GLSL sources; see ShaderSources.h.
#include "app/desktop/ShaderSources.h"

namespace vex {

const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aNormalMat;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vLight;
flat out vec4 vColor;
void main() {
    vec4 w = aModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = aNormalMat * aNormal;
    vLight = uLightViewProj * w;
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

namespace {

const char* const kLitFragmentBody = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vLight;
flat in vec4 vColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCamPos;
uniform vec3 uFog;
uniform float uFogStart;
uniform float uFogEnd;
uniform float uSoftRadius;
uniform sampler2DShadow uShadow;
#if POINT_COUNT > 0
uniform vec3 uPointPos[POINT_COUNT];
uniform vec3 uPointColor[POINT_COUNT];
#endif
out vec4 fragColor;
#if SHADOW_MODE == 2
// Each tap is itself a bilinear 2 x 2 comparison (linear filtering of the depth texture).
const vec2 kDisc[8] = vec2[](vec2(-0.326, -0.406), vec2(-0.840, -0.074), vec2(-0.696, 0.457), vec2(-0.203, 0.621),
    vec2(0.962, -0.195), vec2(0.473, -0.480), vec2(0.519, 0.767), vec2(0.185, -0.893));
#endif
float lit(vec3 n) {
#if SHADOW_MODE == 0
    return 1.0;
#else
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
    float slope = 1.0 - clamp(dot(n, uToLight), 0.0, 1.0);
    float ref = p.z - (0.0008 + 0.002 * slope);
#if SHADOW_MODE == 1
    return texture(uShadow, vec3(p.xy, ref));
#else
    float sum = 0.0;
    for (int i = 0; i < 8; ++i) sum += texture(uShadow, vec3(p.xy + kDisc[i] * uSoftRadius, ref));
    return sum / 8.0;
#endif
#endif
}
void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = normalize(uCamPos - vWorld);
    if (dot(n, toEye) < 0.0) n = -n;
    float facing = dot(n, uToLight);
    float shade = lit(n);
    float diff = max(facing, 0.0) * shade;
    vec3 hemi = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(uToLight + toEye);
    float specular = pow(max(dot(n, h), 0.0), 32.0) * 0.12 * shade;
    vec3 points = vec3(0.0);
#if POINT_COUNT > 0
    for (int i = 0; i < POINT_COUNT; ++i) {
        vec3 d = uPointPos[i] - vWorld;
        float fall = clamp(1.0 - length(d) / 8.0, 0.0, 1.0);
        points += uPointColor[i] * max(dot(n, normalize(d)), 0.0) * fall * fall * 0.6;
    }
#endif
    vec3 c = vColor.rgb * (hemi * (0.55 + 0.15 * shade) + uLightColor * diff * 0.75 + points) + uLightColor * specular;
    float rim = 1.0 - max(dot(n, toEye), 0.0);
    c += vec3(rim * rim * rim * 0.08);
    float fog = clamp((length(uCamPos - vWorld) - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(c, uFog, fog * 0.85), vColor.a);
}
)";

}  // namespace

std::string LitFragment(int shadowMode, int pointLights) {
    return "#version 330 core\n#define SHADOW_MODE " + std::to_string(shadowMode) + "\n#define POINT_COUNT " +
           std::to_string(pointLights) + "\n" + kLitFragmentBody;
}

const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in mat4 aModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * aModel * vec4(aPos, 1.0); }
)";

const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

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

const char* const kSkyVertex = R"(#version 330 core
out float vY;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vY = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 330 core
in float vY;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uHorizon, uTop, smoothstep(0.0, 1.0, vY)), 1.0); }
)";

}  // namespace vex

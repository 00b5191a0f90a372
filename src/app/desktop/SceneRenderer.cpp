// The scene renderer; see SceneRenderer.h.
#include "app/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/desktop/BodyDrawing.h"
#include "app/desktop/Primitives.h"
#include "app/desktop/TextureColors.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"

namespace vex {

namespace {

constexpr int kShadowSize = 2048;
constexpr float kShadowRadius = 24.0f;  // metres around the view's focus that get shadows

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform mat3 uNormalMat;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vLight;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vLight = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

// Compiled once per shadow mode and point-light count: the software renderer
// runs both sides of a branch, so unused features must not be in the code at all.
const char* kFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vLight;
uniform vec4 uColor;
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
    vec3 c = uColor.rgb * (hemi * (0.55 + 0.15 * shade) + uLightColor * diff * 0.75 + points) + uLightColor * specular;
    float rim = 1.0 - max(dot(n, toEye), 0.0);
    c += vec3(rim * rim * rim * 0.08);
    float fog = clamp((length(uCamPos - vWorld) - uFogStart) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(c, uFog, fog * 0.85), uColor.a);
}
)";

const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Sprites: flat, unlit colour (icons and bars read the same in any light).
const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* kFlatFragment = R"(#version 330 core
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// A full-screen triangle with a vertical gradient from the horizon to the zenith.
const char* kSkyVertex = R"(#version 330 core
out float vY;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vY = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in float vY;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uHorizon, uTop, smoothstep(0.0, 1.0, vY)), 1.0); }
)";

GLuint compile(GLenum kind, const char* source, std::string* error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint link(const char* vs, const std::string& fs, std::string* error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs.c_str(), error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

GLint loc(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

Color mul(const Color& a, const Color& b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Vector3 rgb3(const Color& c) { return Vector3(c.r, c.g, c.b); }

// The camera that shows the scene: the main camera, else the deepest enabled one.
Camera* viewCamera(Engine& engine) {
    if (Camera* c = Camera::Main(engine)) return c;
    Camera* best = nullptr;
    for (Camera* c : engine.FindObjectsOfType<Camera>())
        if (c->enabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

}  // namespace

SceneRenderer::~SceneRenderer() {
    if (!ready_) return;
    for (Mesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    glDeleteVertexArrays(1, &quad_.vao);
    glDeleteBuffers(1, &quad_.vbo);
    glDeleteBuffers(1, &quad_.ebo);
    glDeleteProgram(flatProgram_);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
    for (auto& [key, program] : programs_) glDeleteProgram(program);
    glDeleteProgram(depthProgram_);
    glDeleteProgram(skyProgram_);
}

GLuint SceneRenderer::lightingProgram(int shadowMode, int points, std::string* error) {
    const int key = shadowMode * 10 + points;
    if (auto it = programs_.find(key); it != programs_.end()) return it->second;
    const std::string source = "#version 330 core\n#define SHADOW_MODE " + std::to_string(shadowMode) +
                               "\n#define POINT_COUNT " + std::to_string(points) + "\n" + kFragment;
    const GLuint p = link(kVertex, source, error);
    if (p) programs_[key] = p;
    return p;
}

bool SceneRenderer::init(std::string* error) {
    program_ = lightingProgram(2, 0, error);
    depthProgram_ = program_ ? link(kDepthVertex, kDepthFragment, error) : 0;
    skyProgram_ = depthProgram_ ? link(kSkyVertex, kSkyFragment, error) : 0;
    flatProgram_ = skyProgram_ ? link(kFlatVertex, kFlatFragment, error) : 0;
    if (!flatProgram_) return false;
    glGenVertexArrays(1, &skyVao_);
    {
        const float v[] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
        const uint32_t idx[] = {0, 1, 2, 0, 2, 3};
        glGenVertexArrays(1, &quad_.vao);
        glGenBuffers(1, &quad_.vbo);
        glGenBuffers(1, &quad_.ebo);
        glBindVertexArray(quad_.vao);
        glBindBuffer(GL_ARRAY_BUFFER, quad_.vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad_.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof idx, idx, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
        quad_.count = 6;
        glBindVertexArray(0);
    }

    for (int s = 0; s < 7; ++s) {
        const MeshData data = BuildPrimitive(static_cast<MeshShape>(s));
        Mesh& m = meshes_[s];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
        m.count = static_cast<GLsizei>(data.indices.size());
    }
    glBindVertexArray(0);

    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ready_ = true;
    if (!complete) {
        if (error) *error = "shadow framebuffer incomplete";
        return false;
    }
    return true;
}

void SceneRenderer::addCharacter(const MeshRenderer& r, const Matrix4& model) {
    // Colours by role from the material slots; defaults for what the materials do not say.
    Color colour[8], accent[8];
    bool has[8] = {};
    auto set = [&](TextureRole role, const Color& c, const Color& a) {
        const int i = static_cast<int>(role);
        if (has[i]) return;
        colour[i] = c;
        accent[i] = a;
        has[i] = true;
    };
    bool cat = false, hairHidden = false;
    const TextureLook first = r.materials.empty() ? TextureLook{} : LookUpTexture(r.materials[0].mainTexture);
    for (size_t slot = 0; slot < r.materials.size(); ++slot) {
        const Material& m = r.materials[slot];
        const TextureLook look = LookUpTexture(m.mainTexture);
        if (look.role == TextureRole::Fur) cat = true;
        // A transparent slot hides what the table says lives there; on NPCs it is the hair.
        if (look.role == TextureRole::Transparent) {
            if (slot == 2 || slot == 0) hairHidden = true;
            continue;
        }
        set(look.role, mul(look.color, m.color), mul(look.accent, m.color));
    }
    auto pick = [&](TextureRole role, bool useAccent, const Color& fallback) {
        const int i = static_cast<int>(role);
        return has[i] ? (useAccent ? accent[i] : colour[i]) : fallback;
    };
    const Color untextured = r.materials.empty() ? Color{} : mul(first.color, r.materials[0].color);
    const Color outfitFallback =
        has[static_cast<int>(TextureRole::Other)] ? colour[static_cast<int>(TextureRole::Other)] : untextured;
    CollectCharacterPieces(r, model, cat, pieces_);
    for (const CharacterPiece& p : pieces_) {
        Color c;
        switch (p.role) {
            case TextureRole::Skin:
                c = pick(TextureRole::Skin, false, Color{0.95f, 0.80f, 0.71f, 1});
                break;
            case TextureRole::Outfit:
                c = pick(TextureRole::Outfit, p.accent, outfitFallback);
                break;
            case TextureRole::Hair:
                if (hairHidden && !has[static_cast<int>(TextureRole::Hair)]) continue;
                c = pick(TextureRole::Hair, false, Color{0.30f, 0.20f, 0.14f, 1});
                break;
            case TextureRole::Eyes:
                c = pick(TextureRole::Eyes, false, Color{0.25f, 0.18f, 0.12f, 1});
                break;
            case TextureRole::Fur:
                c = pick(TextureRole::Fur, p.accent, untextured);
                break;
            default:
                c = Color{0.16f, 0.14f, 0.14f, 1};
                break;
        }
        items_.push_back(Item{p.shape, p.world, c, r.castShadows});
    }
}

void SceneRenderer::gather(Engine& engine) {
    items_.clear();
    stats_.drawn = stats_.skipped = 0;
    for (MeshRenderer* r : engine.FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled()) {
            ++stats_.skipped;
            continue;
        }
        const Matrix4 model = r->transform().localToWorldMatrix();
        if (r->mesh == MeshShape::Character) {
            addCharacter(*r, model);
            ++stats_.drawn;
            continue;
        }
        const Material& m = r->materials.empty() ? Material{} : r->materials[0];
        const TextureLook look = LookUpTexture(m.mainTexture);
        const Color c = mul(look.color, m.color);
        if (look.role == TextureRole::Transparent || c.a <= 0.01f) {
            ++stats_.skipped;
            continue;
        }
        items_.push_back(Item{r->mesh, model, c, r->castShadows});
        ++stats_.drawn;
    }
    sprites_.clear();
    for (SpriteRenderer* sr : engine.FindObjectsOfType<SpriteRenderer>()) {
        if (!sr->enabled()) continue;
        const TextureLook look = LookUpTexture(sr->sprite);
        Color c = look.known ? mul(look.color, sr->color) : sr->color;  // bars and icons keep their tint
        if (look.role == TextureRole::Transparent || c.a <= 0.01f) continue;
        Matrix4 m =
            glm::scale(sr->transform().localToWorldMatrix(),
                       Vector3(sr->size.x * (sr->flipX ? -1.0f : 1.0f), sr->size.y * (sr->flipY ? -1.0f : 1.0f), 1));
        sprites_.push_back(Sprite{m, c, sr->sortingOrder});
    }
    std::stable_sort(sprites_.begin(), sprites_.end(),
                     [](const Sprite& a, const Sprite& b) { return a.order < b.order; });
}

void SceneRenderer::drawItems(GLuint program, bool shadowPass, bool transparent) {
    const GLint uModel = loc(program, "uModel");
    const GLint uNormal = shadowPass ? -1 : loc(program, "uNormalMat");
    const GLint uColor = shadowPass ? -1 : loc(program, "uColor");
    for (const Item& it : items_) {
        if (shadowPass ? !it.castShadows : ((it.color.a < 0.99f) != transparent)) continue;
        glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(it.model));
        if (!shadowPass) {
            const glm::mat3 n = glm::inverseTranspose(glm::mat3(it.model));
            glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(n));
            glUniform4f(uColor, it.color.r, it.color.g, it.color.b, it.color.a);
        }
        if (!shadowPass && !transparent) {
            // Meshes wind counter-clockwise outside; the left-handed view mirrors that on screen,
            // and a mirroring scale mirrors it back.
            glFrontFace(glm::determinant(glm::mat3(it.model)) < 0 ? GL_CCW : GL_CW);
        }
        const Mesh& m = meshes_[static_cast<int>(it.shape)];
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
}

void SceneRenderer::render(Engine& engine, int width, int height) {
    if (!ready_ || width <= 0 || height <= 0) return;
    gather(engine);

    // Camera: pose and lens; the content is left-handed (+Z forward), so view space flips Z.
    Camera* cam = viewCamera(engine);
    stats_.hasCamera = cam != nullptr;
    Vector3 camPos(0, 4, -10);
    Quaternion camRot = math::LookRotation(Vector3(0, -4, 10));
    float fov = 60, nearClip = 0.3f, farClip = 1000;
    bool ortho = false;
    float orthoSize = 5;
    Color background{0.19f, 0.30f, 0.47f, 1};
    if (cam) {
        camPos = cam->transform().position();
        camRot = cam->transform().rotation();
        fov = std::clamp(cam->fieldOfView, 1.0f, 179.0f);
        nearClip = std::max(cam->nearClip, 0.01f);
        farClip = std::max(cam->farClip, nearClip + 0.1f);
        ortho = cam->orthographic;
        orthoSize = cam->orthographicSize;
        background = cam->backgroundColor;
    }
    stats_.cameraPosition = camPos;
    stats_.cameraForward = camRot * Vector3(0, 0, 1);
    stats_.fieldOfView = fov;
    const Matrix4 camWorld = glm::translate(Matrix4(1), camPos) * glm::mat4_cast(camRot);
    const Matrix4 view = glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(camWorld);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Matrix4 proj =
        ortho ? glm::ortho(-orthoSize * aspect, orthoSize * aspect, -orthoSize, orthoSize, nearClip, farClip)
              : glm::perspective(glm::radians(fov), aspect, nearClip, farClip);
    viewProj_ = proj * view;
    // Near meshes first: the depth test then skips shading what they hide.
    std::sort(items_.begin(), items_.end(), [&](const Item& a, const Item& b) {
        return glm::distance(Vector3(a.model[3]), camPos) < glm::distance(Vector3(b.model[3]), camPos);
    });

    // Light: the first directional light; without one, a soft light from above and behind.
    // Point and spot lights add light within about 8 m (no shadows), at most four.
    Light* light = nullptr;
    std::vector<Vector3> pointPos, pointColor;
    for (Light* l : engine.FindObjectsOfType<Light>()) {
        if (!l->enabled()) continue;
        if (l->type == LightType::Directional) {
            if (!light) light = l;
        } else if (pointPos.size() < 4) {
            pointPos.push_back(l->transform().position());
            pointColor.push_back(rgb3(l->color) * l->intensity);
        }
    }
    Vector3 lightDir = glm::normalize(Vector3(0.3f, -1.0f, 0.5f));
    Vector3 lightColor(0.85f, 0.82f, 0.75f);
    LightShadows shadows = LightShadows::None;
    if (light) {
        lightDir = glm::normalize(light->transform().forward());
        lightColor = rgb3(light->color) * light->intensity;
        shadows = light->shadows;
    }
    stats_.shadows = shadows;

    const Vector3 camForward = camRot * Vector3(0, 0, 1);
    const Vector3 focus = camPos + camForward * std::min(12.0f, farClip * 0.5f);
    const Vector3 up = std::abs(lightDir.y) > 0.95f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    const Matrix4 lightView = glm::lookAt(focus - lightDir * (kShadowRadius * 2), focus, up);
    const Matrix4 lightProj =
        glm::ortho(-kShadowRadius, kShadowRadius, -kShadowRadius, kShadowRadius, 0.1f, kShadowRadius * 4);
    const Matrix4 lightViewProj = lightProj * lightView;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    if (shadows != LightShadows::None) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(depthProgram_);
        glUniformMatrix4fv(loc(depthProgram_, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
        drawItems(depthProgram_, true, false);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    glViewport(0, 0, width, height);
    glClearColor(background.r, background.g, background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const Vector3 bg = rgb3(background);
    const Vector3 horizon = glm::mix(bg, Vector3(0.92f, 0.90f, 0.86f), 0.45f);

    std::string compileError;
    program_ = lightingProgram(static_cast<int>(shadows), static_cast<int>(pointPos.size()), &compileError);
    if (!program_) program_ = lightingProgram(0, 0, &compileError);
    glUseProgram(program_);
    glUniformMatrix4fv(loc(program_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj_));
    glUniformMatrix4fv(loc(program_, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    const Vector3 toLight = -lightDir;
    glUniform3fv(loc(program_, "uToLight"), 1, glm::value_ptr(toLight));
    glUniform3fv(loc(program_, "uLightColor"), 1, glm::value_ptr(lightColor));
    const Vector3 sky = glm::mix(Vector3(0.62f, 0.68f, 0.78f), bg, 0.3f), ground(0.36f, 0.33f, 0.30f);
    glUniform3fv(loc(program_, "uSky"), 1, glm::value_ptr(sky));
    glUniform3fv(loc(program_, "uGround"), 1, glm::value_ptr(ground));
    glUniform3fv(loc(program_, "uCamPos"), 1, glm::value_ptr(camPos));
    glUniform3fv(loc(program_, "uFog"), 1, glm::value_ptr(horizon));
    glUniform1f(loc(program_, "uFogStart"), std::min(60.0f, farClip * 0.3f));
    glUniform1f(loc(program_, "uFogEnd"), std::min(220.0f, farClip));
    if (!pointPos.empty()) {
        glUniform3fv(loc(program_, "uPointPos"), static_cast<GLsizei>(pointPos.size()), glm::value_ptr(pointPos[0]));
        glUniform3fv(loc(program_, "uPointColor"), static_cast<GLsizei>(pointColor.size()),
                     glm::value_ptr(pointColor[0]));
    }
    // Soft shadows blur over about 12 cm; hard ones take the nearest texel.
    glUniform1f(loc(program_, "uSoftRadius"), 0.12f / (2 * kShadowRadius));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    const GLint filter = shadows == LightShadows::Hard ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glUniform1i(loc(program_, "uShadow"), 0);
    // Back faces are culled as the content expects: walls and planes show from their front only.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    drawItems(program_, false, false);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);

    // Sky after the opaque meshes, at the far plane, so only the pixels left show it:
    // the camera's background colour, lighter towards the horizon.
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram_);
    glUniform3fv(loc(skyProgram_, "uTop"), 1, glm::value_ptr(bg));
    glUniform3fv(loc(skyProgram_, "uHorizon"), 1, glm::value_ptr(horizon));
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glUseProgram(program_);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (!sprites_.empty()) {
        glUseProgram(flatProgram_);
        glUniformMatrix4fv(loc(flatProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj_));
        const GLint uModel = loc(flatProgram_, "uModel"), uColor = loc(flatProgram_, "uColor");
        glBindVertexArray(quad_.vao);
        for (const Sprite& sp : sprites_) {
            glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(sp.model));
            glUniform4f(uColor, sp.color.r, sp.color.g, sp.color.b, sp.color.a);
            glDrawElements(GL_TRIANGLES, quad_.count, GL_UNSIGNED_INT, nullptr);
        }
        glBindVertexArray(0);
        glUseProgram(program_);
    }
    glDepthMask(GL_FALSE);
    drawItems(program_, false, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUseProgram(0);
}

}  // namespace vex

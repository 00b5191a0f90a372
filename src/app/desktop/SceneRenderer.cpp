// The scene renderer's frame; see SceneRenderer.h.
#include "app/desktop/SceneRenderer.h"

#include <algorithm>

#include "app/desktop/ShaderSources.h"
#include "platform/render/SceneAtmosphere.h"
#include "platform/scene/Engine.h"

namespace vex {

namespace {

// Shadow map edge per shadow mode. Each pixel makes one bilinear comparison of the four
// texels around it, so an edge blends over one texel: hard shadows get a 1024² map
// (about 5 cm texels over the 48 m square), soft ones a 512² map (about 9 cm), which
// softens the edge and also halves the map's edge to draw and clear. On the software
// renderer a filtered lookup is among the dearest things a pixel does, so soft edges
// come from the coarser map rather than from more lookups.
int shadowMapSize(LightShadows mode) { return mode == LightShadows::Soft ? 512 : 1024; }

}  // namespace

SceneRenderer::~SceneRenderer() {
    if (ready_) gpu_.release();
}

ShaderProgram* SceneRenderer::lightingProgram(int shadowMode, int points, bool patterned, MeshKind kind) {
    shadowMode = std::min(shadowMode, 1);  // hard and soft differ only in their map
    const int k = static_cast<int>(kind);
    ShaderProgram& p = lit_[k * 10000 + (patterned ? 1000 : 0) + shadowMode * 100 + points];
    static const char* const kinds[] = {"", ", models", ", skinned models"};
    if (!p.ok() && !p.failed())
        p.build("lighting (shadows " + std::to_string(shadowMode) + ", point lights " + std::to_string(points) +
                    (patterned ? ", patterned" : "") + kinds[k] + ")",
                LitVertex(shadowMode, points, patterned, kind), LitFragment(shadowMode, points, patterned, kind));
    return p.ok() ? &p : nullptr;
}

namespace {

Vector3 rgb(const Color& c) { return Vector3(c.r, c.g, c.b); }

// The sky and the air of a frame: the scene's atmosphere, else from the camera's background.
void LookOfAir(Engine& engine, const SceneView& view, const SceneLight& light, SkyLook& sky, AirLook& air) {
    const Vector3 bg = rgb(view.background);
    sky.toSun = -light.direction;
    if (const SceneAtmosphere* a = SceneAtmosphere::Of(engine)) {
        sky.top = rgb(a->skyTop);
        sky.horizon = rgb(a->skyHorizon);
        sky.ground = rgb(a->ground);
        sky.sunColor = a->sun ? light.color : Vector3(0);
        sky.sunSize = a->sunSize;
        air.ambientSky = rgb(a->ambientSky);
        air.ambientGround = rgb(a->ambientGround);
        air.fog = a->fogColor.a > 0 ? rgb(a->fogColor) : sky.horizon;
        air.fogStart = a->fogStart;
        air.fogEnd = std::max(a->fogEnd, a->fogStart + 0.1f);
        air.fogAmount = std::clamp(a->fogAmount, 0.0f, 1.0f);
        return;
    }
    sky.top = bg;
    sky.horizon = glm::mix(bg, Vector3(0.92f, 0.90f, 0.86f), 0.45f);
    sky.ground = sky.horizon;
    sky.sunColor = Vector3(0);  // no sun disc unless the scene asks for one
    air.ambientSky = glm::mix(Vector3(0.62f, 0.68f, 0.78f), bg, 0.3f);
    air.ambientGround = Vector3(0.36f, 0.33f, 0.30f);
    air.fog = sky.horizon;
}

}  // namespace

bool SceneRenderer::init(std::string* error) {
    if (!lightingProgram(1, 0, false) || !lightingProgram(0, 0, false) || !lightingProgram(0, 0, true)) {
        if (error) *error = "the lighting shader does not build (see the log)";
        return false;
    }
    // Skinned shadows are left out (logged) rather than failing the window when they do not build.
    skinnedDepth_.build("skinned shadow depth", kSkinnedDepthVertex, kDepthFragment);
    if (!depth_.build("shadow depth", kDepthVertex, kDepthFragment, error) ||
        !sky_.build("sky", kSkyVertex, kSkyFragment, error) ||
        !flat_.build("sprites", kFlatVertex, kFlatFragment, error) ||
        !particles_.build("particles", kParticleVertex, kParticleFragment, error))
        return false;
    ready_ = true;  // from here the destructor releases what create() made
    return gpu_.create(error);
}

void SceneRenderer::render(Engine& engine, int width, int height) {
    if (!ready_ || width <= 0 || height <= 0) return;

    // [Gather] what to draw, the eye and the light.
    GatherScene(engine, list_);
    view_ = MakeSceneView(engine, width, height);
    const SceneLight light = MakeSceneLight(engine, view_, engine.system<Display>().shadowQuality());

    stats_.drawn = list_.renderers;
    stats_.models = list_.models;
    stats_.skipped = list_.hidden;
    stats_.items = static_cast<int>(list_.items.size());
    stats_.shadows = light.shadows;
    stats_.hasCamera = view_.hasCamera;
    stats_.cameraPosition = view_.position;
    stats_.cameraForward = view_.forward;
    stats_.fieldOfView = view_.fieldOfView;

    // [Order] cull to the view (and to the light's volume for the casters), group by mesh.
    const Frustum viewFrustum = Frustum::FromMatrix(view_.viewProjection);
    OrderOpaque(list_, viewFrustum, view_.position, view_.detail, opaqueOrder_);
    OrderTransparent(list_, viewFrustum, view_.position, view_.detail, transparentOrder_);
    const bool shadows = light.shadows != LightShadows::None;
    const int mapSize = shadowMapSize(light.shadows);
    if (shadows)
        OrderShadowCasters(list_, Frustum::FromMatrix(light.lightViewProjection),
                           DetailScale{static_cast<float>(mapSize) / (2 * kShadowRadius), false}, shadowOrder_);
    else
        shadowOrder_.clear();
    stats_.culled = stats_.items - static_cast<int>(opaqueOrder_.items.size() + transparentOrder_.items.size());
    OrderParticles(list_, viewFrustum, view_.position, particleOrder_);
    stats_.particles = static_cast<int>(particleOrder_.size());

    // [Upload] one instance stream for every pass.
    InstanceStream& stream = gpu_.instances;
    stream.clear();
    const int opaqueBase = WriteInstances(stream, list_, opaqueOrder_);
    const int transparentBase = WriteInstances(stream, list_, transparentOrder_);
    const int shadowBase = WriteInstances(stream, list_, shadowOrder_);
    const int spriteBase = stream.size();
    for (const SpriteItem& s : list_.sprites) stream.addFlat(s.model, s.color);
    // Particles face the eye: the quad's X-Y plane turned to the view's.
    const Matrix4 eyeRotation = Matrix4(glm::transpose(glm::mat3(view_.view)));
    const int particleBase = WriteParticles(stream, list_, particleOrder_, eyeRotation);
    stream.upload();
    gpu_.uploadPalettes(list_.palettes);
    stats_.drawCalls =
        static_cast<int>(opaqueOrder_.runs.size() + transparentOrder_.runs.size() + shadowOrder_.runs.size() +
                         (list_.sprites.empty() ? 0 : 1) + (particleOrder_.empty() ? 0 : 1) + 1);

    stats_.triangles = 0;
    for (const DrawOrder* order : {&opaqueOrder_, &transparentOrder_, &shadowOrder_})
        for (const DrawRun& run : order->runs) stats_.triangles += run.triangles();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    // [Shadow map]
    if (shadows && gpu_.resizeShadowMap(mapSize, nullptr))
        ShadowPass(gpu_, depth_, skinnedDepth_.ok() ? &skinnedDepth_ : nullptr, shadowOrder_, shadowBase, light);

    // [Opaque]
    glViewport(0, 0, width, height);
    const Color& bg = view_.background;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A variant that does not build falls back to the plainest one (logged once by its build).
    const int shadowMode = static_cast<int>(light.shadows), points = static_cast<int>(light.pointPositions.size());
    LitPrograms lit{lightingProgram(shadowMode, points, false), lightingProgram(shadowMode, points, true)};
    if (!lit.plain) lit.plain = lightingProgram(0, 0, false);
    if (!lit.patterned) lit.patterned = lightingProgram(0, 0, true);
    // Model programs only when the frame has models (each builds on first use).
    if (list_.models > 0) {
        lit.modelPlain = lightingProgram(shadowMode, points, false, MeshKind::Model);
        lit.modelPatterned = lightingProgram(shadowMode, points, true, MeshKind::Model);
        lit.skinnedPlain = lightingProgram(shadowMode, points, false, MeshKind::Skinned);
        lit.skinnedPatterned = lightingProgram(shadowMode, points, true, MeshKind::Skinned);
    }
    SkyLook skyLook;
    AirLook air;
    LookOfAir(engine, view_, light, skyLook, air);
    if (lit.plain) {
        for (ShaderProgram* p : lit.all()) SetLighting(*p, gpu_, view_, light, air);
        OpaquePass(gpu_, lit, opaqueOrder_, opaqueBase);
    }

    // [Sky] after the opaque meshes, at the far plane, so only the pixels left show it:
    // the gradient by view direction, the ground colour below the horizon, the sun's disc.
    SkyPass(gpu_, sky_, view_, skyLook);

    // [Blended] sprites, then transparent primitives back to front.
    SpritePass(gpu_, flat_, view_.viewProjection, spriteBase, static_cast<int>(list_.sprites.size()));
    if (lit.plain) TransparentPass(gpu_, lit, transparentOrder_, transparentBase);
    ParticlePass(gpu_, particles_, view_.viewProjection, particleBase, stats_.particles);
    glUseProgram(0);
}

}  // namespace vex

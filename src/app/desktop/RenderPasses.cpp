// The passes of a frame; see RenderPasses.h.
#include "app/desktop/RenderPasses.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/model/Model.h"

namespace vex {

// Needs a current GL context. The primitives are uploaded at every detail level up front, while
// model parts wait for their first draw in mesh(). The shadow map comes last because resizing it
// uses the texture and framebuffer generated just before.
bool GpuScene::create(std::string* error) {
    for (int s = 0; s < 7; ++s)
        for (int d = 0; d < kDetailLevels; ++d) meshes[s][d].upload(BuildPrimitive(static_cast<MeshShape>(s), d));
    MeshData q;
    q.vertices = {-0.5f, -0.5f, 0, 0, 0, 1, 0.5f, -0.5f, 0, 0, 0, 1, 0.5f, 0.5f, 0, 0, 0, 1, -0.5f, 0.5f, 0, 0, 0, 1};
    q.indices = {0, 1, 2, 0, 2, 3};
    quad.upload(q);
    glGenVertexArrays(1, &skyVao);
    instances.create();
    glGenFramebuffers(1, &shadowFbo);
    glGenTextures(1, &shadowTexture);
    glGenBuffers(1, &paletteBuffer);
    glGenTextures(1, &paletteTexture);
    return resizeShadowMap(1024, error);
}

// Runs without a part use the ready primitives. A part uploads all its detail levels on first use
// and is then found by id, so an id must keep standing for the same geometry and the same skinned
// layout.
const GpuMesh& GpuScene::mesh(const DrawRun& run) {
    if (!run.part) return mesh(run.shape, run.detail);
    auto it = parts.find(run.part->id);
    if (it == parts.end()) {
        it = parts.emplace(run.part->id, std::array<GpuMesh, kDetailLevels>{}).first;
        for (int d = 0; d < kDetailLevels; ++d)
            it->second[static_cast<size_t>(d)].upload(run.part->levels[d], run.skinned);
    }
    return it->second[static_cast<size_t>(run.detail)];
}

void GpuScene::uploadPalettes(const std::vector<Matrix4>& palettes) {
    glBindBuffer(GL_TEXTURE_BUFFER, paletteBuffer);
    // At least one matrix, so the texture is always complete.
    const Matrix4 identity(1);
    const void* data =
        palettes.empty() ? static_cast<const void*>(&identity) : static_cast<const void*>(palettes.data());
    // The size counts at least one matrix, matching the identity used when there are no palettes.
    const size_t bytes = std::max<size_t>(palettes.size(), 1) * sizeof(Matrix4);
    glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_BUFFER, paletteTexture);
    // The buffer is read as RGBA32F texels, so each 4 x 4 float matrix takes four of them, one per
    // column.
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, paletteBuffer);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
}

// A missing patterned program falls back to the plain one of the same kind. The result can still
// be null, and drawRuns then skips the run.
ShaderProgram* LitPrograms::forRun(const DrawRun& run) const {
    if (run.part && run.skinned) return run.patterned && skinnedPatterned ? skinnedPatterned : skinnedPlain;
    if (run.part) return run.patterned && modelPatterned ? modelPatterned : modelPlain;
    return run.patterned && patterned ? patterned : plain;
}

// Each program is listed once even if it fills several roles, so per-program setup such as
// SetLighting need not be repeated.
std::vector<ShaderProgram*> LitPrograms::all() const {
    std::vector<ShaderProgram*> out;
    for (ShaderProgram* p : {plain, patterned, modelPlain, modelPatterned, skinnedPlain, skinnedPatterned})
        if (p && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    return out;
}

// Must run while the GL context is still current. Handles are zeroed so that a second call does
// not delete names GL may have given out again.
void GpuScene::release() {
    for (auto& shape : meshes)
        for (GpuMesh& m : shape) m.release();
    quad.release();
    for (auto& [id, levels] : parts)
        for (GpuMesh& m : levels) m.release();
    parts.clear();
    if (paletteBuffer) glDeleteBuffers(1, &paletteBuffer);
    if (paletteTexture) glDeleteTextures(1, &paletteTexture);
    paletteBuffer = paletteTexture = 0;
    if (skyVao) glDeleteVertexArrays(1, &skyVao);
    instances.release();
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    skyVao = shadowFbo = shadowTexture = 0;
}

bool GpuScene::resizeShadowMap(int size, std::string* error) {
    // Asking for the present size costs nothing, so this can be called freely.
    if (size == shadowSize) return true;
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    // Outside the map the border's depth 1 leaves everything lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    // The texture has a single level; GL's default minifying filter expects mipmaps and would
    // leave it incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Sampling returns the result of a depth comparison instead of the depth: lit where the
    // reference is not farther than the stored value. With linear filtering this can soften shadow
    // edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // The framebuffer has depth only, so colour drawing and reading are turned off for it.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        if (error) *error = "shadow framebuffer incomplete";
        return false;
    }
    // Recorded only on success, so after a failure the same size is tried again.
    shadowSize = size;
    return true;
}

// Returns the stream position of the first instance. Items go in by the order's sequence, because
// drawRuns finds a run at base + run.first; the base must therefore be used with the same order.
int WriteInstances(InstanceStream& stream, const DrawList& list, const DrawOrder& order) {
    const int base = stream.size();
    for (int index : order.items) {
        const DrawItem& it = list.items[index];
        stream.add(it.model, it.color, it.accent, it.pattern, it.palette);
    }
    return base;
}

namespace {

// Which winding faces the eye: meshes wind counter-clockwise outside; the main view is
// left-handed and mirrors that on screen, the light's view does not; a mirroring scale
// mirrors it back.
enum class Winding { Unchanged, View, Light };

// With `lit`, each run is drawn by the lit program for its items (plain or
// patterned, primitive, model or skinned); without, by `depth` or, for skinned
// runs, `skinnedDepth` (skipped when that is missing).
void drawRuns(GpuScene& gpu, const DrawOrder& order, int base, Winding winding, const LitPrograms* lit = nullptr,
              ShaderProgram* depth = nullptr, ShaderProgram* skinnedDepth = nullptr) {
    const ShaderProgram* current = nullptr;
    for (const DrawRun& run : order.runs) {
        // Unchanged leaves the front face alone, which suits passes that do not cull. After the
        // other two the caller has to restore GL_CCW.
        if (winding == Winding::View) glFrontFace(run.mirrored ? GL_CCW : GL_CW);
        if (winding == Winding::Light) glFrontFace(run.mirrored ? GL_CW : GL_CCW);
        const ShaderProgram* p = lit ? lit->forRun(run) : (run.part && run.skinned ? skinnedDepth : depth);
        if (!p) continue;
        // Programs are switched only when they differ from the last run's. `current` starts null,
        // so the first drawn run binds its program whatever was active before.
        if (p != current) p->use();
        current = p;
        gpu.mesh(run).drawInstanced(gpu.instances.buffer(), base + run.first, run.count);
    }
    glBindVertexArray(0);
}

// The palette gets unit 1 because unit 0 holds the shadow map, and samplers of different types may
// not share a unit. Both callers make `p` current first, and unit 0 is active again on return.
void bindPalette(GpuScene& gpu, ShaderProgram& p) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_BUFFER, gpu.paletteTexture);
    p.set("uPalette", 1);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace

void ShadowPass(GpuScene& gpu, ShaderProgram& depth, ShaderProgram* skinnedDepth, const DrawOrder& casters, int base,
                const SceneLight& light) {
    // Leaves the default framebuffer bound and the viewport at shadow-map size, so the caller must
    // set its own before drawing the main view.
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.shadowFbo);
    glViewport(0, 0, gpu.shadowSize, gpu.shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, more on steep slopes, so surfaces do
    // not shadow themselves through rounding.
    glPolygonOffset(1.5f, 3.0f);
    if (skinnedDepth) {
        skinnedDepth->use();
        skinnedDepth->set("uLightViewProj", light.lightViewProjection);
        bindPalette(gpu, *skinnedDepth);
    }
    depth.use();
    depth.set("uLightViewProj", light.lightViewProjection);
    glEnable(GL_CULL_FACE);
    // Only faces turned away from the light are stored, which keeps depth errors off the lit
    // sides.
    glCullFace(GL_FRONT);
    drawRuns(gpu, casters, base, Winding::Light, nullptr, &depth, skinnedDepth);
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SetLighting(ShaderProgram& lit, GpuScene& gpu, const SceneView& view, const SceneLight& light,
                 const AirLook& air) {
    // drawRuns switches programs but sets no uniforms, so each program in LitPrograms needs this
    // call before the opaque and transparent passes of a frame.
    lit.use();
    lit.set("uViewProj", view.viewProjection);
    // Clip space of the light to shadow-map coordinates (0..1).
    const Matrix4 toMap = glm::scale(glm::translate(Matrix4(1), Vector3(0.5f)), Vector3(0.5f));
    // The scale applies first, then the shift: -1 becomes -0.5 and then 0, and 1 becomes 0.5 and
    // then 1.
    lit.set("uShadowMatrix", toMap * light.lightViewProjection);
    lit.set("uToLight", -light.direction);
    lit.set("uLightColor", light.color);
    lit.set("uSky", air.ambientSky);
    lit.set("uGround", air.ambientGround);
    lit.set("uCamPos", view.position);
    lit.set("uFog", air.fog);
    // Fog is pulled in to fit a short view, so that distant things fade before the far plane cuts
    // them. With farClip 100, a fog range of 50 to 200 becomes 30 to 100.
    lit.set("uFogStart", std::min(air.fogStart, view.farClip * 0.3f));
    lit.set("uFogEnd", std::min(air.fogEnd, view.farClip));
    lit.set("uFogAmount", air.fogAmount);
    lit.set("uPointPos", light.pointPositions);
    lit.set("uPointColor", light.pointColors);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gpu.shadowTexture);
    lit.set("uShadow", 0);
    bindPalette(gpu, lit);
}

void OpaquePass(GpuScene& gpu, const LitPrograms& lit, const DrawOrder& order, int base) {
    // Back faces are culled as the content expects: walls and planes show from their front only.
    glEnable(GL_CULL_FACE);
    // Culling relies on the winding drawRuns sets for each run, so mirrored items also keep their
    // outer side. Both states are put back afterwards.
    glCullFace(GL_BACK);
    drawRuns(gpu, order, base, Winding::View, &lit);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

void SkyPass(GpuScene& gpu, ShaderProgram& sky, const SceneView& view, const SkyLook& look) {
    // The sky writes no depth, so it cannot hide anything drawn after it.
    glDepthMask(GL_FALSE);
    sky.use();
    sky.set("uInverseViewProj", glm::inverse(view.viewProjection));
    sky.set("uCamPos", view.position);
    sky.set("uTop", look.top);
    sky.set("uHorizon", look.horizon);
    sky.set("uGround", look.ground);
    sky.set("uToSun", look.toSun);
    sky.set("uSunColor", look.sunColor);
    // sunSize is an angle in degrees, sent as its cosine: 0 gives 1, and larger angles give
    // smaller values.
    sky.set("uSunSize", std::cos(glm::radians(look.sunSize)));
    // create() gives this vertex array no attributes, so the sky shader has to produce the three
    // vertices itself. Something must still be bound, as core GL does not draw without a vertex
    // array.
    glBindVertexArray(gpu.skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// `base` and `count` name a range already written to the instance stream. Depth writes stay as the
// caller left them, unlike in ParticlePass.
void SpritePass(GpuScene& gpu, ShaderProgram& flat, const Matrix4& viewProjection, int base, int count) {
    if (count <= 0) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    flat.use();
    flat.set("uViewProj", viewProjection);
    // Instances are drawn in order, so one draw keeps the sprites' sorting order.
    gpu.quad.drawInstanced(gpu.instances.buffer(), base, count);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void TransparentPass(GpuScene& gpu, const LitPrograms& lit, const DrawOrder& order, int base) {
    if (order.items.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is not written, so a see-through surface does not block one drawn later behind it.
    // Blending then depends on the sequence of the order's items.
    glDepthMask(GL_FALSE);
    // Culling is off here, so both sides of a surface show and the winding does not matter.
    drawRuns(gpu, order, base, Winding::Unchanged, &lit);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void ParticlePass(GpuScene& gpu, ShaderProgram& particles, const Matrix4& viewProjection, int base, int count) {
    if (count <= 0) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Overlapping particles must blend rather than cut each other off by depth.
    glDepthMask(GL_FALSE);
    particles.use();
    particles.set("uViewProj", viewProjection);
    // One draw for every particle of every effect, farthest first.
    gpu.quad.drawInstanced(gpu.instances.buffer(), base, count);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

int WriteParticles(InstanceStream& stream, const DrawList& list, const std::vector<int>& order,
                   const Matrix4& eyeRotation) {
    const int base = stream.size();
    for (int index : order) {
        const ParticleItem& p = list.particles[index];
        // The rotation turns the unit quad towards the eye, and the factor makes it p.size across.
        // The factor also scales the last column, so that column is replaced by the position with
        // w = 1; otherwise w would be p.size and distort the result.
        Matrix4 m = eyeRotation * p.size;
        m[3] = Vector4(p.position, 1);
        stream.addFlat(m, p.color);
    }
    return base;
}

}  // namespace vex

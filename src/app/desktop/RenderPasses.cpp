// The passes of a frame; see RenderPasses.h.
#include "app/desktop/RenderPasses.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace vex {

// Owns the GPU objects shared by a frame's passes and issues their draw calls. create() has to
// succeed before a pass runs. WriteInstances and WriteParticles append to the one InstanceStream
// and return a base index; after the stream is uploaded, that base goes to the pass drawing those
// instances. The passes also share OpenGL state: each turns on the culling, blending or depth mask
// it needs and puts it back afterwards, because the next pass relies on the defaults.
bool GpuScene::create(std::string* error) {
    // The shape's number is the row in meshes, just as mesh() looks it up, so this 7 and the
    // array's size must change together with the shapes.
    for (int s = 0; s < 7; ++s)
        for (int d = 0; d < kDetailLevels; ++d) meshes[s][d].upload(BuildPrimitive(static_cast<MeshShape>(s), d));
    MeshData q;
    q.vertices = {-0.5f, -0.5f, 0, 0, 0, 1, 0.5f, -0.5f, 0, 0, 0, 1, 0.5f, 0.5f, 0, 0, 0, 1, -0.5f, 0.5f, 0, 0, 0, 1};
    q.indices = {0, 1, 2, 0, 2, 3};
    quad.upload(q);
    // No attributes are attached: SkyPass draws three vertices without a buffer, but a core
    // profile still needs a vertex array bound to draw.
    glGenVertexArrays(1, &skyVao);
    instances.create();
    glGenFramebuffers(1, &shadowFbo);
    glGenTextures(1, &shadowTexture);
    // Comes last because it binds the texture and framebuffer names generated just above.
    return resizeShadowMap(1024, error);
}

void GpuScene::release() {
    for (auto& shape : meshes)
        for (GpuMesh& m : shape) m.release();
    quad.release();
    if (skyVao) glDeleteVertexArrays(1, &skyVao);
    instances.release();
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTexture) glDeleteTextures(1, &shadowTexture);
    // Zeroed names make a second release() skip these deletions.
    skyVao = shadowFbo = shadowTexture = 0;
}

bool GpuScene::resizeShadowMap(int size, std::string* error) {
    // The renderer asks each frame that has shadows, so storage is only reallocated when the size
    // really changes.
    if (size == shadowSize) return true;
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    // Outside the map the border's depth 1 leaves everything lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // A lookup now returns the result of comparing depths, not the depth itself: 1 where the
    // reference is at most the stored depth. With linear filtering the neighbouring results are
    // blended.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    // There is no colour attachment, so drawing and reading colour must be off for the framebuffer
    // to count as complete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        if (error) *error = "shadow framebuffer incomplete";
        return false;
    }
    shadowSize = size;
    return true;
}

int WriteInstances(InstanceStream& stream, const DrawList& list, const DrawOrder& order) {
    // Taken before adding: with 10 instances already in the stream, three items land at 10 to 12
    // and 10 is returned. An empty order adds nothing.
    const int base = stream.size();
    for (int index : order.items) {
        const DrawItem& it = list.items[index];
        stream.add(it.model, it.color, it.accent, it.pattern);
    }
    return base;
}

namespace {

// Which winding faces the eye: meshes wind counter-clockwise outside; the main view is
// left-handed and mirrors that on screen, the light's view does not; a mirroring scale
// mirrors it back.
enum class Winding { Unchanged, View, Light };

// With `lit`, each run is drawn by the lit program for its items (plain or patterned).
void drawRuns(const GpuScene& gpu, const DrawOrder& order, int base, Winding winding,
              const LitPrograms* lit = nullptr) {
    // Null at first, so the first lit run binds its program; later runs switch only when the
    // program differs.
    const ShaderProgram* current = nullptr;
    for (const DrawRun& run : order.runs) {
        if (winding == Winding::View) glFrontFace(run.mirrored ? GL_CCW : GL_CW);
        if (winding == Winding::Light) glFrontFace(run.mirrored ? GL_CW : GL_CCW);
        if (lit) {
            const ShaderProgram* p = run.patterned && lit->patterned ? lit->patterned : lit->plain;
            if (p != current) p->use();
            current = p;
        }
        // A run's first counts from the start of its order: base 10, first 4 and count 3 draw
        // instances 14 to 16.
        gpu.mesh(run.shape, run.detail).drawInstanced(gpu.instances.buffer(), base + run.first, run.count);
    }
    glBindVertexArray(0);
}

}  // namespace

void ShadowPass(GpuScene& gpu, ShaderProgram& depth, const DrawOrder& casters, int base, const SceneLight& light) {
    glBindFramebuffer(GL_FRAMEBUFFER, gpu.shadowFbo);
    glViewport(0, 0, gpu.shadowSize, gpu.shadowSize);
    // Clearing depth obeys the depth mask, so depth writes must be on when this pass starts.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more on steep slopes, so that rounding does not
    // make surfaces shadow themselves.
    glPolygonOffset(1.5f, 3.0f);
    depth.use();
    depth.set("uLightViewProj", light.lightViewProjection);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    drawRuns(gpu, casters, base, Winding::Light);
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SetLighting(ShaderProgram& lit, GpuScene& gpu, const SceneView& view, const SceneLight& light) {
    const Vector3 bg(view.background.r, view.background.g, view.background.b);
    // The same mix as the horizon colour the renderer gives SkyPass; keep both equal so that
    // distant meshes fade into the sky.
    const Vector3 horizon = glm::mix(bg, Vector3(0.92f, 0.90f, 0.86f), 0.45f);
    lit.use();
    lit.set("uViewProj", view.viewProjection);
    // Clip space of the light to shadow-map coordinates (0..1).
    const Matrix4 toMap = glm::scale(glm::translate(Matrix4(1), Vector3(0.5f)), Vector3(0.5f));
    // Scaling applies first, then the shift: -1 becomes 0, 0 becomes 0.5 and 1 stays 1, for depth
    // as well as x and y.
    lit.set("uShadowMatrix", toMap * light.lightViewProjection);
    lit.set("uToLight", -light.direction);
    lit.set("uLightColor", light.color);
    lit.set("uSky", glm::mix(Vector3(0.62f, 0.68f, 0.78f), bg, 0.3f));
    lit.set("uGround", Vector3(0.36f, 0.33f, 0.30f));
    lit.set("uCamPos", view.position);
    lit.set("uFog", horizon);
    // A far plane of 1000 gives fog from 60 to 220, one of 100 from 30 to 100, so fog is complete
    // by the far plane.
    lit.set("uFogStart", std::min(60.0f, view.farClip * 0.3f));
    lit.set("uFogEnd", std::min(220.0f, view.farClip));
    lit.set("uPointPos", light.pointPositions);
    lit.set("uPointColor", light.pointColors);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gpu.shadowTexture);
    // This is the texture unit, not the texture's name; the shadow map must stay bound to unit 0
    // while lit runs draw.
    lit.set("uShadow", 0);
}

void OpaquePass(GpuScene& gpu, const LitPrograms& lit, const DrawOrder& order, int base) {
    // Back faces are culled as the content expects: walls and planes show from their front only.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    drawRuns(gpu, order, base, Winding::View, &lit);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

void SkyPass(GpuScene& gpu, ShaderProgram& sky, const Vector3& top, const Vector3& horizon) {
    glDepthMask(GL_FALSE);
    sky.use();
    sky.set("uTop", top);
    sky.set("uHorizon", horizon);
    glBindVertexArray(gpu.skyVao);
    // Depth testing stays on: at the far plane the sky equals the cleared depth of 1, which passes
    // only because the renderer sets GL_LEQUAL.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void SpritePass(GpuScene& gpu, ShaderProgram& flat, const Matrix4& viewProjection, int base, int count) {
    if (count <= 0) return;
    // Depth writes stay on here, unlike in the other two blended passes, so whatever is drawn
    // later is tested against the sprites too.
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
    glDepthMask(GL_FALSE);
    // Culling is off here, so both sides of a mesh are drawn and the winding needs no setting.
    drawRuns(gpu, order, base, Winding::Unchanged, &lit);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void ParticlePass(GpuScene& gpu, ShaderProgram& particles, const Matrix4& viewProjection, int base, int count) {
    if (count <= 0) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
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
        Matrix4 m = eyeRotation * p.size;
        // Replaces the whole last column, which also brings w back to 1 after the scaling by size.
        // The quad is one unit across, so size 0.2 gives a particle 0.2 wide.
        m[3] = Vector4(p.position, 1);
        stream.addFlat(m, p.color);
    }
    return base;
}

}  // namespace vex

/*
 * Reads and writes materials as scene data, maps points to the viewport for cameras, and registers
 * the mesh, camera and light fields with the type registry. A material is accepted as a bare
 * string or as an object, but is saved as an object. The registrations at the end tie scene data
 * keys to members, so the keys are part of the scene format.
 */
#include "platform/render/Renderables.h"

#include <algorithm>
#include <cmath>

#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"

namespace vex {

// Keys absent from the data leave the values m already has. An unknown key fails the load instead
// of being ignored, and keys read before a failure stay applied.
bool FieldCodec<Material>::load(Material& m, const Data& d, LoadContext& ctx) {
    if (d.isString()) {  // shorthand: just the texture name
        m.mainTexture = d.asString();
        return true;
    }
    if (!d.isObject()) return ctx.fail(std::string("expected a material object or texture name, got ") + d.kindName());
    for (auto& [k, v] : d.asObject()) {
        if (k == "name") {
            if (!FieldCodec<std::string>::load(m.name, v, ctx)) return false;
        } else if (k == "texture" || k == "mainTexture") {
            if (!FieldCodec<std::string>::load(m.mainTexture, v, ctx)) return false;
        } else if (k == "color") {
            if (!FieldCodec<Color>::load(m.color, v, ctx)) return false;
        } else {
            return ctx.fail("unknown material key '" + k + "'");
        }
    }
    return true;
}

Data FieldCodec<Material>::save(const Material& m) {
    return Data(
        Data::Object{{"name", m.name}, {"texture", m.mainTexture}, {"color", FieldCodec<Color>::save(m.color)}});
}

// Grows the list on demand with default materials: with one slot, material(3) makes four. A later
// call that grows it can move the storage, so don't hold the reference across calls.
Material& MeshRenderer::material(size_t slot) {
    if (materials.size() <= slot) materials.resize(slot + 1);
    return materials[slot];
}

Camera* Camera::Main(Engine& engine) {
    for (GameObject* o : engine.FindGameObjectsWithTag("MainCamera"))
        if (auto* c = o->GetComponent<Camera>(); c && c->enabled()) return c;
    return nullptr;
}

// On a 1920 by 1080 screen, the point (480, 270) gives (0.25, 0.75). Both sizes must be nonzero.
Vector2 Camera::ScreenToViewportPoint(const Vector2& screen, float screenWidth, float screenHeight) {
    return Vector2(screen.x / screenWidth, 1.0f - screen.y / screenHeight);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world, float aspect) const {
    // Camera space: +Z forward (the content is left-handed), +Y up.
    const Vector3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    // Stays zero for a perspective point level with the eye, which then maps to the centre (0.5,
    // 0.5) instead of dividing by zero.
    Vector2 ndc(0, 0);
    if (orthographic) {
        const float size = orthographicSize > 0.0f ? orthographicSize : 1.0f;
        ndc = Vector2(local.x / (size * aspect), local.y / size);
    } else if (std::fabs(local.z) > 1e-6f) {
        // Tangent of half the vertical angle: at 60 degrees about 0.577, so a point 10 ahead and
        // 5.77 up lands on the top edge. The clamp keeps the angle off 0 and 180.
        const float t = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
        ndc = Vector2(local.x / (local.z * t * aspect), local.y / (local.z * t));
    }
    return Vector3(ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, local.z);
}

VEX_COMPONENT(MeshRenderer, Component) {
    t.field("mesh", &MeshRenderer::mesh);
    t.field("model", &MeshRenderer::model);
    t.field("fitToBox", &MeshRenderer::fitToBox);
    t.field("node", &MeshRenderer::node);
    t.field("fallback", &MeshRenderer::fallback);
    t.field("materials", &MeshRenderer::materials);
    t.field("castShadows", &MeshRenderer::castShadows);
    t.field("skinned", &MeshRenderer::skinned);
    t.field("useLightProbes", &MeshRenderer::useLightProbes);
    t.field("skinnedMotionVectors", &MeshRenderer::skinnedMotionVectors);
    t.field("updateWhenOffscreen", &MeshRenderer::updateWhenOffscreen);
}

VEX_COMPONENT(Camera, Component) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("orthographic", &Camera::orthographic);
    t.field("orthographicSize", &Camera::orthographicSize);
    t.field("nearClip", &Camera::nearClip);
    t.field("farClip", &Camera::farClip);
    t.field("depth", &Camera::depth);
    t.field("backgroundColor", &Camera::backgroundColor);
}

VEX_COMPONENT(Light, Component) {
    t.field("type", &Light::type);
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("shadows", &Light::shadows);
}

}  // namespace vex

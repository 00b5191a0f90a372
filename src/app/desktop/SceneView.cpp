// Camera and light of a frame; see SceneView.h.
#include "app/desktop/SceneView.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/Engine.h"

namespace vex {

namespace {

// Turns the scene's camera and lights into the plain values a frame is drawn with. MakeSceneView
// comes first, since MakeSceneLight places the shadow volume from the view's position, direction
// and far plane. Where the scene has no camera or directional light, the defaults of SceneView and
// SceneLight stand.
Vector3 rgb3(const Color& c) { return Vector3(c.r, c.g, c.b); }

Camera* viewCamera(Engine& engine) {
    if (Camera* c = Camera::Main(engine)) return c;
    Camera* best = nullptr;
    for (Camera* c : engine.FindObjectsOfType<Camera>())
        if (c->enabled() && (!best || c->depth > best->depth)) best = c;
    return best;
}

}  // namespace

SceneView MakeSceneView(Engine& engine, int width, int height) {
    SceneView v;
    // From the default position (0, 4, -10) this looks straight at the origin.
    Quaternion rotation = math::LookRotation(Vector3(0, -4, 10));
    bool ortho = false;
    float orthoSize = 5;
    if (Camera* cam = viewCamera(engine)) {
        v.hasCamera = true;
        v.position = cam->transform().position();
        rotation = cam->transform().rotation();
        // At 0 or 180 degrees the tangent used below would break the projection and the detail
        // scale.
        v.fieldOfView = std::clamp(cam->fieldOfView, 1.0f, 179.0f);
        v.nearClip = std::max(cam->nearClip, 0.01f);
        // Keeps the depth range from being empty: near 0.3 with far 0.2 gives far 0.4.
        v.farClip = std::max(cam->farClip, v.nearClip + 0.1f);
        ortho = cam->orthographic;
        orthoSize = cam->orthographicSize;
        v.background = cam->backgroundColor;
    }
    v.forward = rotation * Vector3(0, 0, 1);
    // Built without the transform's scale, so a scaled camera object does not distort the view.
    const Matrix4 camWorld = glm::translate(Matrix4(1), v.position) * glm::mat4_cast(rotation);
    // A point 5 ahead of the eye goes from z 5 to -5, the side glm's projections look towards. The
    // flip also mirrors the winding on screen.
    v.view = glm::scale(Matrix4(1), Vector3(1, 1, -1)) * glm::inverse(camWorld);
    const float aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
    v.projection =
        ortho ? glm::ortho(-orthoSize * aspect, orthoSize * aspect, -orthoSize, orthoSize, v.nearClip, v.farClip)
              : glm::perspective(glm::radians(v.fieldOfView), aspect, v.nearClip, v.farClip);
    v.viewProjection = v.projection * v.view;
    const float pixelsHigh = static_cast<float>(std::max(height, 1));
    // Pixels per metre: 1080 high with size 5 gives 108 at every distance; at 60 degrees it is
    // about 935 for something one metre away.
    v.detail = ortho ? DetailScale{pixelsHigh / (2 * std::max(orthoSize, 0.01f)), false}
                     : DetailScale{pixelsHigh * 0.5f / std::tan(glm::radians(v.fieldOfView) * 0.5f), true};
    return v;
}

LightShadows EffectiveShadows(LightShadows wanted, ShadowQuality quality) {
    // Relies on both enums numbering their modes in the same rising order.
    return static_cast<LightShadows>(std::min(static_cast<int>(wanted), static_cast<int>(quality)));
}

SceneLight MakeSceneLight(Engine& engine, const SceneView& view, ShadowQuality quality) {
    SceneLight s;
    Light* sun = nullptr;
    for (Light* l : engine.FindObjectsOfType<Light>()) {
        if (!l->enabled()) continue;
        if (l->type == LightType::Directional) {
            if (!sun) sun = l;
        } else if (static_cast<int>(s.pointPositions.size()) < kMaxPointLights) {
            // Position and colour are added together so that equal indices belong to one light;
            // beyond the limit, lights are dropped in the order found.
            s.pointPositions.push_back(l->transform().position());
            s.pointColors.push_back(rgb3(l->color) * l->intensity);
        }
    }
    // The default direction is about 1.16 long, so it needs normalising too.
    s.direction = glm::normalize(s.direction);
    if (sun) {
        s.direction = glm::normalize(sun->transform().forward());
        s.color = rgb3(sun->color) * sun->intensity;
        s.contentShadows = sun->shadows;
    }
    s.shadows = EffectiveShadows(s.contentShadows, quality);

    // The shadow map covers a square around a point a little ahead of the eye.
    const Vector3 focus = view.position + view.forward * std::min(12.0f, view.farClip * 0.5f);
    // For a nearly vertical light the Y axis would be almost parallel to the view direction and
    // lookAt would degenerate.
    const Vector3 up = std::abs(s.direction.y) > 0.95f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    // The light's eye sits 48 m back and the depth range ends at 96 m, which puts the focus
    // midway.
    const Matrix4 lightView = glm::lookAt(focus - s.direction * (kShadowRadius * 2), focus, up);
    const Matrix4 lightProj =
        glm::ortho(-kShadowRadius, kShadowRadius, -kShadowRadius, kShadowRadius, 0.1f, kShadowRadius * 4);
    s.lightViewProjection = lightProj * lightView;
    return s;
}

}  // namespace vex

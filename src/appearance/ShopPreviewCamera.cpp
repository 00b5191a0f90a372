// The shop's framing of the character; see ShopPreviewCamera.h.
#include "appearance/ShopPreviewCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/content/TypeRegistry.h"
#include "platform/render/Renderables.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace vex {

VEX_COMPONENT(ShopPreviewCamera, Component) {
    t.field("target", &ShopPreviewCamera::target);
    t.field("targetHeight", &ShopPreviewCamera::targetHeight);
    t.field("screenX", &ShopPreviewCamera::screenX);
    t.field("heightShare", &ShopPreviewCamera::heightShare);
    t.field("aspect", &ShopPreviewCamera::aspect);
}

void ShopPreviewCamera::LateUpdate() {
    // Only while the shop shows through this camera.
    if (auto* camera = GetComponent<Camera>(); camera && camera->enabled()) frame();
}

void ShopPreviewCamera::frame() {
    GameObject* character = target.get();
    auto* camera = GetComponent<Camera>();
    if (!character || !camera) return;
    const Vector3 middle = character->transform().position() + Vector3(0, targetHeight * 0.5f, 0);
    const Vector3 toHer = middle - transform().position();
    const float distance = glm::length(toHer);
    if (distance < 0.05f) return;
    // The lens that makes her the wanted share of the picture's height, at the depth
    // she has off to the side, and the turn that puts her at screenX instead of the
    // middle (each depends on the other; a few rounds settle both).
    const float share = std::clamp(heightShare, 0.05f, 1.0f);
    const float halfHeight = targetHeight / share * 0.5f;
    const float across = (std::clamp(screenX, 0.0f, 1.0f) - 0.5f) * 2.0f;
    float fov = camera->fieldOfView, turn = 0.0f;
    for (int round = 0; round < 4; ++round) {
        const float depth = distance * std::cos(glm::radians(turn));
        fov = std::clamp(2.0f * glm::degrees(std::atan(halfHeight / depth)), 10.0f, 60.0f);
        const float halfWidth = std::tan(glm::radians(fov) * 0.5f) * std::max(aspect, 0.1f);
        turn = glm::degrees(std::atan(across * halfWidth));
    }
    camera->fieldOfView = fov;
    transform().setRotation(math::AngleAxis(-turn, Vector3(0, 1, 0)) * math::LookRotation(toHer));
}

}  // namespace vex

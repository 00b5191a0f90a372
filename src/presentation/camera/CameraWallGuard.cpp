// Camera wall-clip protection by ray casts from the pivot.
#include "presentation/camera/CameraWallGuard.h"

#include <algorithm>
#include <cmath>

#include "platform/content/TypeRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"
#include "presentation/HitFeedback.h"

namespace vex {

namespace {
// Characters, ragdolls, trigger and vision volumes and widgets never count as walls.
constexpr unsigned kWallLayers =
    Physics::DefaultRaycastLayers & ~(Physics::LayerBit(5) | Physics::LayerBit(8) | Physics::LayerBit(9) |
                                      Physics::LayerBit(10) | Physics::LayerBit(11));
}  // namespace

// Holds a camera on a line from a pivot to its authored place, swinging or shortening that line
// when something solid is in the way. Start records the authored local pose, and LateUpdate
// rebuilds the full line from it, so last frame's correction never feeds into the next. LateUpdate
// then tries several angles through reachAt, turns swing_ towards the chosen one, casts again
// along the line really used, and sets current_, the distance held. The body is hidden or shown
// from that distance, and the aim is corrected last, once the camera has its final position.
void CameraWallGuard::Start() {
    // Scenes that name neither use the rig's usual parts.
    if (!pivot)
        if (Transform* p = transform().Find("GameObjectPivot")) pivot = &p->gameObject();
    if (!pivot) pivot = &gameObject();
    if (!cameraObject)
        gameObject().ForEachDescendant([&](GameObject& o) {
            // The walk has no early exit, so the test for an unset cameraObject is what keeps the
            // first match.
            if (!cameraObject && o.name() == "MainCamera") cameraObject = &o;
        });
    if (cameraObject) {
        // Must be read before LateUpdate first moves the camera, or a displaced pose would become
        // the authored one.
        restLocal_ = cameraObject->transform().localPosition();
        restLocalRotation_ = cameraObject->transform().localRotation();
        haveRest_ = true;
    }
}

float CameraWallGuard::obstacleDistance(const Vector3& origin, const Vector3& dir, float length) const {
    // Trigger volumes are not walls; step past the player's colliders and look again.
    float travelled = 0.0f;
    // Example with length 3: an ignored collider at 0.2 moves the start to 0.21, and a wall 1.0
    // further on returns 1.21. The 0.01 step keeps the next ray from meeting the same surface, and
    // the cap of 16 ends the loop in a crowd of ignored colliders, which then counts as clear.
    for (int i = 0; i < 16 && travelled < length; ++i) {
        RaycastHit hit;
        if (!Physics::Raycast(engine(), origin + dir * travelled, dir, length - travelled, hit, kWallLayers,
                              QueryTriggerInteraction::Ignore))
            break;
        bool ignore = false;
        // Parents are checked too, so a collider on an untagged child of a tagged object is
        // ignored as well. An empty tag ignores nothing.
        if (!dontClipTag.empty())
            for (Transform* t = hit.gameObject ? &hit.gameObject->transform() : nullptr; t && !ignore; t = t->parent())
                ignore = t->gameObject().CompareTag(dontClipTag);
        if (!ignore) return travelled + hit.distance;
        travelled += hit.distance + 0.01f;
    }
    return length;
}

float CameraWallGuard::reachAt(const Vector3& origin, const Vector3& dir, const Vector3& axis, float degrees,
                               float full) const {
    const Vector3 d = glm::angleAxis(glm::radians(degrees), axis) * dir;
    const float obstacle = obstacleDistance(origin, d, full);
    // A clear line keeps its full length without the margin. With full 3 and margin 0.1, an
    // obstacle at 2 leaves 1.9.
    return obstacle >= full ? full : std::max(0.0f, obstacle - wallMargin);
}

void CameraWallGuard::hideBody(bool hide) {
    if (!hide) {
        for (Ref<Component>& r : hidden_)
            if (Component* c = r.get()) c->setEnabled(true);
        hidden_.clear();
        return;
    }
    // LateUpdate calls this each frame; a filled list means the body is already hidden and saves
    // the search.
    if (!hidden_.empty()) return;
    GameObject* her = engine().Find("Player");
    if (!her) return;
    her->ForEachDescendant([&](GameObject& o) {
        // Renderers that were already off are not recorded, so showing the body again does not
        // switch them on.
        for (auto* r : o.GetComponents<MeshRenderer>())
            if (r->enabled()) {
                r->setEnabled(false);
                hidden_.emplace_back(r);
            }
    });
}

// LateUpdate is what normally shows the body again, so a guard disabled while close would
// otherwise leave it invisible.
void CameraWallGuard::OnDisable() { hideBody(false); }

void CameraWallGuard::LateUpdate() {
    if (!pivot || !cameraObject) return;
    // Covers a cameraObject assigned after Start had run without one.
    if (!haveRest_) Start();
    Transform& cam = cameraObject->transform();
    const Vector3 origin = pivot->transform().position();
    const Vector3 rest = cam.parent() ? cam.parent()->TransformPoint(restLocal_) : restLocal_;
    const Vector3 span = rest - origin;
    const float full = glm::length(span);
    if (full < 1e-5f) return;
    const Vector3 dir = span / full;
    // Turning about this axis by a positive angle lifts the camera.
    Vector3 axis = glm::cross(dir, Vector3(0, 1, 0));
    // A vertical line has no usable cross product with the up axis, so the pivot's right axis
    // stands in.
    axis = glm::length(axis) > 1e-4f ? glm::normalize(axis) : pivot->transform().right();

    // The authored line when it leaves room enough, else the nearest way round above
    // (or, in a low tube, below) that does, else the line with the most room.
    const float need = std::min(minDistance, full);
    float chosen = 0.0f, bestReach = -1.0f, bestSwing = 0.0f;
    bool found = false;
    // The order is the preference: authored line, rises, then drops, and the first with enough
    // room wins. If 1.5 is needed and 0, 12 and 24 degrees reach 0.9, 1.2 and 1.7, 24 is taken and
    // nothing further is cast.
    for (float s : {0.0f, 12.0f, 24.0f, 36.0f, 48.0f, 60.0f, -12.0f, -24.0f}) {
        if (s > maxRise || -s > maxDrop) continue;
        const Vector3 d = glm::angleAxis(glm::radians(s), axis) * dir;
        // A y of 0.985 is about 80 degrees of elevation.
        if (d.y > 0.985f) continue;  // never straight above her
        const float r = reachAt(origin, dir, axis, s, full);
        if (r >= need) {
            chosen = s;
            found = true;
            break;
        }
        if (r > bestReach) {
            bestReach = r;
            bestSwing = s;
        }
    }
    if (!found) chosen = bestSwing;
    // At 160 degrees per second and 60 frames a second this is about 2.7 degrees a frame, so a
    // swing to 24 degrees takes 9 frames.
    const float step = swingRate * time().deltaTime;
    swing_ += std::clamp(chosen - swing_, -step, step);
    const Vector3 line = glm::angleAxis(glm::radians(swing_), axis) * dir;

    // Cast again because swing_ may still be between two candidates, on a line not tested above.
    const float obstacle = obstacleDistance(origin, line, full);
    clipping_ = obstacle < full;
    // The inner min keeps the lower bound from exceeding `full`, which std::clamp requires.
    const float target = clipping_ ? std::clamp(obstacle - wallMargin, std::min(closestDistance, full), full) : full;
    if (target <= current_ || current_ <= 0.0f) {
        current_ = target;  // pulled in at once: never show the inside of a wall
    } else {
        // With full 3 and returnTime 0.4 the camera backs out at 7.5 units per second.
        const float rate = returnTime > 0.0f ? full / returnTime : 1e9f;
        current_ = std::min(target, current_ + rate * time().deltaTime);
    }
    Vector3 at = origin + line * current_;
    const Quaternion parentRotation = cam.parent() ? cam.parent()->rotation() : math::Identity();
    // Shake is added to the position and not to current_, so it does not affect the fade or the
    // next frame's distance.
    if (HitFeedback* hits = HitFeedback::Of(engine())) at += parentRotation * hits->shakeOffset();
    cam.setPosition(at);
    hideBody(current_ < fadeDistance);

    if (!keepAim) return;
    if (current_ >= full - 1e-4f && std::fabs(swing_) < 1e-3f) {
        cam.setLocalRotation(restLocalRotation_);
        return;
    }
    // The point on the full-distance line of sight nearest to the pivot.
    const Vector3 restForward = parentRotation * restLocalRotation_ * Vector3(0, 0, 1);
    // Projects the pivot onto the authored line of sight. With the pivot at the origin, rest at
    // (0, 1, -3) and a view along +z, the dot product is 3 and the aim point (0, 1, 0).
    const Vector3 aim = rest + restForward * glm::dot(origin - rest, restForward);
    const Vector3 look = aim - cam.position();
    if (glm::length(look) > 1e-4f) cam.setRotation(math::LookRotation(look, Vector3(0, 1, 0)));
}

VEX_COMPONENT(CameraWallGuard, Component) {
    t.field("pivot", &CameraWallGuard::pivot);
    t.field("cameraObject", &CameraWallGuard::cameraObject);
    t.field("wallMargin", &CameraWallGuard::wallMargin);
    t.field("closestDistance", &CameraWallGuard::closestDistance);
    t.field("returnTime", &CameraWallGuard::returnTime);
    t.field("dontClipTag", &CameraWallGuard::dontClipTag);
    t.field("keepAim", &CameraWallGuard::keepAim);
    t.field("minDistance", &CameraWallGuard::minDistance);
    // The angles tried are fixed, so a maxRise of 30 leaves 0, 12 and 24, while values above 60,
    // or a maxDrop above 24, add none.
    t.field("maxRise", &CameraWallGuard::maxRise);
    t.field("maxDrop", &CameraWallGuard::maxDrop);
    t.field("swingRate", &CameraWallGuard::swingRate);
    t.field("fadeDistance", &CameraWallGuard::fadeDistance);
}

}  // namespace vex

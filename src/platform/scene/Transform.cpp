/*
 * Keeps only the local pose and works out world values on demand by recursing up the parent chain,
 * so moving a parent needs no update of its children. World setters convert their argument into
 * the parent's space, store it and call touch, which is how systems comparing stamps notice the
 * change. Reparenting keeps the child lists, the root list and the active state in step with the
 * parent pointer.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/GameObject.h"

namespace vex {

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

// Normalizing at each level keeps rounding errors from building up along a deep chain.
Quaternion Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

// Multiplies axis by axis and ignores rotation, so it cannot express the shear that a rotated
// child gets under an unevenly scaled parent.
Vector3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::setPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    touch();
}

void Transform::setRotation(const Quaternion& q) {
    // World rotation is parent * local, so the local one is inverse(parent) * world.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    touch();
}

Matrix4 Transform::localToWorldMatrix() const {
    // Read from right to left: scale, then rotate, then move. Unrotated, with scale 2 and position
    // (5, 0, 0), the point (1, 0, 0) lands at (7, 0, 0).
    Matrix4 local = glm::translate(Matrix4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                    glm::scale(Matrix4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

// Needs an invertible matrix, so no scale on the chain may be zero on any axis.
Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::TransformPoint(const Vector3& local) const {
    // The w of 1 makes the translation count; directions use the rotation alone.
    return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(worldToLocalMatrix() * Vector4(world, 1.0f));
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    // A local delta is turned but not scaled, so its length is a distance in world units.
    setPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(const Vector3& eulerDeg, bool worldSpace) {
    const Quaternion r = math::Euler(eulerDeg);
    // Multiplying on the left turns about the world axes, on the right about the object's own.
    if (worldSpace)
        setRotation(r * rotation());
    else
        setLocalRotation(localRotation_ * r);
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float deg) {
    const Quaternion r = math::AngleAxis(deg, axis);
    // Turns the offset from the point and adds it back, which keeps the distance; the same turn is
    // then applied to the object's facing.
    setPosition(point + r * (position() - point));
    setRotation(r * rotation());
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    const Vector3 dir = worldTarget - position();
    // A target at the object's own position gives no direction, so the rotation stays.
    if (glm::length(dir) < 1e-6f) return;
    setRotation(math::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    for (Transform* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // The world pose and active state must be read before unlinking, because they depend on the
    // old parent.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    const bool wasActive = owner_.activeInHierarchy();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        owner_.detachRoot();
    }
    parent_ = newParent;
    GameObject::ActivationChanged();
    if (parent_)
        parent_->children_.push_back(this);
    else
        owner_.attachRoot();
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        // Divides out the new parent's scale: a world scale of 6 under a parent of 2 becomes 3.
        // Where the parent's axis is zero, the world value is stored as it is.
        const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
        localScale_ =
            Vector3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                    ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
    }
    // Needed even when the local pose is kept, since a new parent changes the world pose and
    // scale.
    touch();
    scaleStamp_ = stamp_;
    ++hierarchyVersion_;
    // Comes last, when parent, lists and pose are all final, and passes the earlier state for
    // comparison.
    owner_.hierarchyActiveChanged(wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    const auto& sib = parent_ ? parent_->children_ : owner_.rootSiblings();
    auto it = std::find(sib.begin(), sib.end(), this);
    return it == sib.end() ? 0 : static_cast<int>(it - sib.begin());
}

// Has no effect on roots. The index is clamped after removal: among 4 children, 9 becomes 3, the
// last place.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::FindChild(const std::string& name) const {
    for (Transform* c : children_)
        if (c->owner_.name() == name) return c;
    return nullptr;
}

Transform* Transform::Find(const std::string& pathOrName) const {
    // A path starts at the direct children and follows the first match at each step, without going
    // back to try a sibling of the same name.
    if (pathOrName.find('/') != std::string::npos) {
        const Transform* t = this;
        size_t start = 0;
        while (t && start <= pathOrName.size()) {
            size_t end = pathOrName.find('/', start);
            const std::string part =
                pathOrName.substr(start, end == std::string::npos ? std::string::npos : end - start);
            t = t->FindChild(part);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return const_cast<Transform*>(t);
    }
    for (Transform* c : children_) {
        if (c->owner_.name() == pathOrName) return c;
        if (Transform* d = c->Find(pathOrName)) return d;
    }
    return nullptr;
}

// A transform counts as a child of itself; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::Ancestor(int levels) const {
    const Transform* t = this;
    for (int i = 0; i < levels && t; ++i) t = t->parent_;
    return const_cast<Transform*>(t);
}

}  // namespace vex

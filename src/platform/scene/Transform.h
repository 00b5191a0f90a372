// Position, rotation and scale of a game object within its parent, and the
// ordered list of its children.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/Math.h"

namespace vex {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }

    /* LOCAL POSE */
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
    void setLocalPosition(const Vector3& p) {
        localPosition_ = p;
        touch();
    }
    void setLocalRotation(const Quaternion& q) {
        localRotation_ = glm::normalize(q);
        touch();
    }
    void setLocalEulerAngles(const Vector3& deg) {
        localRotation_ = math::Euler(deg);
        touch();
    }
    void setLocalScale(const Vector3& s) {
        localScale_ = s;
        touch();
        scaleStamp_ = stamp_;
    }

    /* WORLD POSE */
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return math::EulerAngles(rotation()); }
    Vector3 lossyScale() const;
    void setPosition(const Vector3& p);
    void setRotation(const Quaternion& q);
    void setEulerAngles(const Vector3& deg) { setRotation(math::Euler(deg)); }
    Matrix4 localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }

    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(const Vector3& world) const { return glm::inverse(rotation()) * world; }

    void Translate(const Vector3& delta, bool worldSpace = false);
    // Rotates by Euler degrees about the local axes (or world axes).
    void Rotate(const Vector3& eulerDeg, bool worldSpace = false);
    void RotateAround(const Vector3& point, const Vector3& axis, float deg);
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3(0, 1, 0));

    /* HIERARCHY */
    Transform* parent() const { return parent_; }
    // Reparents; keeps the world pose unless worldPositionStays is false, in
    // which case the local pose is kept. nullptr makes the object a root.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;  // nullptr when out of range
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    Transform* root();
    // First descendant (depth-first, parents first) with this name, inactive
    // ones included; "a/b" walks child names.
    Transform* Find(const std::string& pathOrName) const;
    // Direct child with this name.
    Transform* FindChild(const std::string& name) const;
    bool IsChildOf(const Transform* ancestor) const;
    // Ancestor `levels` above (1 = parent); nullptr when the chain is shorter.
    Transform* Ancestor(int levels) const;

    /* CHANGE STAMPS (for systems that mirror poses, such as physics) */
    // Taken from one clock that only grows: the last change of this local
    // pose, parent or object's layer, and of this local scale or parent. A
    // world pose is unchanged while the stamps of its transform and ancestors are.
    uint64_t stamp() const { return stamp_; }
    uint64_t scaleStamp() const { return scaleStamp_; }
    // Bumped by every reparenting anywhere (for caches of what an ancestor holds).
    static uint64_t hierarchyVersion() { return hierarchyVersion_; }

private:
    friend class GameObject;
    friend class Engine;
    void touch() { stamp_ = ++clock_; }
    inline static uint64_t clock_ = 0;
    inline static uint64_t hierarchyVersion_ = 0;
    uint64_t stamp_ = ++clock_;
    uint64_t scaleStamp_ = stamp_;
    GameObject& owner_;
    Vector3 localPosition_{0};
    Quaternion localRotation_ = math::Identity();
    Vector3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace vex

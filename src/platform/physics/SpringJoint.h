// A spring between this object's Rigidbody and a connected body (or a fixed
// point in the world when none): once the anchors are farther apart than
// maxDistance it pulls them together with `spring` (per metre of stretch),
// damped by `damper`. Used to drag bodies by a hand.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace vex {

class Rigidbody;

class SpringJoint : public Component {
public:
    ~SpringJoint() override;
    Ref<Rigidbody> connectedBody;
    float spring = 10.0f;
    float damper = 0.2f;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    // Whether the two connected bodies still collide with each other.
    bool enableCollision = false;
    // Attachment points in the local space of this body and of the connected one
    // (of the world, with no connected body).
    Vector3 anchor{0.0f};
    Vector3 connectedAnchor{0.0f};

    // The Rigidbody on this object the spring acts on (none: the joint does nothing).
    Rigidbody* body() const;
    // Current distance between the two anchors.
    float currentDistance() const;
    Vector3 worldAnchor() const;
    Vector3 worldConnectedAnchor() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace vex

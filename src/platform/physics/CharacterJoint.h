// A ball joint with a swing cone and twist limits between this object's
// Rigidbody and a connected body: the limbs of a ragdoll. The pivot is this
// object's origin (plus `anchor`).
#pragma once

#include "platform/content/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace vex {

class Rigidbody;
struct JointProxy;

struct SoftJointLimitSpring {
    float spring = 0.0f;
    float damper = 0.0f;
};
// In scene files: {"spring": 0, "damper": 0}.
template <>
struct FieldCodec<SoftJointLimitSpring> {
    static std::string kind() { return "limitSpring"; }
    static bool load(SoftJointLimitSpring& s, const Data& d, LoadContext& ctx);
    static Data save(const SoftJointLimitSpring& s);
    static void copy(const SoftJointLimitSpring& s, SoftJointLimitSpring& d, const Remap&) { d = s; }
};

class CharacterJoint : public Component {
public:
    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0.0f};
    // Limits in degrees.
    float lowTwistLimit = -20.0f;
    float highTwistLimit = 70.0f;
    float swing1Limit = 40.0f;
    float swing2Limit = 40.0f;
    // Softness of the swing limit: zero spring means a hard limit.
    SoftJointLimitSpring swingLimitSpring;
    bool enablePreprocessing = true;
    bool enableCollision = false;

    Rigidbody* body() const;

    void OnEnable() override;
    void OnDisable() override;
    ~CharacterJoint() override;

private:
    friend class PhysicsWorld;
    JointProxy* proxy_ = nullptr;  // the world's constraint for this joint, while registered
};

}  // namespace vex

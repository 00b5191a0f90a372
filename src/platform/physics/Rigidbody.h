// A simulated body: the object it sits on (with the colliders on it and its
// descendants) moves under forces, gravity and contacts. The fields are read
// at every fixed step, so changing them takes effect at the next one.
#pragma once

#include "platform/content/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace vex {

struct BodyProxy;
class PhysicsWorld;

// Bits of Rigidbody::constraints (the values the game's scenes use).
namespace RigidbodyConstraints {
constexpr int None = 0;
constexpr int FreezePositionX = 2;
constexpr int FreezePositionY = 4;
constexpr int FreezePositionZ = 8;
constexpr int FreezeRotationX = 16;
constexpr int FreezeRotationY = 32;
constexpr int FreezeRotationZ = 64;
constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

enum class ForceMode {
    Force,           // newtons, over the step (depends on mass)
    Acceleration,    // over the step, ignoring mass
    Impulse,         // at once (depends on mass)
    VelocityChange,  // at once, ignoring mass
};
template <>
struct EnumNames<ForceMode> {
    static std::vector<std::string> names() { return {"Force", "Acceleration", "Impulse", "VelocityChange"}; }
};

enum class RigidbodyInterpolation { None, Interpolate };
template <>
struct EnumNames<RigidbodyInterpolation> {
    static std::vector<std::string> names() { return {"None", "Interpolate"}; }
};

class Rigidbody : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;  // linear velocity loses drag x dt of itself per second
    float angularDrag = 0.05f;
    bool useGravity = true;
    // Moved only by its transform (and pushing dynamic bodies), never by forces.
    bool isKinematic = false;
    int constraints = RigidbodyConstraints::None;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;

    void setConstraints(int c) { constraints = c; }
    bool freezeRotation() const {
        return (constraints & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
    }
    void setFreezeRotation(bool f);

    Vector3 velocity() const;
    void setVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // radians per second, world axes
    void setAngularVelocity(const Vector3& w);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // A force applied at a world point (pushes and turns).
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    // Moves a kinematic body (or teleports a dynamic one) at the next step.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);
    void WakeUp();
    // Registered with the physics world (enabled and active).
    bool inWorld() const { return proxy_ != nullptr; }
    bool IsSleeping() const;

    // Pose to draw this frame: between the last two fixed steps when
    // interpolating, else the transform's pose.
    Vector3 renderPosition() const;
    Quaternion renderRotation() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    BodyProxy* proxy_ = nullptr;
};

}  // namespace vex

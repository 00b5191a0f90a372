// Vectors and rotations in the engine's conventions: Y is up, +Z is forward,
// +X is right (left-handed, as the game's content was authored). Euler angles
// are degrees applied Z, then X, then Y.
#pragma once

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace vex {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace math {
constexpr float kPi = 3.14159265358979f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline Quaternion Identity() { return Quaternion(1, 0, 0, 0); }
Quaternion Euler(float xDeg, float yDeg, float zDeg);
inline Quaternion Euler(const Vector3& deg) { return Euler(deg.x, deg.y, deg.z); }
Vector3 EulerAngles(const Quaternion& q);  // degrees in [0, 360)
Quaternion AngleAxis(float deg, const Vector3& axis);
// Rotation whose forward (+Z) points along `forward` with `up` as near to up as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
float Distance(const Vector3& a, const Vector3& b);
float Angle(const Vector3& from, const Vector3& to);  // degrees
Vector3 Normalized(const Vector3& v);                 // zero stays zero
float Clamp(float v, float lo, float hi);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
}  // namespace math

}  // namespace vex

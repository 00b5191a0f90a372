/*
 * Converts between Euler angles, axes, directions and quaternions, and guards the inputs where the
 * plain formulas break down. Euler and EulerAngles share one rotation order and must change
 * together. Normalized turns very short vectors into zero, which LookRotation relies on to detect
 * a missing direction.
 */
#include "platform/scene/Math.h"

#include <algorithm>
#include <cmath>

namespace vex::math {

Quaternion Euler(float xDeg, float yDeg, float zDeg) {
    const Quaternion qx = glm::angleAxis(xDeg * kDeg2Rad, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(yDeg * kDeg2Rad, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(zDeg * kDeg2Rad, Vector3(0, 0, 1));
    // The rightmost factor acts first, which gives Z, then X, then Y.
    return qy * qx * qz;
}

Vector3 EulerAngles(const Quaternion& q) {
    // Inverse of Euler(): rotation = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    if (std::fabs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Near 90 degrees of pitch, Y and Z turn about the same axis and can't be told apart, so Y
        // takes the whole turn: Euler(90, 30, 10) reads back as (90, 20, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float deg) {
        float d = std::fmod(deg, 360.0f);
        if (d < 0) d += 360.0f;
        // A tiny negative angle plus 360 can round to 360 itself; this keeps the result below 360.
        if (d >= 359.9999f) d = 0.0f;
        return d;
    };
    return Vector3(wrap(x * kRad2Deg), wrap(y * kRad2Deg), wrap(z * kRad2Deg));
}

Quaternion AngleAxis(float deg, const Vector3& axis) { return glm::angleAxis(deg * kDeg2Rad, Normalized(axis)); }

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Normalized(forward);
    if (glm::length(f) < 1e-6f) return Identity();
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(1, 0, 0), f);  // forward parallel to up
    r = glm::normalize(r);
    const Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }

float Angle(const Vector3& from, const Vector3& to) {
    const float d = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (d < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    return std::acos(std::clamp(glm::dot(from, to) / d, -1.0f, 1.0f)) * kRad2Deg;
}

Vector3 Normalized(const Vector3& v) {
    const float l = glm::length(v);
    return l > 1e-5f ? v / l : Vector3(0);
}

float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp(t, 0.0f, 1.0f); }

}  // namespace vex::math

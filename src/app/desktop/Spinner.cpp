// The loading spinner; see Spinner.h.
#include "app/desktop/Spinner.h"

#include <algorithm>
#include <cmath>

namespace vex {

float SpinnerAngle(const Quaternion& q) {
    const Vector3 axis(q.x, q.y, q.z);
    float angle = 2.0f * std::atan2(glm::length(axis), std::fabs(q.w));
    // The sign of the turn: by the axis component that dominates, with q and -q alike.
    const float s = (std::fabs(q.x) >= std::fabs(q.y) && std::fabs(q.x) >= std::fabs(q.z))
                        ? q.x
                        : (std::fabs(q.y) >= std::fabs(q.z) ? q.y : q.z);
    if ((s < 0) != (q.w < 0)) angle = -angle;
    return angle;
}

void DrawSpinner(ImDrawList* list, ImVec2 p0, ImVec2 p1, ImU32 colour, float angle) {
    constexpr int kDots = 12;
    constexpr float kTwoPi = 6.28318530718f;
    const ImVec2 c((p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f);
    const float size = std::min(p1.x - p0.x, p1.y - p0.y);
    const float ring = size * 0.36f, dot = size * 0.075f;
    const float alpha = static_cast<float>((colour >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f;
    // The game turns the icon backwards (a negative angle), which reads as clockwise here.
    const float head = -angle;
    for (int i = 0; i < kDots; ++i) {
        const float a = head - kTwoPi * static_cast<float>(i) / kDots;  // trailing dots fade
        const float fade = 1.0f - static_cast<float>(i) / kDots;
        const ImVec2 p(c.x + std::sin(a) * ring, c.y - std::cos(a) * ring);
        const ImU32 col =
            (colour & ~IM_COL32_A_MASK) |
            (static_cast<ImU32>(std::clamp(alpha * (0.15f + 0.85f * fade), 0.0f, 1.0f) * 255.0f) << IM_COL32_A_SHIFT);
        list->AddCircleFilled(p, dot * (0.6f + 0.4f * fade), col, 12);
    }
}

}  // namespace vex

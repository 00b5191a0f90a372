// The loading spinner: how the window draws an image whose sprite is
// "loading_icon". The game turns that icon about one of its axes; the window
// shows the turn as a ring of dots whose bright head goes round with it.
#pragma once

#include <imgui.h>

#include "platform/scene/Math.h"

namespace vex {

inline constexpr const char* kSpinnerSprite = "loading_icon";

// Angle in radians that the object has turned from its rest pose (signed by its turning axis).
float SpinnerAngle(const Quaternion& localRotation);
// A ring of twelve dots in the rectangle, the brightest at `angle` (clockwise from the top on screen).
void DrawSpinner(ImDrawList* list, ImVec2 p0, ImVec2 p1, ImU32 colour, float angle);

}  // namespace vex

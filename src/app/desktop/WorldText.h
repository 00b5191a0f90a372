// Texts in the world (TextMesh: the "!" over an alarmed soldier, floating
// numbers), drawn over the scene at their object's projected position and
// scaled with distance; under the widgets.
#pragma once

#include "platform/scene/Math.h"

struct ImDrawList;
struct ImFont;

namespace vex {

class Engine;

void DrawWorldTexts(Engine& engine, const Matrix4& viewProjection, ImDrawList* list, ImFont* font, float width,
                    float height);

}  // namespace vex

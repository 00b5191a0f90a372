// 3D text: a text drawn in the world at its object's transform (floating
// numbers, signs), as plain data for the renderer.
#pragma once

#include <string>

#include "platform/content/TextAnchor.h"
#include "platform/render/Renderables.h"

namespace vex {

class TextMesh : public Component {
public:
    std::string text;
    Color color{1, 1, 1, 1};
    float characterSize = 1.0f;  // world units per line at fontSize 10
    int fontSize = 10;
    TextAnchor anchor = TextAnchor::MiddleCenter;
};

}  // namespace vex

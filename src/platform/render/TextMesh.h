// 3D text: a text drawn in the world at its object's transform (floating
// numbers, signs), as plain data for the renderer.
#pragma once

#include <string>

#include "platform/render/Renderables.h"

namespace vex {

enum class TextMeshAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
template <>
struct EnumNames<TextMeshAnchor> {
    static std::vector<std::string> names() {
        return {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
    }
};

class TextMesh : public Component {
public:
    std::string text;
    Color color{1, 1, 1, 1};
    float characterSize = 1.0f;  // world units per line at fontSize 10
    int fontSize = 10;
    TextMeshAnchor anchor = TextMeshAnchor::MiddleCenter;
};

}  // namespace vex

// Where a text sits in its box: the anchor of on-screen texts (`Text`) and of
// texts drawn in the world (`TextMesh`), written by name in content files.
#pragma once

#include <string>
#include <vector>

#include "platform/content/FieldCodec.h"

namespace vex {

enum class TextAnchor {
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
struct EnumNames<TextAnchor> {
    static std::vector<std::string> names() {
        return {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
    }
};

}  // namespace vex

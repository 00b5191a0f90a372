// A flat picture in the world (icons above characters, signs): a sprite by
// name with a tint, drawn facing its object's forward axis; the component's
// enabled flag shows or hides it.
#pragma once

#include <string>

#include "platform/render/Renderables.h"

namespace vex {

class SpriteRenderer : public Component {
public:
    std::string sprite;  // sprite or texture name; the front end maps it to a colour or picture
    Color color{1, 1, 1, 1};
    Vector2 size{1, 1};  // world units before the transform's scale
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;
};

}  // namespace vex

// The shop's view of the character: on the camera the shop moves (`Catalog.myCamera`).
// While that camera is on, it keeps the character framed beside the shop panel:
// turned so her middle sits at `screenX` across the picture, with a lens that
// makes her `heightShare` of the picture high wherever she stands.
//
// Scene data: {"type": "ShopPreviewCamera", "fields": {"target": "Player"}}
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace vex {

class GameObject;

class ShopPreviewCamera : public Component {
public:
    Ref<GameObject> target;     // the character (her feet: the object's position)
    float targetHeight = 1.7f;  // metres framed from her feet up
    float screenX = 0.09f;      // where her middle sits across the picture (0 left, 1 right)
    float heightShare = 0.7f;   // how much of the picture's height she fills
    float aspect = 16.0f / 9.0f;

    void LateUpdate() override;
    // Points the camera and sets its lens for the character's current place.
    void frame();
};

}  // namespace vex

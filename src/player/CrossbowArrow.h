// A fired crossbow bolt: the first NPC it touches dies and the bolt stops in
// the body (and stays there); any other solid thing it touches destroys it.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace vex {

class Collider;

class CrossbowArrow : public Component {
public:
    Ref<GameObject> latestSplatter;
    bool blocked = false;     // the bolt has already hit an NPC
    float myForce = 1500.0f;  // the push given to the body it hits

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace vex

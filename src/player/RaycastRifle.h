// The rifle's aiming point (in the first-person view): every frame a ray of
// at most 250 units marks the NPC under the crosshair and colours the
// crosshair with the "gotcha" or the "normal" colour (in the player's
// palette), showing its "TargetRing" child while a target is under it.
#pragma once

#include "platform/physics/Physics.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace vex {

class Image;

class RaycastRifle : public Component {
public:
    static constexpr float kRange = 250.0f;
    static constexpr const char* kTargetRing = "TargetRing";  // the crosshair's child shown over a target

    Ref<GameObject> crossHair;  // its images take the colour
    Ref<Image> gotcha;          // colour with a target
    Ref<Image> normal;          // colour without one
    RaycastHit hit;
    Ref<GameObject> npcToKill;

    void Update() override;
    // One aim, as the frame does it.
    void aim();
};

}  // namespace vex

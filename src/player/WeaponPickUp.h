// On a trigger volume around a weapon lying in the world: the player walking
// into it picks the weapon up (onto her back). A weapon that was just dropped
// at her feet waits until she has stepped away, so dropping does not pick it
// straight up again. The interaction prompts offer the same with a double tap.
#pragma once

#include "platform/scene/Component.h"

namespace vex {

class WeaponPickUp : public Component {
public:
    float armDelay = 0.0f;  // seconds after the scene starts before it reacts

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    // The weapon is carried: the volume goes quiet / it lies in the world again.
    static void SetArmed(GameObject& weapon, bool armed);

private:
    double armedAt_ = 0.0;
};

}  // namespace vex

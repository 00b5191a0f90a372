// The kill button's cool-down (on "CoolDownKill"): after a melee blow the
// radial image fills again over a period set by the cool-down skill, and no
// blow is possible until it is full.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace vex {

class Image;

class CooldownKill : public Component {
public:
    bool isCoolDownKillRunning = true;
    Ref<Image> coolDownKill;  // found at start on "CoolDownKill"
    float waitTime = 4.0f;    // base seconds

    void Start() override;
    void Update() override;
    void setResetCoolDownmage();

    // Seconds from empty to full: waitTime x 7 x 40 / (stat x 10 + 40).
    static float Period(float waitTime, int coolDownStat);
};

}  // namespace vex

// The kill button's radial cool-down.
#include "player/CooldownKill.h"

#include "common/AllStaticMemberVariable.h"
#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

namespace vex {

VEX_COMPONENT(CooldownKill, Component) {
    t.field("isCoolDownKillRunning", &CooldownKill::isCoolDownKillRunning);
    t.field("waitTime", &CooldownKill::waitTime);
    t.method("setResetCoolDownmage", &CooldownKill::setResetCoolDownmage);
}

// A higher stat shortens the wait: with waitTime 4, stat 0 gives 4 x 280 / 40 = 28 seconds and
// stat 4 gives 4 x 280 / 80 = 14.
float CooldownKill::Period(float waitTime, int coolDownStat) {
    return waitTime * 7.0f * 40.0f / (static_cast<float>(coolDownStat) * 10.0f + 40.0f);
}

void CooldownKill::Start() { coolDownKill = FindComponent<Image>(engine(), "CoolDownKill"); }

void CooldownKill::Update() {
    if (!isCoolDownKillRunning) return;
    Image* image = coolDownKill.get();
    if (!image) return;
    // Worked out afresh every frame, so a changed stat alters the speed of a refill already under
    // way.
    const float period = Period(waitTime, AllStaticMemberVariable::mercenaries_stats_new_cooldown);
    image->setFillAmount(image->fillAmount + time().deltaTime / period);
    if (image->fillAmount >= 1.0f) isCoolDownKillRunning = false;
}

// Only empties the image. Update refills it while isCoolDownKillRunning is set, so starting a new
// cool-down needs that flag too.
void CooldownKill::setResetCoolDownmage() {
    if (Image* image = coolDownKill.get()) image->fillAmount = 0.0f;
}

}  // namespace vex

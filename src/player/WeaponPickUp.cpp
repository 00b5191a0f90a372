#include "player/WeaponPickUp.h"

#include <algorithm>

#include "platform/content/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"
#include "player/ThirdPersonCharacter.h"
#include "player/UIOptions.h"
#include "player/WeaponCarryManager.h"

namespace vex {

namespace {
// A dropped weapon lies at her feet: it waits until she has had time to step away.
constexpr double kDropArmDelay = 1.5;
}  // namespace

VEX_COMPONENT(WeaponPickUp, Component) { t.field("armDelay", &WeaponPickUp::armDelay); }

// A weapon placed in the scene reacts after `armDelay`; a dropped one keeps the later time SetArmed gave it.
void WeaponPickUp::Start() { armedAt_ = std::max(armedAt_, time().time + armDelay); }

void WeaponPickUp::OnTriggerEnter(Collider& other) {
    if (other.gameObject().name() != "Player" || time().time < armedAt_) return;
    // While an aiming or first-person view is up (or coming up) she takes nothing in passing:
    // taking a weapon recomputes her hands and would leave the view without its panel.
    if (auto* me = other.gameObject().GetComponent<ThirdPersonCharacter>(); me && me->m_CrossbowAim) return;
    if (auto* options = FindComponent<UIOptions>(engine(), "OptionsWithScript"); options && options->aimingViewUp())
        return;
    Transform* weapon = transform().parent();
    if (!weapon) return;
    if (auto* carry = FindComponent<WeaponCarryManager>(engine(), "WeaponCarryManager"))
        carry->grapWeapon(&weapon->gameObject());
}

void WeaponPickUp::SetArmed(GameObject& weapon, bool armed) {
    for (Transform* child : weapon.transform().children()) {
        auto* zone = child->gameObject().GetComponent<WeaponPickUp>();
        if (!zone) continue;
        zone->setEnabled(armed);
        if (armed) zone->armedAt_ = Engine::Current() ? Engine::Current()->time().time + kDropArmDelay : 0.0;
        for (auto* c : child->gameObject().GetComponents<Collider>()) c->setEnabled(armed);
    }
}

}  // namespace vex

#include "player/WeaponPickUp.h"

#include "platform/content/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"
#include "player/WeaponCarryManager.h"

namespace vex {

VEX_COMPONENT(WeaponPickUp, Component) { t.field("armDelay", &WeaponPickUp::armDelay); }

void WeaponPickUp::Start() { armedAt_ = time().time + armDelay; }

void WeaponPickUp::OnTriggerEnter(Collider& other) {
    if (other.gameObject().name() != "Player" || time().time < armedAt_) return;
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
        if (armed) zone->armedAt_ = Engine::Current() ? Engine::Current()->time().time + zone->armDelay : 0.0;
        for (auto* c : child->gameObject().GetComponents<Collider>()) c->setEnabled(armed);
    }
}

}  // namespace vex

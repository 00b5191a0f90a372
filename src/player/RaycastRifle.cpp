// The rifle's aiming ray.
#include "player/RaycastRifle.h"

#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/ui/CuePalette.h"
#include "platform/ui/Widgets.h"

namespace vex {

VEX_COMPONENT(RaycastRifle, Component) {
    t.field("crossHair", &RaycastRifle::crossHair);
    t.field("gotcha", &RaycastRifle::gotcha);
    t.field("normal", &RaycastRifle::normal);
    t.field("npcToKill", &RaycastRifle::npcToKill);
}

void RaycastRifle::Update() { aim(); }

void RaycastRifle::aim() {
    // Volumes (the zones around a body) are looked through: the ray marks the body itself.
    const bool found = Physics::Raycast(engine(), transform().position(), transform().forward(), kRange, hit,
                                        Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
    if (!found) hit = RaycastHit{};  // nothing under the crosshair: no stale point for the shot's puff
    GameObject* target = found && hit.gameObject && hit.gameObject->CompareTag("Respawn") ? hit.gameObject : nullptr;
    npcToKill = target;
    const Image* colourFrom = target ? gotcha.get() : normal.get();
    GameObject* cross = crossHair.get();
    if (!cross || !colourFrom) return;
    const Color colour = CueColour(colourFrom->color);
    for (Image* image : cross->GetComponentsInChildren<Image>(true)) image->color = colour;
    // Not the colour alone: a ring closes round the crosshair while a target is under it.
    if (Transform* ring = cross->transform().FindChild(kTargetRing))
        if (ring->gameObject().activeSelf() != (target != nullptr)) ring->gameObject().SetActive(target != nullptr);
}

}  // namespace vex

// Seats NPCs and the player on chairs and stands the player up again, and the
// small trigger volumes the player's movement depends on.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"
#include "player/NpcTargets.h"

namespace vex {

class SittingColliderLogic : public Component, public Seating {
public:
    // The seat offset is always 0.25 along the chair's forward; the third value changes nothing.
    void activateSittingLogicForNPC(GameObject* npcToSit, GameObject* chairToSit, float dynamicVariableForSittingChair);
    void activateSittingLogic(GameObject* hit, float dynamicVariableForSittingChair);
    void deActivateSittingLogic(GameObject* player) override;
    void deActivateSittingLogicWithDelaySimpleKirelsHome(GameObject* player);

    // For content bindings and scripts: by object name.
    void activateSittingLogicNamed(const std::string& chairName);
    void deActivateSittingLogicNamed(const std::string& playerName);
    void deActivateSittingLogicWithDelayNamed(const std::string& playerName);

private:
    Routine standAfter(float seconds);
};

// On trigger volumes in crawl-only passages: while the player is inside she
// cannot stand up from crawling.
class TriggerPreventStandingInTubes : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

// The chairs are the objects tagged "SchoolChair": the one nearest to `npc`
// (the first found on equal distances), or nullptr.
GameObject* FindClosestChair(GameObject& npc);
// A chair taken by the NPC `npcName`: untagged and renamed, so no one else finds it.
void UntagChair(GameObject& chair, const std::string& npcName);

}  // namespace vex

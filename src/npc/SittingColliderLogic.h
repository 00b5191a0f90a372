// Seats NPCs and the player on chairs and stands the player up again, and the
// small trigger volumes the player's movement depends on.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace vex {

class SittingColliderLogic : public Component {
public:
    // The seat offset is always 0.25 along the chair's forward; the third value changes nothing.
    void activateSittingLogicForNPC(GameObject* npcToSit, GameObject* chairToSit, float dynamicVariableForSittingChair);
    void activateSittingLogic(GameObject* hit, float dynamicVariableForSittingChair);
    void deActivateSittingLogic(GameObject* player);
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

}  // namespace vex

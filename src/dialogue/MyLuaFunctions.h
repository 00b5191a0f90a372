// The script function registry on "Dialogue Manager": while enabled it binds
// the 21 host function names that conversation scripts call, nearly all of
// them acting on the NPC being talked to (the first "Respawn" object whose
// conversation trigger is enabled). Distances are squared: "within 10" means
// a squared distance of at most 10.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace vex {

class SaveGame;

class MyLuaFunctions : public Component {
public:
    static constexpr float kCloseEnoughSquared = 10.0f;

    Ref<SaveGame> savegame;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // The registered names in their registration order.
    static const std::array<const char*, 21>& RegisteredNames();

    /* HOST FUNCTIONS */
    bool MercenariesAccomplishedLevel(double neededLevel);
    bool BuyCatFoodAmount(double amountCatFood);
    bool IsCurrentPlayerArrested(const std::string& curPlayer);
    bool IsCurrentPlayerNormalState(const std::string& curPlayer);
    void AIShouldFollowPlayer();
    void AIShouldStopFollowPlayer(const std::string& curAI);
    void AIShouldStopFollowPlayerDynamic();
    void AIShouldGetHandcuffedByPlayer();
    bool AIGetLegcuffedByPlayer();
    bool CanAIGetLegcuffedByPlayer();
    bool IsNextChairCloseEnough();
    void AIShouldSitDown();
    void AIShouldGetReleasedByPlayer();
    bool IsAISitting();
    bool CanAIGetExecuted();
    void AIShouldGetExecuted();

    /* OPERATIONS FOR OTHER COMPONENTS */
    GameObject* getCurrentNPCTalkingToPlayer();
    GameObject* FindClosestChair(GameObject* curNPC);
    void untagChair(GameObject* curChair, const std::string& npcName);
    float getDistanceToNextChair(GameObject* curNPC);
    float getDistanceToNextGuillotine(GameObject* curNPC);
    Routine doGuillotineExecution(GameObject* tmpAI);

private:
    SaveGame* save();
    void followPlayer(GameObject& npc);
    void stopFollowing(GameObject& npc);
    float nearestSquared(GameObject& from, const std::string& tag, GameObject** nearest);
    std::vector<std::string> registered_;
};

}  // namespace vex

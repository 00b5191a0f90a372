#include "dialogue/NpcAgentBridge.h"

#include "npc/AICharacterControl.h"
#include "npc/SittingColliderLogic.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

namespace vex {

namespace {

// What the scene offers today: the walking target and the chair seating are
// there; the agent's own parts (restraint models, bark trigger, death) are not
// yet, and their first use logs "no NPC agent" once.
class SceneNpcAgent : public NpcAgentBridge {
public:
    void setTarget(GameObject& npc, Transform* target) override {
        if (auto* control = npc.GetComponent<AICharacterControl>())
            control->SetTarget(target ? &target->gameObject() : nullptr);
    }
    void seatOnChair(GameObject& npc, GameObject& chair, float dynamicVariableForSittingChair) override {
        if (auto* seating = FindComponent<SittingColliderLogic>(npc.engine(), "SittingColliderLogic"))
            seating->activateSittingLogicForNPC(&npc, &chair, dynamicVariableForSittingChair);
    }
    void seatPlayerOnChair(GameObject& chair, float dynamicVariableForSittingChair) override {
        if (auto* seating = FindComponent<SittingColliderLogic>(chair.engine(), "SittingColliderLogic"))
            seating->activateSittingLogic(&chair, dynamicVariableForSittingChair);
    }
    void showHandcuffs(GameObject&, bool) override { missing(); }
    void showDuckTape(GameObject&, bool) override { missing(); }
    void removeBarkTrigger(GameObject&) override { missing(); }
    void makeThisDie(GameObject&) override { missing(); }

private:
    void missing() {
        if (logged_) return;
        logged_ = true;
        Log::Line("no NPC agent");
    }
    bool logged_ = false;
};

SceneNpcAgent& standIn() {
    static SceneNpcAgent s;
    return s;
}

NpcAgentBridge* installed = nullptr;

}  // namespace

NpcAgentBridge& NpcAgent() { return installed ? *installed : standIn(); }

void InstallNpcAgentBridge(NpcAgentBridge* bridge) { installed = bridge; }

}  // namespace vex

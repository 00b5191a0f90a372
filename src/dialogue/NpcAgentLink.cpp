// Connects the conversation functions to the NPC agent: what they ask of an
// NPC's `AI`, its walking driver, the chairs and the bark check.
#include "dialogue/NpcAgentBridge.h"
#include "npc/AI.h"
#include "npc/AICharacterControl.h"
#include "npc/NpcTriggers.h"
#include "npc/SittingColliderLogic.h"
#include "platform/core/LogOnce.h"
#include "platform/scene/Engine.h"

namespace vex {

namespace {

// Answers each bridge call by looking up a component at the time of the call: on the NPC itself
// for walking, restraints, barking and death, on the scene's "SittingColliderLogic" object for
// seating. Nothing is cached between calls. A part that isn't found turns the call into a no-op,
// which the two lookup helpers also report through LogOnce. The one static object registers
// itself, so NpcAgent() returns it in place of the built-in bridge.
AI* AgentOf(GameObject& npc) {
    auto* ai = npc.GetComponent<AI>();
    if (!ai) LogOnce("NPC agent: " + npc.name() + " has no AI");
    return ai;
}

SittingColliderLogic* Chairs(GameObject& any) {
    auto* chairs = FindComponent<SittingColliderLogic>(any.engine(), "SittingColliderLogic");
    if (!chairs) LogOnce("NPC agent: no \"SittingColliderLogic\" in this scene");
    return chairs;
}

class NpcAgentLink : public NpcAgentBridge {
public:
    // Runs during static initialisation. The `installed` pointer has a constant initialiser, so it
    // is already null by then and can't be reset after this call.
    NpcAgentLink() { InstallNpcAgentBridge(this); }

    void setTarget(GameObject& npc, Transform* target) override {
        if (auto* driver = npc.GetComponent<AICharacterControl>())
            driver->SetTarget(target ? &target->gameObject() : nullptr);
    }
    void showHandcuffs(GameObject& npc, bool shown) override {
        if (AI* ai = AgentOf(npc)) shown ? ai->showHandcuffs() : ai->hideHandcuffs();
    }
    void showDuckTape(GameObject& npc, bool shown) override {
        if (AI* ai = AgentOf(npc)) shown ? ai->showHDuckTape() : ai->hideDuckTape();
    }
    void seatOnChair(GameObject& npc, GameObject& chair, float dynamicVariableForSittingChair) override {
        if (auto* chairs = Chairs(npc))
            chairs->activateSittingLogicForNPC(&npc, &chair, dynamicVariableForSittingChair);
    }
    void seatPlayerOnChair(GameObject& chair, float dynamicVariableForSittingChair) override {
        if (auto* chairs = Chairs(chair)) chairs->activateSittingLogic(&chair, dynamicVariableForSittingChair);
    }
    void removeBarkTrigger(GameObject& npc) override {
        if (auto* bark = npc.GetComponent<TriggerBarking>()) npc.engine().Destroy(bark);
    }
    void makeThisDie(GameObject& npc) override {
        // An NPC with iAmKnockedOut set is left as it is; makeThisDie is not called for it.
        if (AI* ai = AgentOf(npc); ai && !ai->iAmKnockedOut) ai->makeThisDie();
    }
};

// Nothing refers to this object by name, yet its constructor does the installing; without it the
// built-in bridge would answer.
NpcAgentLink link;

}  // namespace

}  // namespace vex

// The seam between the dialogue bridge and the NPC agent. The conversation
// functions set the NPC flags of the motor and the navigation agent
// themselves; what belongs to the agent (`AI`), its walking target
// (`AICharacterControl`), the chair seating (`SittingColliderLogic`) and the
// bark trigger (`TriggerBarking`) goes through this interface. The built-in
// one uses what the scene has (`AICharacterControl`, "SittingColliderLogic")
// and logs "no NPC agent" once for the rest; the NPC folder can install a
// complete one.
#pragma once

namespace vex {

class GameObject;
class Transform;

class NpcAgentBridge {
public:
    virtual ~NpcAgentBridge() = default;
    // The NPC walks after `target` from now on; null: she stands.
    virtual void setTarget(GameObject& npc, Transform* target) = 0;
    // The restraint models (handcuffs; both tape models).
    virtual void showHandcuffs(GameObject& npc, bool shown) = 0;
    virtual void showDuckTape(GameObject& npc, bool shown) = 0;
    // Seats the NPC on `chair` (activateSittingLogicForNPC of "SittingColliderLogic").
    virtual void seatOnChair(GameObject& npc, GameObject& chair, float dynamicVariableForSittingChair) = 0;
    // Seats the player on `chair` (activateSittingLogic of "SittingColliderLogic").
    virtual void seatPlayerOnChair(GameObject& chair, float dynamicVariableForSittingChair) = 0;
    // Removes the NPC's `TriggerBarking`.
    virtual void removeBarkTrigger(GameObject& npc) = 0;
    // The NPC dies (makeThisDie of its `AI`).
    virtual void makeThisDie(GameObject& npc) = 0;
};

// The installed bridge, or the stand-in.
NpcAgentBridge& NpcAgent();
// Installs `bridge` (not owned); null brings the stand-in back.
void InstallNpcAgentBridge(NpcAgentBridge* bridge);

}  // namespace vex

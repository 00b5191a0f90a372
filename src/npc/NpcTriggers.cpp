// The damage, arrest and bark volumes of the NPCs.
#include "npc/NpcTriggers.h"

#include "common/AllStaticMemberVariable.h"
#include "npc/AI.h"
#include "platform/content/TypeRegistry.h"
#include "platform/conversation/IdleBarks.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "player/ThirdPersonCharacter.h"

namespace vex {

VEX_COMPONENT(TriggerKirelCanReceiveDamage, Component) {}
VEX_COMPONENT(ArrestTrigger, Component) { t.field("parentPlayer", &ArrestTrigger::parentPlayer); }
VEX_COMPONENT(TriggerBarking, Component) {}

namespace {
// The NPC a collider belongs to: its own object, or the body it moves with.
AI* NpcOf(Collider& other) {
    // A collider on a limb usually lacks the tag itself, so the object of its attached rigidbody
    // is tried next. Whichever object is chosen must carry the tag and have an AI, otherwise the
    // result is null.
    GameObject* o = &other.gameObject();
    if (!o->CompareTag("Respawn"))
        if (Rigidbody* body = other.attachedRigidbody()) o = &body->gameObject();
    return o->CompareTag("Respawn") ? o->GetComponent<AI>() : nullptr;
}

bool IsDead(const Ref<GameObject>& npc) {
    // An empty reference or an object without an AI counts as not dead.
    auto* ai = npc ? npc->GetComponent<AI>() : nullptr;
    return ai && ai->iAmKnockedOut;
}
}  // namespace

void TriggerKirelCanReceiveDamage::OnTriggerEnter(Collider& other) {
    // Sight is tested at the moment of entry, so an NPC that has not seen the player enters
    // without gaining the right to strike.
    if (AI* ai = NpcOf(other); ai && ai->aiHasSeenKirel) ai->aiCanDealDamage = true;
}

void TriggerKirelCanReceiveDamage::OnTriggerExit(Collider& other) {
    // Leaving clears the flag whether or not the NPC has seen the player.
    if (AI* ai = NpcOf(other)) ai->aiCanDealDamage = false;
}

void ArrestTrigger::OnTriggerEnter(Collider& other) {
    if (other.gameObject().name() != "Player") return;
    // canDrag is a single static flag shared by all arrest volumes, not a state of this body.
    if (IsDead(parentPlayer)) AllStaticMemberVariable::canDrag = true;
}

void ArrestTrigger::OnTriggerExit(Collider& other) {
    if (other.gameObject().name() != "Player") return;
    Log::Line("other name : " + other.gameObject().name());
    if (IsDead(parentPlayer)) AllStaticMemberVariable::canDrag = false;
}

void TriggerBarking::Start() { StartCoroutine(barkCheck()); }

void TriggerBarking::OnEnable() {
    // These four start a second check each time they come back; both do the same.
    const std::string& n = gameObject().name();
    if (n == "Ilse Marrow" || n == "Juna Pell" || n == "Nela Vost" || n == "Oda Kestrel") StartCoroutine(barkCheck());
}

Routine TriggerBarking::barkCheck() {
    for (;;) {
        // The wait comes first, so the first check runs 3.75 s after the coroutine starts.
        co_await WaitSeconds(kCheckEvery);
        checkNow();
    }
}

void TriggerBarking::checkNow() {
    auto* barks = GetComponentInChildren<IdleBarks>(true);
    GameObject* player = engine().Find("Player");
    if (!barks || !player) return;
    const float distance = glm::distance(transform().position(), player->transform().position());
    // Exactly 6 units already counts as out of range. This branch comes before the life and
    // permission tests, so distance alone switches barks off.
    if (distance >= kBarkRange) {
        barks->setEnabled(false);
        return;
    }
    auto* ai = GetComponent<AI>();
    auto* motor = GetComponent<ThirdPersonCharacter>();
    // Missing components count in favour of barking: no AI means alive, and no
    // ThirdPersonCharacter means allowed.
    const bool alive = !(ai && ai->iAmKnockedOut);
    const bool canBark = motor ? motor->aiVariables.canBark : true;
    // There is no else branch: near the player, an NPC that is knocked out or may not bark keeps
    // the enabled state it had.
    if (alive && canBark) barks->setEnabled(true);
}

}  // namespace vex

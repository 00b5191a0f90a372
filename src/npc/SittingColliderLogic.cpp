// Chairs and the crawl-only volumes.
#include "npc/SittingColliderLogic.h"

#include <limits>

#include "common/AllStaticMemberVariable.h"
#include "platform/content/TypeRegistry.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "player/ThirdPersonCharacter.h"

namespace vex {

// Puts characters on chairs by setting a pose flag, switching off what would move them and
// snapping them to the seat. The player and NPCs take separate paths: an NPC loses its navigation
// agent, the player loses the capsule and has the body frozen. The player's disabled capsule
// doubles as the seated marker that deActivateSittingLogic checks before undoing this. The Named
// methods resolve object names for bindings and scripts. The trigger class only switches a shared
// flag, and the two free functions find a chair and mark it as taken.
VEX_COMPONENT(SittingColliderLogic, Component) {
    t.method("activateSittingLogic", &SittingColliderLogic::activateSittingLogicNamed);
    t.method("deActivateSittingLogic", &SittingColliderLogic::deActivateSittingLogicNamed);
    t.method("deActivateSittingLogicWithDelaySimpleKirelsHome",
             &SittingColliderLogic::deActivateSittingLogicWithDelayNamed);
}

VEX_COMPONENT(TriggerPreventStandingInTubes, Component) {}

namespace {
constexpr float kSeatOffset = 0.25f;

void PlaceOnSeat(GameObject& who, const GameObject& chair) {
    const Transform& c = chair.transform();
    who.transform().setPosition(c.position() + c.forward() * kSeatOffset);
    who.transform().setRotation(c.rotation());
}
}  // namespace

void SittingColliderLogic::activateSittingLogicForNPC(GameObject* npcToSit, GameObject* chairToSit, float) {
    if (!npcToSit || !chairToSit) return;
    if (auto* motor = npcToSit->GetComponent<ThirdPersonCharacter>()) {
        // An arrested NPC gets the tied pose instead of the ordinary one; freeToWalk in the school
        // timetable treats either as seated.
        if (motor->aiVariables.isArrested)
            motor->aiVariables.sitPoseTiedUpOnChair = true;
        else
            motor->m_SitPose1 = true;
    }
    // Switched off before the move so that navigation does not steer the NPC off the seat.
    if (auto* agent = npcToSit->GetComponentInChildren<NavMeshAgent>(true)) agent->setEnabled(false);
    PlaceOnSeat(*npcToSit, *chairToSit);
}

void SittingColliderLogic::activateSittingLogic(GameObject* hit, float) {
    GameObject* player = engine().Find("Player");
    if (!player || !hit) return;
    if (auto* motor = player->GetComponent<ThirdPersonCharacter>()) motor->m_SitPose1 = true;
    if (auto* capsule = player->GetComponent<CapsuleCollider>()) capsule->setEnabled(false);
    // With the capsule off nothing would hold the player up, so the body is frozen completely;
    // otherwise gravity could pull it through the floor.
    if (auto* body = player->GetComponent<Rigidbody>()) body->setConstraints(RigidbodyConstraints::FreezeAll);
    PlaceOnSeat(*player, *hit);
}

void SittingColliderLogic::deActivateSittingLogic(GameObject* player) {
    if (!player) return;
    auto* capsule = player->GetComponent<CapsuleCollider>();
    if (!capsule || capsule->enabled()) return;  // not seated: a second stand-up does nothing
    if (auto* motor = player->GetComponent<ThirdPersonCharacter>()) motor->m_SitPose1 = false;
    capsule->setEnabled(true);
    // Position is released but rotation stays frozen, so the player can move again without tipping
    // over.
    if (auto* body = player->GetComponent<Rigidbody>()) body->setConstraints(RigidbodyConstraints::FreezeRotation);
    Transform& t = player->transform();
    t.setPosition(t.position() + t.right() * 0.35f);
}

void SittingColliderLogic::deActivateSittingLogicWithDelaySimpleKirelsHome(GameObject*) {
    StartCoroutine(standAfter(7.75f));
}

// Looks the player up after the wait, so no pointer is held across it. Only the pose flag changes
// here; capsule, constraints and position stay as they are.
Routine SittingColliderLogic::standAfter(float seconds) {
    co_await WaitSeconds(seconds);
    if (auto* motor = FindComponent<ThirdPersonCharacter>(engine(), "Player")) motor->m_SitPose1 = false;
}

void SittingColliderLogic::activateSittingLogicNamed(const std::string& chairName) {
    activateSittingLogic(engine().Find(chairName), 0.5f);
}

void SittingColliderLogic::deActivateSittingLogicNamed(const std::string& playerName) {
    // An empty name means the player. An unknown name should find no object, and the null check in
    // deActivateSittingLogic then ends the call.
    deActivateSittingLogic(engine().Find(playerName.empty() ? "Player" : playerName));
}

void SittingColliderLogic::deActivateSittingLogicWithDelayNamed(const std::string& playerName) {
    deActivateSittingLogicWithDelaySimpleKirelsHome(engine().Find(playerName));
}

void TriggerPreventStandingInTubes::OnTriggerEnter(Collider& other) {
    if (other.gameObject().name() == "Player") AllStaticMemberVariable::preventToStayUpFromCrawling = true;
}

void TriggerPreventStandingInTubes::OnTriggerExit(Collider& other) {
    if (other.gameObject().name() == "Player") AllStaticMemberVariable::preventToStayUpFromCrawling = false;
}

GameObject* FindClosestChair(GameObject& npc) {
    GameObject* chair = nullptr;
    float best = std::numeric_limits<float>::infinity();
    const Vector3 p = npc.transform().position();
    for (GameObject* o : npc.engine().FindGameObjectsWithTag("SchoolChair")) {
        const Vector3 d = o->transform().position() - p;
        // Squared distances order the chairs the same way as real ones, so no root is needed: an
        // offset of (3, 0, 4) gives 25 and beats (6, 0, 0) with 36.
        const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
        if (sq < best) {
            best = sq;
            chair = o;
        }
    }
    return chair;
}

void UntagChair(GameObject& chair, const std::string& npcName) {
    // Losing the tag is what hides the chair from FindClosestChair. The new name also means that a
    // lookup by the old one no longer finds this chair.
    chair.setTag("Untagged");
    chair.setName("untagged" + npcName);
}

}  // namespace vex

// The vision cube's watch and the alarm it raises once.
#include "npc/RaycastCube.h"

#include "common/AllStaticMemberVariable.h"
#include "npc/AI.h"
#include "npc/AICharacterControl.h"
#include "npc/VisionDebugView.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/LogOnce.h"
#include "platform/core/Random.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "presentation/AudioManagerArchive.h"
#include "presentation/BarManager.h"
#include "state/SaveGame.h"

namespace vex {

// Makes an NPC notice the player by casting rays, and turns the first sighting into an alarm.
// Update thins the work out by frame and distance, then calls castVolley, which hands a sighting
// to doAlert. doAlert sets playedAlert before its other work, and that flag also ends the watch in
// Update. The shout follows from a coroutine. The map, frame and distance checks sit in Update
// alone, so direct calls to castVolley or doAlert bypass them.
VEX_COMPONENT(RaycastCube, Component) {
    t.field("alert", &RaycastCube::alert);
    t.field("alertIntruder", &RaycastCube::alertIntruder);
    t.field("alertIntruder2", &RaycastCube::alertIntruder2);
    t.field("playedAlert", &RaycastCube::playedAlert);
    t.field("player", &RaycastCube::player);
    t.field("distanceRaycast", &RaycastCube::distanceRaycast);
    t.method("doAlert", &RaycastCube::doAlert);
    t.method("debugVolley", &RaycastCube::debugVolley);
}

namespace {
constexpr float kChaseSpeed = 4.3f;
// Working frames are every second Update, so the watch's volleys come at least 8 frames apart,
// about 0.13 seconds at 60 frames per second.
constexpr int kWorkingFramesPerVolley = 4;
}  // namespace

void RaycastCube::Start() { engine().system<VisionDebugView>(); }

std::string RaycastCube::debugVolley() const { return VisionDebugView::Describe(*this); }

void RaycastCube::Update() {
    if (!AI::InMercenariesMap() || playedAlert) return;
    if (!player) player = engine().Find("Player");
    const bool working = everySecondRaycast;
    everySecondRaycast = !everySecondRaycast;
    if (!working) return;
    // Working frames 1 to 3 end here and the 4th goes on. The count returns to 0 only just before
    // a volley, so after a spell with the player missing or out of range, the first working frame
    // with the player in range casts at once.
    if (++rayCastThree < kWorkingFramesPerVolley) return;
    GameObject* p = player.get();
    if (!p) return;
    // Kept counting: from here on the distance is tested every working frame.
    if (glm::distance(transform().position(), p->transform().position()) > kSightGate) return;
    rayCastThree = 0;
    castVolley();
}

void RaycastCube::castVolley() {
    ++volleys_;
    lastVolley_.clear();
    const float length = static_cast<float>(distanceRaycast);
    // The eye points are the cube's children: their world poses from the cube's, worked out once.
    const Transform& cube = transform();
    const Matrix4 toWorld = cube.localToWorldMatrix();
    const Quaternion turn = cube.rotation();
    PhysicsWorld& world = engine().system<PhysicsWorld>();
    for (int index : kEyePoints) {
        Transform* eye = cube.GetChild(index);
        if (!eye) continue;
        // The fourth component of 1 makes the matrix add the cube's position as well as its
        // rotation; with 0 the ray would start near the world origin.
        const Vector3 from(toWorld * Vector4(eye->localPosition(), 1.0f));
        const Vector3 direction = glm::normalize(turn * eye->localRotation()) * Vector3(0, 0, 1);
        RaycastHit hit;
        Ray ray{from, from + direction * length, false};
        if (world.Raycast(from, direction, length, hit, Physics::DefaultRaycastLayers,
                          QueryTriggerInteraction::Collide)) {
            ray.to = hit.point;
            ray.hitSomething = true;
            ray.hitPlayer = hit.gameObject && hit.gameObject->CompareTag("Player");
        }
        lastVolley_.push_back(ray);
        // The remaining eyes are skipped after a sighting. If all children exist and the third eye
        // sees the player, lastVolley_ holds three entries, not seven.
        if (ray.hitPlayer) {
            doAlert();
            return;
        }
    }
}

void RaycastCube::doAlert() {
    if (playedAlert) return;
    playedAlert = true;
    AllStaticMemberVariable::alarmsRaisedThisRun += 1;
    Transform* bars = transform().GetChild(0);
    if (auto* barSet = bars ? bars->gameObject().GetComponent<BarManager>() : nullptr) barSet->showAlert(true);
    engine().system<AudioSystem>().PlayClipAtPoint(alert, transform().position());

    GameObject* npc = transform().parent() ? &transform().parent()->gameObject() : nullptr;
    // The field can still be null when doAlert is called before Update has found the player, hence
    // the second lookup.
    GameObject* p = player ? player.get() : engine().Find("Player");
    if (npc && p) {
        if (auto* driver = npc->GetComponent<AICharacterControl>()) {
            driver->SetTarget(p);
            driver->setAgentsDestination(p);
        }
        if (auto* agent = npc->GetComponentInChildren<NavMeshAgent>(true)) agent->speed = kChaseSpeed;
    }
    if (auto* ai = npc ? npc->GetComponent<AI>() : nullptr) ai->aiHasSeenKirelOrvo(true);
    // Only an objective still at "to-do" fails and updates the save. A second cube's alarm finds
    // "failed" here and leaves both alone.
    if (AllStaticMemberVariable::treasureState == "to-do") {
        AllStaticMemberVariable::treasureState = "failed";
        if (auto* save = FindComponent<SaveGame>(engine(), "SaveGame"))
            save->updateRemainingAndTreasureChestNumberOfNPCS();
    }
    StartCoroutine(WaitForIntruderSound(0.7f));
}

// Runs on after doAlert has returned. The position is read after the wait, so the shout comes from
// where the cube is by then.
Routine RaycastCube::WaitForIntruderSound(float waitTime) {
    co_await WaitSeconds(waitTime);
    AudioSystem& audio = engine().system<AudioSystem>();
    Random::InitState(Clock::Millisecond());
    audio.PlayClipAtPoint(Random::Range(0, 5) == 0 ? alertIntruder : alertIntruder2, transform().position());
    Random::InitState(Clock::Millisecond());
    if (Random::Range(0, 4) == 2)
        if (auto* sounds = FindComponent<AudioManagerArchive>(engine(), "AudioManager"))
            sounds->playClipDynamic("SHIT");
}

}  // namespace vex

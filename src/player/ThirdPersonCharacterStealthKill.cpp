// The attacker's half of the two stealth kills: hide the HUD, start the
// paired animation, hold the stick, place the player behind the victim after
// a moment and fly the cinematic camera. The victim's half ends the kill when
// its animator reaches "MakeRagDoll" (ThirdPersonCharacter::completeStealthKill).
// Should the victim go before that (removed, or killed another way), the
// attacker's watch ends the kill so she is never left held.
#include "common/AllStaticMemberVariable.h"
#include "common/InputFlags.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/input/TouchStick.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Routine.h"
#include "player/ThirdPersonCharacter.h"
#include "player/TriggerStealthKill.h"
#include "player/UIOptions.h"
#include "presentation/AudioManagerArchive.h"
#include "presentation/camera/CameraManager.h"
#include "state/SaveGame.h"

namespace vex {

void ThirdPersonCharacter::switchOffStick() {
    GameObject* joystick = engine().Find("MobileJoystick");
    if (!joystick) return;
    if (auto* stick = joystick->GetComponentInChildren<TouchStick>(true)) stick->setEnabled(false);
}

// After 0.2 s: behind the victim (`back` along its forward, `left` along its
// right), turned like it, and held kinematic without gravity until the kill ends.
Routine ThirdPersonCharacter::placeBehind(Ref<GameObject> victim, float back, float left) {
    co_await WaitSeconds(0.2);
    GameObject* npc = victim.get();
    if (!npc || !stealthKillRunning_) co_return;
    const Transform& t = npc->transform();
    transform().setPosition(t.position() - back * t.forward() - left * t.right());
    transform().setRotation(t.rotation());
    if (Rigidbody* body = m_Rigidbody.get()) {
        body->isKinematic = true;
        body->useGravity = false;
    }
}

Routine ThirdPersonCharacter::katanaSoundAfter(float seconds) {
    co_await WaitSeconds(seconds);
    if (auto* sounds = FindComponent<AudioManagerArchive>(engine(), "AudioManager"))
        sounds->playKatanaSoundAtPosition(&gameObject());
}

void ThirdPersonCharacter::beginStealthKill(GameObject* victim) {
    const bool watching = stealthKillRunning_;
    stealthKillRunning_ = true;
    stealthVictim_ = victim;
    if (!watching) StartCoroutine(watchStealthKill());
}

Routine ThirdPersonCharacter::watchStealthKill() {
    while (true) {
        co_await NextFrame{};
        if (!InputFlags::playerIsCurrentlyDoingStealthKill) {
            // Completed by the victim's animation (or ended elsewhere).
            stealthKillRunning_ = false;
            stealthVictim_ = nullptr;
            co_return;
        }
        GameObject* victim = stealthVictim_.get();
        if (!victim || victim->destroyQueued() || !victim->GetComponent<ThirdPersonCharacter>()) {
            abandonStealthKill();
            co_return;
        }
    }
}

void ThirdPersonCharacter::abandonStealthKill() {
    using S = AllStaticMemberVariable;
    Log::Line("Stealth kill ended: the victim is gone");
    stealthKillRunning_ = false;
    stealthVictim_ = nullptr;
    m_StealthKill1_a = m_StealthKill2_a = false;
    InputFlags::playerIsCurrentlyDoingStealthKill = false;
    S::startStealthCameraMoving = S::startStealthCameraMoving2 = false;
    S::diDismembering = false;
    if (GameObject* joystick = engine().Find("MobileJoystick"))
        if (auto* stick = joystick->GetComponentInChildren<TouchStick>(true)) stick->setEnabled(true);
    if (Rigidbody* body = m_Rigidbody.get()) {
        body->isKinematic = false;
        body->useGravity = true;
    }
    if (auto* cameras = FindComponent<CameraManager>(engine(), "CameraManager"))
        cameras->activateMainCameraWithDelay(0.0f);
    if (auto* save = FindComponent<SaveGame>(engine(), "SaveGame")) save->showEverythingForStealthKill();
    // The zone went with its NPC: the button is no longer armed.
    TriggerStealthKill::Disarm(engine());
}

void ThirdPersonCharacter::OnDestroy() {
    // The scene ends during a kill: the process-wide flags must not hold the next scene's player.
    if (!stealthKillRunning_) return;
    stealthKillRunning_ = false;
    InputFlags::playerIsCurrentlyDoingStealthKill = false;
    AllStaticMemberVariable::startStealthCameraMoving = AllStaticMemberVariable::startStealthCameraMoving2 = false;
    AllStaticMemberVariable::diDismembering = false;
}

void ThirdPersonCharacter::doStealthKill1_A(GameObject* aiToKill) {
    if (auto* save = FindComponent<SaveGame>(engine(), "SaveGame")) save->hideEverythingForStealthKill();
    m_StealthKill1_a = true;
    InputFlags::playerIsCurrentlyDoingStealthKill = true;
    beginStealthKill(aiToKill);
    switchOffStick();
    AllStaticMemberVariable::diDismembering = true;
    StartCoroutine(placeBehind(aiToKill, 0.17f, 0.05f));
    if (auto* cameras = FindComponent<CameraManager>(engine(), "CameraManager")) cameras->activateStealth1Camera1();
    StartCoroutine(katanaSoundAfter(1.2f));
}

void ThirdPersonCharacter::doStealthKill2_A(GameObject* aiToKill) {
    if (auto* save = FindComponent<SaveGame>(engine(), "SaveGame")) save->hideEverythingForStealthKill();
    m_StealthKill2_a = true;
    InputFlags::playerIsCurrentlyDoingStealthKill = true;
    beginStealthKill(aiToKill);
    switchOffStick();
    if (GameObject* movestick = engine().Find("Movestick"))
        if (auto* stick = movestick->GetComponentInChildren<TouchStick>(true)) stick->Release();
    StartCoroutine(placeBehind(aiToKill, 0.55f, 0.0f));
    if (auto* cameras = FindComponent<CameraManager>(engine(), "CameraManager")) cameras->activateStealth2Camera1();
    Log::Line("Stealth Kill");
}

}  // namespace vex

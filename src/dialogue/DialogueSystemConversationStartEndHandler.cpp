/*
 * Switches the screen between play and conversation. setCorectUISystem runs first and leaves its
 * choice in skipSequenceCameraOnce; myStartTest reads that flag to either hide just the crosshair
 * or move to the sequence camera, and myEndTest restores the play view whichever way the start
 * went. The end also raises the shared static blockNewUIDialogueForFewSeconds, which a coroutine
 * lowers later, or OnDestroy if the coroutine cannot finish. Cameras, joystick and save object are
 * looked up by name at each use, and a step whose object is absent is skipped.
 */
#include "dialogue/DialogueSystemConversationStartEndHandler.h"

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "platform/content/TypeRegistry.h"
#include "platform/conversation/ConversationController.h"
#include "platform/conversation/ConversationTrigger.h"
#include "platform/core/Log.h"
#include "platform/input/TouchStick.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "player/ThirdPersonCharacter.h"
#include "state/SaveGame.h"

namespace vex {

using S = AllStaticMemberVariable;

namespace {

// Toggles the Camera component and leaves its object active, so the object's other components are
// not touched.
void setCamera(Engine& engine, const char* name, bool on) {
    if (GameObject* o = engine.Find(name))
        if (auto* camera = o->GetComponent<Camera>()) camera->setEnabled(on);
}

void setJoystick(Engine& engine, bool on) {
    if (GameObject* o = engine.Find("MobileJoystick"))
        if (auto* stick = o->GetComponent<TouchStick>()) stick->setEnabled(on);
}

void disableTriggers(Engine& engine, const char* tag) {
    for (GameObject* o : engine.FindGameObjectsWithTag(tag))
        if (auto* trigger = o->GetComponent<ConversationTrigger>()) trigger->setEnabled(false);
}

}  // namespace

void DialogueSystemConversationStartEndHandler::setCorectUISystem(const std::string& tag) {
    auto* controller = dialogueManager ? dialogueManager->GetComponent<ConversationController>() : nullptr;
    const bool information = tag == "Information_Item";
    if (information) Log::Line("Information_Item");
    // Without a controller the subtitle settings are skipped, but the camera choice below is still
    // made.
    if (controller) {
        controller->setContinueButtonMode(information ? ContinueButtonMode::Never
                                                      : ContinueButtonMode::NotBeforeResponseMenu);
        controller->setMinSubtitleSeconds(2.0f);
    }
    // Written on every call, because myEndTest leaves the flag true: a start without this call in
    // between would keep the main camera even for an NPC.
    skipSequenceCameraOnce = information;
}

void DialogueSystemConversationStartEndHandler::myStartTest() {
    Log::Line("myStartTest");
    if (skipSequenceCameraOnce) {
        if (auto* save = FindComponent<SaveGame>(engine(), "SaveGame")) save->hideTestCanvasCrosshair();
        return;
    }
    activateSequenceCamera();
}

void DialogueSystemConversationStartEndHandler::activateSequenceCamera() {
    // Both cameras go off before one comes on, so the two are not left enabled together.
    deactivateAll();
    setCamera(engine(), "SequenceCamera", true);
    setJoystick(engine(), false);
    if (auto* save = FindComponent<SaveGame>(engine(), "SaveGame")) {
        save->hideEverything();
        save->hidePanelForEgoPespective();
        save->hideEverythingForStealthKill();
    }
}

void DialogueSystemConversationStartEndHandler::myEndTest() {
    Log::Line("myEndTest");
    activateMainCamera();
    // Back to the default value, so a sequence camera has to be asked for again by the next
    // setCorectUISystem.
    skipSequenceCameraOnce = true;
    // Raised before the coroutine starts, since the coroutine itself only lowers it.
    S::blockNewUIDialogueForFewSeconds = true;
    StartCoroutine(RoutineBlockNewUIDialogueForFewSeconds(kBlockSeconds));
}

void DialogueSystemConversationStartEndHandler::activateMainCamera() {
    Engine& e = engine();
    deactivateAll();
    if (auto* save = FindComponent<SaveGame>(e, "SaveGame")) {
        save->showEverything();
        save->showEverything2();
        save->showEverythingForStealthKill();
        if (LoadingScene::LoadingSceneName != S::SCENE_NAME_KIRELSHOME) save->showstoryModeOnly();
    }
    setCamera(e, "MainCamera", true);
    setJoystick(e, true);
    for (GameObject* npc : e.FindGameObjectsWithTag("Respawn")) {
        // Done before the checks below, so an NPC without an agent or motor also loses her enabled
        // trigger. MyLuaFunctions takes an enabled trigger as the sign of who is being talked to.
        if (auto* trigger = npc->GetComponent<ConversationTrigger>()) trigger->setEnabled(false);
        auto* agent = npc->GetComponent<NavMeshAgent>();
        auto* m = npc->GetComponent<ThirdPersonCharacter>();
        if (!agent || !m) continue;
        // A seated or tied NPC stays where she is.
        if (m->m_SitPose1 || m->m_SitPose2 || m->m_SitPose3 || m->aiVariables.sitPoseTiedUpOnChair ||
            m->m_TiedUpStanding)
            continue;
        agent->setEnabled(true);
    }
    disableTriggers(e, "Cat");
    disableTriggers(e, "Information_Item");
}

void DialogueSystemConversationStartEndHandler::deactivateAll() {
    setCamera(engine(), "MainCamera", false);
    setCamera(engine(), "SequenceCamera", false);
}

Routine DialogueSystemConversationStartEndHandler::RoutineBlockNewUIDialogueForFewSeconds(float waitTime) {
    // Counts the waits still running, which tells OnDestroy whether this object has a block left
    // to lift.
    ++pendingBlocks_;
    co_await WaitSeconds(waitTime);
    --pendingBlocks_;
    Log::Line("WaitToActivateNavMeshAgent");
    S::blockNewUIDialogueForFewSeconds = false;
}

void DialogueSystemConversationStartEndHandler::OnDestroy() {
    // With no wait pending the shared flag is left alone, as this object then holds no block.
    if (pendingBlocks_ > 0) S::blockNewUIDialogueForFewSeconds = false;
}

VEX_COMPONENT(DialogueSystemConversationStartEndHandler, Component) {
    // Scene data refers to these fields and methods by the strings, so a renamed member must keep
    // its string.
    t.field("dialogueManager", &DialogueSystemConversationStartEndHandler::dialogueManager);
    t.field("dialogueUI_normal", &DialogueSystemConversationStartEndHandler::dialogueUI_normal);
    t.field("dialogueUI_subtitle", &DialogueSystemConversationStartEndHandler::dialogueUI_subtitle);
    t.field("skipSequenceCameraOnce", &DialogueSystemConversationStartEndHandler::skipSequenceCameraOnce);
    t.method("setCorectUISystem", &DialogueSystemConversationStartEndHandler::setCorectUISystem);
    t.method("myStartTest", &DialogueSystemConversationStartEndHandler::myStartTest);
    t.method("myEndTest", &DialogueSystemConversationStartEndHandler::myEndTest);
}

}  // namespace vex

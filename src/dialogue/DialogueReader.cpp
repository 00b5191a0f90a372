/*
 * Turns what the player looks at into a crosshair prompt and, on a double tap in the right half of
 * the screen, into an action. Each frame Update reads the touches, clears the prompt and casts two
 * rays, one for objects and doors and one for conversations and kills. It then goes through the
 * possible targets in order, and a later match overwrites the text or colour of an earlier one.
 * guiColorGlobal carries the colour through these steps to the crosshair text. Conversations start
 * by enabling a disabled ConversationTrigger, so an enabled one counts as busy.
 */
#include "dialogue/DialogueReader.h"

#include "common/AllStaticMemberVariable.h"
#include "dialogue/DialogueSystemConversationStartEndHandler.h"
#include "npc/AI.h"
#include "npc/SittingColliderLogic.h"
#include "platform/content/TypeRegistry.h"
#include "platform/conversation/ConversationEngine.h"
#include "platform/conversation/ConversationTrigger.h"
#include "platform/core/Log.h"
#include "platform/core/LogOnce.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "player/ThirdPersonCharacter.h"
#include "player/UIOptions.h"
#include "player/WeaponCarryManager.h"
#include "presentation/AnimationsDynamic.h"
#include "presentation/AudioManagerArchive.h"
#include "presentation/DoorMarkers.h"
#include "presentation/DoorSliding.h"
#include "presentation/DoorSlidingActualDoorNoParent.h"
#include "presentation/HQDoorKit.h"
#include "state/SaveGame.h"

namespace vex {

using S = AllStaticMemberVariable;

namespace {

// Matched against the object's name, so renaming that door in the scene turns it into an ordinary
// one.
const char* const kCombinationLockDoor = "LockedByLockerCodeNelaVost";
// More than a label: Update reads the shown text back and compares it with this constant to decide
// whether the door is locked.
const char* const kCombinationLockText = "It's locked by a combination lock (001)";

// Takes the sound as a pointer to a member function, so callers need not look up the audio object.
// In a scene without it nothing plays.
void playSound(Engine& engine, void (AudioManagerArchive::*play)()) {
    if (auto* audio = FindComponent<AudioManagerArchive>(engine, "AudioManager")) (audio->*play)();
}

ThirdPersonCharacter* playerMotor(Engine& engine) { return FindComponent<ThirdPersonCharacter>(engine, "Player"); }

// Gives false when there is no player, so callers treat that case as standing.
bool playerSits(Engine& engine) {
    auto* m = playerMotor(engine);
    return m && (m->m_SitPose1 || m->m_SitPose2 || m->m_SitPose3);
}

}  // namespace

// The empty prompt set here keeps placeholder text from the scene off the screen until the first
// Update.
void DialogueReader::Start() {
    if (GameObject* o = gdemoGUITextGameObject.get()) textCrosshair = o->GetComponent<Text>();
    doUIText(guiColorGlobal, false, "", "");
}

// Each of the three widgets may be missing and is then skipped. Passing guiColorGlobal itself as
// the colour is fine and leaves it unchanged.
void DialogueReader::doUIText(const Color& tmpColor, bool tmpShow, const std::string& tmpText1,
                              const std::string& tmpText2) {
    // Only remembered here; the crosshair text takes the colour at the end of Update.
    guiColorGlobal = tmpColor;
    if (Image* i = imageObjectInformationCrosshair.get()) i->setEnabled(tmpShow);
    if (Text* t = textInformationCrosshair.get()) t->text = tmpText1;
    if (Text* t = textInformationCrosshairExtra.get()) t->text = tmpText2;
}

// A tap is the second of a pair when it begins less than kDoubleTapSeconds after the last stored
// one. The loop runs through all touches instead of stopping at a match, so that _doubleTapTimeD
// stays current.
bool DialogueReader::detectDoubleTap() {
    Input* input = engine().findSystem<Input>();
    if (!input) return false;
    const float now = static_cast<float>(time().time);
    // On a screen 1920 wide this is 960, and a touch at exactly 960 already counts as the right
    // half.
    const int half = input->screenWidth() / 2;
    bool doubleTap = false;
    for (int i = 0; i < input->touchCount(); ++i) {
        const Touch t = input->GetTouch(i);
        if (t.position.x < half) continue;  // the left half belongs to the stick
        if (t.phase == TouchPhase::Began) {
            if (now < _doubleTapTimeD + kDoubleTapSeconds) doubleTap = true;
            _doubleTapTimeD = now;
        } else if (t.phase == TouchPhase::Moved) {
            // Moves the stored tap into the past on each frame the finger moves, so a swipe to
            // turn the view followed by a tap does not pass for a double tap.
            _doubleTapTimeD -= kSwipePenaltySeconds;
        }
    }
    return doubleTap;
}

// The ray may start at another object, rayCastHit, but it points along this object's own forward
// direction. Null means nothing was hit within the distance.
GameObject* DialogueReader::look(float distance) const {
    RaycastHit hit;
    const Vector3 origin = rayCastHit ? rayCastHit->transform().position() : transform().position();
    if (!Physics::Raycast(engine(), origin, transform().forward(), distance, hit)) return nullptr;
    // A collider that moves with a body (an NPC's inner volumes) stands for the body's object.
    if (hit.rigidbody) return &hit.rigidbody->gameObject();
    return hit.gameObject;
}

// True also guarantees that the save and its newJSON exist, and callers rely on this when they
// take a pin without testing the pointers again.
bool DialogueReader::bobbyPinAvailable() {
    SaveGame* save = saveGameScript.get();
    return save && save->newJSON && save->newJSON->jsonPossession.kirelsBobbyPins >= 1;
}

// The references at the top are looked up again on each frame while they are empty, so objects
// that appear later are still found.
void DialogueReader::Update() {
    if (!saveGameScript) saveGameScript = FindComponent<SaveGame>(engine(), "SaveGame");
    // The icon starts hidden, so it is looked up among inactive objects too.
    if (!gameObjectLockCrosshair) gameObjectLockCrosshair = engine().FindAny("LockCrosshairParent");
    if (!uiOptions) uiOptions = FindComponent<UIOptions>(engine(), "OptionsWithScript");
    // Called ahead of the early returns, so taps are timed even in frames where nothing is hit.
    bool doubleTap = detectDoubleTap();
    // White is the colour for a hit that matches none of the cases below.
    guiColorGlobal = Color{1, 1, 1, 1};
    if (UIOptions* options = uiOptions.get())
        if (Text* kill = options->textButtonKill.get()) kill->text.clear();
    // While the crossbow's first-person view is up a double tap belongs to it.
    if (doubleTap && saveGameScript && !saveGameScript->isCrossbowMustDisabled()) {
        Log::Line("DOUBLE TAB MANUALLY OVERWRITTEN");
        doubleTap = false;
    }
    // Without the prompt image the whole step is off, taps included.
    if (!imageObjectInformationCrosshair) return;

    // Wipes the prompt of the last frame, so looking away from everything leaves it blank.
    doUIText(guiColorGlobal, false, "", "");
    GameObject* hit = look(demoTalkDistance);
    if (!hit) return;
    Engine& e = engine();
    // Both rays are taken before anything acts: what this frame's steps see
    // does not change when one of them removes a collider.
    GameObject* near = look(kTalkDistance);

    // Weapons, portable items and chairs
    if (hit->CompareTag("WeaponRifle")) {
        doUIText(demoGUIColorYellow, true, "Take Rifle (Double Tap)", "");
        if (doubleTap)
            if (auto* carry = FindComponent<WeaponCarryManager>(e, "WeaponCarryManager")) carry->grapWeapon(hit);
    }
    if (!S::playerIsCurrentlyHoldingSomething && hit->CompareTag("PortableItem")) {
        doUIText(demoGUIColorYellow, true, "Carry", "");
        if (doubleTap) {
            playSound(e, &AudioManagerArchive::playPickUpObjectSound);
            if (auto* motor = playerMotor(e)) motor->pickUpHead(hit);
        }
    }
    if (!S::currentlyDragging && hit->CompareTag("SchoolChair")) {
        doUIText(demoGUIColorYellow, true, "Use chair", "");
        if (doubleTap) {
            // Crawling is ended here instead of being a reason to refuse, so a crawling player can
            // still take a chair.
            if (UIOptions* options = uiOptions.get()) {
                options->uiButtonDynamicOptions("UNARMED");
                options->stopCrawl();
            }
            if (auto* chairs = FindComponent<SittingColliderLogic>(e, "SittingColliderLogic"))
                chairs->activateSittingLogic(hit, dynamicVariableForSittingChair);
            else
                LogOnce("NPC agent: no \"SittingColliderLogic\" in this scene");
        }
    }
    // Doors with a legacy animation; the one named for the locker code opens
    // only once the player learned the code in a conversation.
    if (hit->CompareTag("ToggleDoor")) {
        const bool combination = hit->name() == kCombinationLockDoor;
        // Has to come before the tap is handled, because the lock test below reads the extra text
        // that this call writes.
        doUIText(demoGUIColorYellow, true, "Handle Door", combination ? kCombinationLockText : "");
        if (doubleTap) {
            // An ordinary door has an empty extra text and opens. The combination door shows
            // kCombinationLockText, so it opens only when KirelKnowsLockerCodeNelaVost is true and
            // otherwise plays the locked sound.
            const std::string extra = textInformationCrosshairExtra ? textInformationCrosshairExtra->text : "";
            const bool knowsCode = e.system<ConversationEngine>().GetVariable("KirelKnowsLockerCodeNelaVost").asBool();
            if (!extra.empty() && !(extra == kCombinationLockText && knowsCode))
                playSound(e, &AudioManagerArchive::playAudioDoorIsLocked1);
            else if (auto* anim = hit->GetComponent<AnimationsDynamic>())
                anim->toggleDoor(&hit->transform());
        }
    }
    // Hinged doors of the door kit: the leaf may be a child of the kit's hinge.
    if (hit->CompareTag("HQDoor")) {
        doUIText(demoGUIColorYellow, true, "Handle Door", "");
        if (doubleTap) {
            auto* kit = hit->GetComponent<HQDoorKit>();
            if (!kit) kit = hit->GetComponentInParent<HQDoorKit>();
            if (kit) kit->ToggleDoor();
        }
    }
    // The offer ends once both katana and crossbow are equipped; with only one of them it still
    // shows for either tag.
    if ((hit->CompareTag("Weapon") || hit->CompareTag("WeaponCrossbow")) &&
        !(S::boolKirelHasKatanaEquipped && S::boolKirelHasCrossbowEquipped)) {
        doUIText(demoGUIColorGray, true, "Grap Weapon (Double Tap)", "");
        if (doubleTap)
            if (auto* carry = FindComponent<WeaponCarryManager>(e, "WeaponCarryManager")) carry->grapWeapon(hit);
    }
    // Sliding doors: the door is the parent's
    if (hit->GetComponent<DoorSlidingActualDoor>()) {
        guiColorGlobal = demoGUIColorGreen;
        Transform* parent = hit->transform().parent();
        if (doubleTap && parent) {
            Log::Line("Inside GREEN");
            if (auto* door = parent->gameObject().GetComponent<DoorSliding>()) {
                // A locked door ends the step for this frame, so the conversation checks below are
                // not reached.
                if (!door->m_DoorCanBeOpened) {
                    door->itIsLocked();
                    return;
                }
                door->m_DoorOpen = !door->m_DoorOpen;
                // Derived from the value just flipped, which keeps the two flags opposite: a
                // closed door goes to open true, close false. changeAnim follows once both are
                // set.
                door->m_DoorClose = !door->m_DoorOpen;
                door->changeAnim(parent->gameObject().name());
            }
        }
    } else if (GameObject* lock = gameObjectLockCrosshair.get()) {
        // Hides the icon for anything but a sliding door. The locker case must come after this,
        // since it switches the icon on again for a locked locker.
        lock->SetActive(false);
    }
    // Lockers with an easy lock
    if (auto* locker = hit->GetComponent<DoorSlidingActualDoorNoParent>()) {
        guiColorGlobal = demoGUIColorBlue;
        if (GameObject* lock = gameObjectLockCrosshair.get()) lock->SetActive(locker->easyLocked);
        if (doubleTap) {
            // Unlocking does not end the tap: the same double tap takes the pin, clears the lock
            // and goes on to open the door. Without a pin it stops at the locked sound.
            if (locker->easyLocked) {
                if (!bobbyPinAvailable()) {
                    playSound(e, &AudioManagerArchive::playAudioDoorIsLocked1);
                    return;
                }
                locker->easyLocked = false;
                // bobbyPinAvailable has just confirmed the save and newJSON, so both can be used
                // directly.
                saveGameScript->newJSON->jsonPossession.kirelsBobbyPins -= 1;  // no save, as the game does
                playSound(e, &AudioManagerArchive::playLockUnlockSound);
            }
            // Here the DoorSliding sits on the object that was hit, not on its parent as with the
            // sliding doors above.
            if (auto* door = hit->GetComponent<DoorSliding>()) door->toggleDoor("LockerDoor");
        }
    }
    if (hit->GetComponent<KeyItem>()) {
        guiColorGlobal = demoGUIColorCyan;
        // Picking up the key is not done in this method; the tap merely ends the frame's step, so
        // it cannot also start a conversation.
        if (doubleTap || triggerDownKey) return;
    }
    if (!doRoutineAllDoors(hit, doubleTap)) return;

    // Conversations and information items, nearer
    if (near) {
        // Talking comes before investigating, so one object never gets both prompts. The kill test
        // is separate: an NPC can show "Start Dialogue" while the colour turns red.
        if (conditionToStartDialogue(near)) {
            doUIText(demoGUIColorCyan, true, "Start Dialogue", "");
            if (doubleTap) startConversation(*near, true);
        } else if (conditionToInvestigate(near)) {
            doUIText(demoGUIColorCyan, true, "Investigate", "");
            if (doubleTap) startConversation(*near, false);
        }
        // Sets only the label and the colour; a double tap does not kill here. Update clears the
        // label at the start of each frame, so it goes when the player looks away.
        if (conditionToAttackAndKill(near)) {
            guiColorGlobal = demoGUIColorRed;
            if (UIOptions* options = uiOptions.get())
                if (Text* kill = options->textButtonKill.get()) kill->text = "Kill";
        }
    }
    if (Text* t = textCrosshair.get()) t->color = guiColorGlobal;
}

// Handles doors whose lock and DoorSliding sit on the parent of the object that was hit. The
// prompt is built from the tag, so a treasure box reads "Open Treasure Box".
bool DialogueReader::doRoutineAllDoors(GameObject* hit, bool doubleTapD) {
    if (!hit || !hit->GetComponent<DoorSlidingOneParentUp>()) return true;
    doUIText(guiColorGlobal, true, "Open " + hit->tag(), "");
    Transform* parent = hit->transform().parent();
    if (!doubleTapD || !parent) return true;
    auto* lock = parent->gameObject().GetComponent<DoorSlidingActualDoorNoParent>();
    // Only a door that is still locked goes further; one without a lock, or already unlocked, is
    // not toggled again from here.
    if (!lock || !lock->easyLocked) return true;
    Engine& e = engine();
    if (!bobbyPinAvailable()) {
        playSound(e, &AudioManagerArchive::playAudioDoorIsLocked1);
        return true;
    }
    lock->easyLocked = false;
    // Goes through the save object's own method, unlike the locker case in Update, which lowers
    // the count directly.
    saveGameScript->substractBobbyPin();
    playSound(e, &AudioManagerArchive::playLockUnlockSound);
    playSound(e, &AudioManagerArchive::playAudioSucess);
    if (auto* door = parent->gameObject().GetComponent<DoorSliding>()) door->toggleDoor("LockerDoor");
    if (hit->CompareTag("Treasure Box")) {
        // With its collider gone the box no longer stops the ray, so the same box cannot be
        // offered or unlocked through it again.
        if (auto* box = hit->GetComponent<BoxCollider>()) Destroy(box);
        // The Mercenaries counter label refreshes itself from treasureState.
        if (S::treasureState == "to-do") S::treasureState = "done";
    }
    return true;
}

// A trigger waits disabled until startConversation enables it, so an enabled one means the talk is
// already under way.
bool DialogueReader::conditionToStartDialogue(GameObject* hit) {
    auto* trigger = hit ? hit->GetComponent<ConversationTrigger>() : nullptr;
    if (!trigger || trigger->isActiveAndEnabled()) return false;
    // An empty slot (the NPC template's, not filled by the scene) is no talk at all.
    if (trigger->conversation.empty()) return false;
    if (S::currentlyDragging || S::currentlyCrawling || S::blockNewUIDialogueForFewSeconds) return false;
    // Besides cats, only objects tagged "Respawn" can talk, the same tag conditionToAttackAndKill
    // expects of a soldier.
    if (!(hit->CompareTag("Respawn") || hit->CompareTag("Cat"))) return false;
    if (playerSits(engine())) return false;
    // Not while the crossbow view is up: its double tap is dropped, so the prompt would promise nothing.
    SaveGame* save = saveGameScript ? saveGameScript.get() : FindComponent<SaveGame>(engine(), "SaveGame");
    // A scene without a save object has no crossbow view to respect, so talking is allowed there.
    return !save || save->isCrossbowMustDisabled();
}

// Does not look at the trigger's conversation slot; startConversation deals with a trigger that
// has nothing to play.
bool DialogueReader::conditionToInvestigate(GameObject* hit) {
    auto* trigger = hit ? hit->GetComponent<ConversationTrigger>() : nullptr;
    return trigger && !trigger->isActiveAndEnabled() && hit->CompareTag("Information_Item");
}

// Holds only on a Mercenaries map, so story characters never get the "Kill" label.
bool DialogueReader::conditionToAttackAndKill(GameObject* hit) {
    if (!hit || !AI::InMercenariesMap()) return false;
    if (S::currentlyDragging || S::currentlyCrawling) return false;
    auto* ai = hit->GetComponent<AI>();
    return ai && !ai->iAmKnockedOut && hit->CompareTag("Respawn");
}

namespace {

// A standing NPC stopped to talk turns to face the player about the vertical axis.
// Seated, tied or fallen ones keep their pose: their placement belongs to a chair,
// a restraint or the ragdoll.
void FacePlayer(GameObject& npc, const GameObject& player) {
    if (auto* motor = npc.GetComponent<ThirdPersonCharacter>()) {
        const ThirdPersonCharacter& m = *motor;
        if (m.m_SitPose1 || m.m_SitPose2 || m.m_SitPose3 || m.m_TiedUp || m.m_TiedUpStanding || m.m_TiedSitPose ||
            m.m_TiedSitPoseLegSpread || m.m_Die || m.m_LieDownInPathTub)
            return;
    }
    if (auto* ai = npc.GetComponent<AI>(); ai && ai->iAmKnockedOut) return;
    Vector3 toPlayer = player.transform().position() - npc.transform().position();
    // Drops the height difference, so an NPC on lower ground turns without tilting upwards.
    toPlayer.y = 0.0f;
    // The squared length is compared, so the limit is 0.01 units. Closer than that there is no
    // usable direction to normalize. An offset of (3, 1.5, 4) becomes (3, 0, 4) and then (0.6, 0,
    // 0.8).
    if (glm::dot(toPlayer, toPlayer) < 1e-4f) return;
    npc.transform().setRotation(math::LookRotation(math::Normalized(toPlayer)));
}

}  // namespace

// Everything the conversation needs, its actor and the matching UI, is set before the trigger is
// enabled in the last step, because enabling is what starts it.
void DialogueReader::startConversation(GameObject& hit, bool stopWalking) {
    auto* trigger = hit.GetComponent<ConversationTrigger>();
    if (!trigger) return;
    // A trigger with nothing to play leaves the NPC and the screen alone.
    if (!trigger->hasSomethingToPlay()) {
        trigger->Play();  // logs that it has nothing to play
        return;
    }
    if (GameObject* player = engine().Find("Player")) trigger->actor = player;
    if (auto* handler = dialogueSystemConversationStartEndHandler.get()) handler->setCorectUISystem(hit.tag());
    if (stopWalking) {
        // Switched off before the turn, so that navigation does not move or steer the NPC while it
        // talks. This method does not switch it on again.
        if (auto* agent = hit.GetComponent<NavMeshAgent>()) agent->setEnabled(false);
        if (const GameObject* player = engine().Find("Player")) FacePlayer(hit, *player);
    }
    // From here on both condition methods refuse this trigger, so a further double tap cannot
    // start it twice.
    trigger->setEnabled(true);
}

// Scene data sets these fields by the quoted names, so changing one cuts off the values stored
// under the old name.
VEX_COMPONENT(DialogueReader, Component) {
    t.field("dynamicVariableForSittingChair", &DialogueReader::dynamicVariableForSittingChair);
    t.field("dialogueSystemConversationStartEndHandler", &DialogueReader::dialogueSystemConversationStartEndHandler);
    t.field("rayCastHit", &DialogueReader::rayCastHit);
    t.field("imageObjectInformationCrosshair", &DialogueReader::imageObjectInformationCrosshair);
    t.field("textInformationCrosshair", &DialogueReader::textInformationCrosshair);
    t.field("textInformationCrosshairExtra", &DialogueReader::textInformationCrosshairExtra);
    t.field("demoTalkDistance", &DialogueReader::demoTalkDistance);
    t.field("gdemoGUITextGameObject", &DialogueReader::gdemoGUITextGameObject);
    t.field("demoGUIColorRed", &DialogueReader::demoGUIColorRed);
    t.field("demoGUIColorGreen", &DialogueReader::demoGUIColorGreen);
    t.field("demoGUIColorGray", &DialogueReader::demoGUIColorGray);
    t.field("demoGUIColorBlue", &DialogueReader::demoGUIColorBlue);
    t.field("demoGUIColorYellow", &DialogueReader::demoGUIColorYellow);
    t.field("demoGUIColorCyan", &DialogueReader::demoGUIColorCyan);
    t.field("triggerDownKey", &DialogueReader::triggerDownKey);
}

}  // namespace vex

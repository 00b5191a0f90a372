// The action dispatcher: its fields, start-up and the two command tables.
#include "player/UIOptions.h"

#include "common/AllStaticMemberVariable.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "player/CooldownKill.h"
#include "player/CrossbowFire.h"
#include "player/DeadBody.h"
#include "player/NpcTargets.h"
#include "player/RaycastRifle.h"
#include "player/ThirdPersonCharacter.h"
#include "player/TriggerStealthKill.h"
#include "player/WeaponCarryManager.h"
#include "presentation/ActionHint.h"
#include "presentation/AudioManagerArchive.h"
#include "presentation/camera/MoveCamera.h"
#include "presentation/camera/MoveCameraCat.h"
#include "state/SaveGame.h"

namespace vex {

using S = AllStaticMemberVariable;

// Registers the component's members under string names, so commands and scene references can reach
// them by name. The strings stand apart from the C++ names, and renaming a member leaves its
// string as it was. References that init() looks up itself, such as thirdPersonCharacter and
// coolDownKill, are left out of the table, while a few runtime values such as doZoomIn and
// npcToKillStealth are in it.
VEX_COMPONENT(UIOptions, Component) {
    t.field("targetPlayer", &UIOptions::targetPlayer);
    t.field("textBulletsLeft", &UIOptions::textBulletsLeft);
    t.field("camSlider", &UIOptions::camSlider);
    t.field("mainCamera1", &UIOptions::mainCamera1);
    t.field("mainCamera2", &UIOptions::mainCamera2);
    t.field("finalCamera_1", &UIOptions::finalCamera_1);
    t.field("finalCamera_2", &UIOptions::finalCamera_2);
    t.field("reloadCrossbowArrow", &UIOptions::reloadCrossbowArrow);
    t.field("shootCrossbowArrow", &UIOptions::shootCrossbowArrow);
    t.field("mySplatter", &UIOptions::mySplatter);
    t.field("mySplatterNeck", &UIOptions::mySplatterNeck);
    t.field("myWaterSplatter", &UIOptions::myWaterSplatter);
    t.field("additionalActionsContentWeapons", &UIOptions::additionalActionsContentWeapons);
    t.field("additionalActionsContentActions", &UIOptions::additionalActionsContentActions);
    t.field("additionalActionsContentCat", &UIOptions::additionalActionsContentCat);
    t.field("doZoomIn", &UIOptions::doZoomIn);
    t.field("cameraSwitchIsNotBlocked", &UIOptions::cameraSwitchIsNotBlocked);
    t.field("blockedCoolDownSimplified", &UIOptions::blockedCoolDownSimplified);
    t.field("crossbowAnimationScript", &UIOptions::crossbowAnimationScript);
    t.field("raycastRifle", &UIOptions::raycastRifle);
    t.field("npcToKillStealth", &UIOptions::npcToKillStealth);
    t.field("closestAI", &UIOptions::closestAI);
    t.method("tryToKill", &UIOptions::tryToKill);
    t.method("doSplatterForKirel", &UIOptions::doSplatterForKirel);
    t.method("doSplatterForKirelDeath", &UIOptions::doSplatterForKirelDeath);
    t.method("isAIThatSawKirelInRange", &UIOptions::isAIThatSawKirelInRange);
    t.method("uiButtonDynamicOptions", &UIOptions::uiButtonDynamicOptions);
    t.method("uiButtonDynamicOptionsCat", &UIOptions::uiButtonDynamicOptionsCat);
    t.method("uiButtonDynamic", &UIOptions::uiButtonDynamic);
    t.method("uiButtonMoreWeapons", &UIOptions::uiButtonMoreWeapons);
    t.method("uiButtonMoreActions", &UIOptions::uiButtonMoreActions);
    t.method("uiButtonMoreActionsCat", &UIOptions::uiButtonMoreActionsCat);
    t.method("uiButtonShowToDoListIf", &UIOptions::uiButtonShowToDoListIf);
    t.method("deactivateCrossbowEgoMode", &UIOptions::deactivateCrossbowEgoMode);
    t.method("deactivateAimEgoMode", &UIOptions::deactivateAimEgoMode);
    t.method("toggleCrawl", &UIOptions::toggleCrawl);
    t.method("stopCrawl", &UIOptions::stopCrawl);
    t.method("toggleDrag", &UIOptions::toggleDrag);
    t.method("stopDrag", &UIOptions::stopDrag);
    t.method("stopDie", &UIOptions::stopDie);
    t.method("uiButtonJump", &UIOptions::uiButtonJump);
    t.method("uiButtonHeal", &UIOptions::uiButtonHeal);
    // The registered name differs from the member here: it leads to the handler that takes a
    // target's name, because useBathTub() itself wants a GameObject pointer.
    t.method("useBathTub", &UIOptions::useBathTubNamed);
    t.method("makeCamLower", &UIOptions::makeCamLower);
    t.method("makeCamHigher", &UIOptions::makeCamHigher);
    t.method("onValueChangedCamSlider", &UIOptions::onValueChangedCamSlider);
    t.method("onValueChangedForceSlider", &UIOptions::onValueChangedForceSlider);
}

namespace {
// Accepts a null effect and one without a particle system, so init() can pass editor references
// that were left unset.
void SetEmission(GameObject* effect, bool on) {
    if (!effect) return;
    if (auto* particles = effect->GetComponentInChildren<ParticleSystem>(true)) particles->setEmission(on);
}
}  // namespace

void UIOptions::Start() {
    init();
    TriggerStealthKill::ShowInPalette(engine());
}

// Finds the collaborators by object name. A lookup that fails leaves its reference empty, which is
// why the handlers test each one before use. The character comes from targetPlayer, so without a
// player there is no thirdPersonCharacter and the aiming commands refuse.
void UIOptions::init() {
    Engine& e = engine();
    // The chairs are looked up through the Seating interface but held as a Component, so the
    // result is cast here and cast back in CANCEL_ACTION. Either cast gives null when the object
    // is not of both types.
    sittingColliderLogic = dynamic_cast<Component*>(FindComponent<Seating>(e, "SittingColliderLogic"));
    audioManagerArchive = FindComponent<AudioManagerArchive>(e, "AudioManager");
    if (GameObject* p = targetPlayer.get()) thirdPersonCharacter = p->GetComponent<ThirdPersonCharacter>();
    textButtonKill = FindComponent<Text>(e, "TextButtonKill");
    deadBody = FindComponent<DeadBody>(e, "DraggingDeadBody");
    textDragKill = FindComponent<Text>(e, "TextDragKill");
    // The two splatters are templates that get copied for each wound. Their emission is off so
    // that they don't bleed themselves, and the code that makes a copy turns it on again for that
    // copy.
    SetEmission(mySplatter.get(), false);
    SetEmission(mySplatterNeck.get(), false);
    coolDownKill = FindComponent<CooldownKill>(e, "CoolDownKill");
}

// The click sounds for any option, even one that is not handled; only ZOOM_IN_DIRECTLY goes on to
// change something.
void UIOptions::uiButtonDynamic(const std::string& option) {
    if (AudioManagerArchive* a = audioManagerArchive.get()) a->playAudioClick();
    if (option != "ZOOM_IN_DIRECTLY") return;
    auto* camera = FindComponent<Camera>(engine(), "MainCamera");
    if (!camera) return;
    // Toggles between 60 and 27 degrees with the camera itself as the only state. A view at 60 is
    // above 59 and goes to 27, and the next press finds 27 and returns to 60. Any other value up
    // to 59, say 45, also goes to 60.
    camera->fieldOfView = camera->fieldOfView > 59.0f ? 27.0f : 60.0f;
}

// The panel's own active flag is the only state of the toggle, so nothing here can get out of step
// when other code opens or closes the panel. The two handlers below work the same way.
void UIOptions::uiButtonMoreWeapons() {
    if (GameObject* o = additionalActionsContentWeapons.get()) o->SetActive(!o->activeSelf());
}

void UIOptions::uiButtonMoreActions() {
    if (GameObject* o = additionalActionsContentActions.get()) o->SetActive(!o->activeSelf());
}

void UIOptions::uiButtonMoreActionsCat() {
    if (GameObject* o = additionalActionsContentCat.get()) o->SetActive(!o->activeSelf());
}

void UIOptions::uiButtonShowToDoListIf(bool boolCondtion) {
    auto* save = FindComponent<SaveGame>(engine(), "SaveGame");
    if (!save) return;
    save->showLeftSideBarIf(boolCondtion);
    // The routine is started on the SaveGame component, so it belongs to that object and not to
    // this one. It runs for showing and for hiding, while hideEverything() is for showing only.
    save->StartCoroutine(save->WaitForUIBUG2(0.1f));
    if (boolCondtion) save->hideEverything();
}

// Compares the command with each known string in turn and runs at most one branch; an unknown
// command does nothing and reports nothing. The character may be missing, in which case `dead` is
// false and each branch has to test `me` before using it.
void UIOptions::uiButtonDynamicOptions(const std::string& curAction) {
    ThirdPersonCharacter* me = thirdPersonCharacter.get();
    const bool dead = me && me->m_Die;
    // The two aiming views share their preconditions and the switch guard.
    auto aimAllowed = [&] {
        // State is read at the moment of the call, not when the lambda is made. A true result also
        // proves that `me` is not null, so the aiming branches use it without another test.
        // m_Crossbow stands for the rifle as well: tryToKill() tells the two apart by
        // boolKirelHasRifleEquipped.
        return !S::playerIsCurrentlyHoldingSomething && me && me->m_Crossbow && !S::currentlyCrawling &&
               cameraSwitchIsNotBlocked;
    };

    if (curAction == "CANCEL_ACTION") {
        // Sitting comes first. While m_SitPose1 is set, a press only deals with the chair and a
        // held object stays in her hands.
        if (me && me->m_SitPose1) {
            if (auto* seats = dynamic_cast<Seating*>(sittingColliderLogic.get()))
                seats->deActivateSittingLogic(targetPlayer.get());
        } else if (S::playerIsCurrentlyHoldingSomething && me) {
            me->dropHead();
        }
    } else if (curAction == "RIFLE_SHOOT") {
        // A press with no bullets left is ignored, and with exactly 1 left the last shot still
        // goes off.
        if (!dead && !blockedCoolDownSimplified && S::bulletsSniperRifleLeft >= 1) fireRifle();
    } else if (curAction == "AIM_RIFLE") {
        if (!aimAllowed()) return;
        if (me->m_CrossbowAim) {
            // The guard closes before the switch starts, so a second press during the switch fails
            // aimAllowed() instead of starting another one.
            cameraSwitchIsNotBlocked = false;
            leaveRifleView();
        } else if (!S::currentlyDragging) {
            // Closed inside the branch and not ahead of the test: a press while dragging switches
            // nothing, and it must not leave the guard closed.
            cameraSwitchIsNotBlocked = false;
            enterRifleView();
        }
    } else if (curAction == "AIM_CROSSHAIR_DEACTIVATE") {
        // The one-way form does not ask aimAllowed(), so the view can be left even while the
        // switch guard is closed or she holds something. It does nothing when she isn't aiming, so
        // it can be sent without knowing the current view.
        if (me && me->m_CrossbowAim) deactivateCrossbowEgoMode();
    } else if (curAction == "AIM_CROSSHAIR") {
        if (!aimAllowed()) return;
        // Both outcomes below call a view switch, so the guard can close up front here.
        cameraSwitchIsNotBlocked = false;
        Log::Line("AIM_CROSSHAIR");
        if (me->m_CrossbowAim)
            deactivateCrossbowEgoMode();
        else
            enterCrossbowView();
    } else if (curAction == "AIM_EGO_DEACTIVATE") {
        // A disabled third-person camera is taken as the sign that another view is up. If it is
        // enabled there is nothing to leave.
        if (Camera* c = mainCamera1.get(); c && !c->enabled()) deactivateAimEgoMode();
    } else if (curAction == "AIM_EGO") {
        if (Camera* c = mainCamera1.get(); c && c->enabled())
            enterEgoView();
        else
            deactivateAimEgoMode();
        // Runs after entering and after leaving alike, so the camera height follows her posture
        // whichever way the view went.
        if (S::currentlyCrawling)
            makeCamLower();
        else
            makeCamHigher();
    } else if (curAction == "CROSSBOW_ZOOM") {
        Log::Line("CROSSBOW_ZOOM");
        if (auto* save = FindComponent<SaveGame>(engine(), "SaveGame")) {
            // doZoomIn holds what this press will do, not the present state. It starts as true, so
            // the first press enables the zoom and flips it to false, and the second press
            // disables the zoom and flips it back.
            if (doZoomIn)
                save->doStuffForCrossbowAimingZoomEnabled();
            else
                save->doStuffForCrossbowAimingZoomDisabled();
        }
        doZoomIn = !doZoomIn;
    } else if (curAction == "111") {
        if (CrossbowAnimationScript* clips = crossbowAnimationScript.get()) clips->loadAnimation1();
    } else if (curAction == "CROSSBOW_SHOOT") {
        if (dead) return;
        // The clip is started before the crossbow is looked up, so it doesn't depend on a bolt
        // being loaded.
        if (CrossbowAnimationScript* clips = crossbowAnimationScript.get()) clips->loadAnimation2();
        auto* crossbow = FindComponent<CrossbowFire>(engine(), "CrossbowOnCamera");
        if (!crossbow) return;
        if (!crossbow->currentLoaded) ActionHint::Say(engine(), "Reload first");
        crossbow->shootArcherToCrossbow();
        crossbow->setCorrectUIButtons(reloadCrossbowArrow.get(), shootCrossbowArrow.get());
    } else if (curAction == "CROSSBOW_LOAD") {
        auto* crossbow = FindComponent<CrossbowFire>(engine(), "CrossbowOnCamera");
        if (!crossbow) return;
        crossbow->loadArcherToCrossbow(crossbowAnimationScript.get());
        crossbow->setCorrectUIButtons(reloadCrossbowArrow.get(), shootCrossbowArrow.get());
    } else if (curAction == "CROSSBOW_UNLOAD") {
        if (CrossbowAnimationScript* clips = crossbowAnimationScript.get()) clips->loadAnimation4();
    } else if (curAction == "UNARMED") {
        auto* weapons = FindComponent<WeaponCarryManager>(engine(), "WeaponCarryManager");
        if (!weapons) return;
        weapons->unarmed();
        // Called after the weapon has changed, here and in SWITCH_WEAPON, so that the animation is
        // chosen for the new weapon state.
        weapons->updateCorrectAnimation();
        // The kill button reads this flag to choose between the sword and the bare-handed kill,
        // sound and blood, so it has to go together with the blade.
        S::boolKirelHasKatanaEquipped = false;
    } else if (curAction == "SWITCH_WEAPON") {
        auto* weapons = FindComponent<WeaponCarryManager>(engine(), "WeaponCarryManager");
        if (!weapons) return;
        weapons->switchWeapon_2_0();
        weapons->updateCorrectAnimation();
    } else if (curAction == "DROP_WEAPON") {
        // Each weapon's shared slot is paired with the name doDropLogic() needs. The entries point
        // at the slots, so the loop sees what is carried now; one press drops every weapon whose
        // slot is filled, and empty slots are skipped.
        const std::pair<Ref<GameObject>*, const char*> carried[] = {
            {&S::equippedKatana, "KATANA"}, {&S::equippedCrossbow, "CROSSBOW"}, {&S::equippedRifle, "RIFLE"}};
        for (auto& [weapon, name] : carried)
            if (GameObject* w = weapon->get()) doDropLogic(w, name);
        // Flags and slots are cleared only after the loop, because the loop still needs the slots
        // to find the weapons.
        S::boolKirelHasKatanaEquipped = S::boolKirelHasCrossbowEquipped = S::boolKirelHasRifleEquipped = false;
        S::equippedKatana = nullptr;
        S::equippedCrossbow = nullptr;
        S::equippedRifle = nullptr;
        // With m_Crossbow cleared, aimAllowed() refuses the aiming views and tryToKill() no longer
        // asks her to put a weapon away.
        if (me) me->m_Crossbow = me->m_EquippedWithKatana = false;
        if (auto* weapons = FindComponent<WeaponCarryManager>(engine(), "WeaponCarryManager"))
            weapons->showButtonKill();
    }
}

// The cat's counterpart of the dispatcher above. It looks up the cat, its camera and its pivot by
// name on each press, so a missing object just ends that command.
void UIOptions::uiButtonDynamicOptionsCat(const std::string& curAction) {
    Engine& e = engine();
    if (curAction == "CAT_CAMERA_RESET") {
        GameObject* pivot = e.Find("SecurityCameraPivot");
        if (!pivot) return;
        const Quaternion q = pivot->transform().localRotation();
        pivot->transform().setLocalRotation(math::Euler(q.x, q.y, 0.0f));
    } else if (curAction == "CAT_CAMERA_DEACTIVATE") {
        auto* security = FindComponent<Camera>(e, "SecurityCamera");
        // Turns the view off but never on; a press while the security camera is already off
        // changes nothing.
        if (security && security->enabled()) disableCatCamera();
    } else if (curAction == "CAT_CAMERA") {
        auto* security = FindComponent<Camera>(e, "SecurityCamera");
        if (!security) return;
        // The camera's enabled state decides the direction of the toggle, so no separate flag has
        // to be kept in step with it.
        if (security->enabled())
            disableCatCamera();
        else
            enterCatCamera();
    } else if (curAction == "CAT_CALL" || curAction == "CAT_CALL_NOWHISTLE") {
        if (curAction == "CAT_CALL")
            if (AudioManagerArchive* a = audioManagerArchive.get()) a->playAudioHumanWhistle();
        GameObject* cat = e.Find("CuCat");
        if (!cat) return;
        // The agent is enabled before the target is set, because an earlier CAT_STOP may have
        // switched it off. CAT_STOP undoes both steps: agent off, then no target.
        if (auto* agent = cat->GetComponentInChildren<NavMeshAgent>(true)) agent->setEnabled(true);
        if (auto* control = cat->GetComponent<WalkTarget>()) control->SetTarget(e.Find("Player"));
    } else if (curAction == "CAT_STOP") {
        GameObject* cat = e.Find("CuCat");
        if (!cat) return;
        if (auto* agent = cat->GetComponentInChildren<NavMeshAgent>(true)) agent->setEnabled(false);
        if (auto* control = cat->GetComponent<WalkTarget>()) control->SetTarget(nullptr);
    }
}

// Swaps the player's camera and its rig for the cat's, marks the cat as being in the camera view
// and exchanges the interface. Each lookup stands alone, so one missing object does not stop the
// others. Whatever is switched here needs its opposite in disableCatCamera().
void UIOptions::enterCatCamera() {
    Engine& e = engine();
    if (auto* rig = FindComponent<MoveCameraCat>(e, "SecurityCameraPivot")) rig->setEnabled(true);
    if (auto* rig = FindComponent<MoveCamera>(e, "GameObjectPivot")) rig->setEnabled(false);
    if (auto* cat = FindComponent<ThirdPersonCharacter>(e, "CuCat")) cat->m_cat_Security_Camera_on = true;
    if (auto* main = FindComponent<Camera>(e, "MainCamera")) main->setEnabled(false);
    if (auto* security = FindComponent<Camera>(e, "SecurityCamera")) security->setEnabled(true);
    if (auto* save = FindComponent<SaveGame>(e, "SaveGame")) {
        if (GameObject* panel = save->panelForSecurityCamera.get()) panel->SetActive(true);
        save->hidePreviousStuff();
    }
}

// Sets fixed values and does not restore remembered ones: MainCamera and its rig come on whatever
// their state was before. Both callers therefore check first that the security camera is on.
void UIOptions::disableCatCamera() {
    Engine& e = engine();
    if (auto* rig = FindComponent<MoveCameraCat>(e, "SecurityCameraPivot")) rig->setEnabled(false);
    if (auto* rig = FindComponent<MoveCamera>(e, "GameObjectPivot")) rig->setEnabled(true);
    if (auto* cat = FindComponent<ThirdPersonCharacter>(e, "CuCat")) cat->m_cat_Security_Camera_on = false;
    if (auto* main = FindComponent<Camera>(e, "MainCamera")) main->setEnabled(true);
    if (auto* security = FindComponent<Camera>(e, "SecurityCamera")) security->setEnabled(false);
    if (auto* save = FindComponent<SaveGame>(e, "SaveGame")) {
        if (GameObject* panel = save->panelForSecurityCamera.get()) panel->SetActive(false);
        save->showPreviousStuff();
    }
}

}  // namespace vex

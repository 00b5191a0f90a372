// The options menu, leaving a scene, the aiming-view panels and the home
// position: the SaveGame operations the play screen's menu and the player's
// actions call.
#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "common/SceneNames.h"
#include "platform/content/TypeRegistry.h"
#include "platform/render/Display.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/ui/WidgetRefs.h"
#include "platform/ui/Widgets.h"
#include "presentation/camera/CameraManager.h"
#include "state/MenuTargets.h"
#include "state/SaveGame.h"

namespace vex {

using S = AllStaticMemberVariable;

// Pairs each listed field and method with a name string. The string is independent of the C++
// identifier: renaming a member here does not change the registered name, and changing the string
// breaks whatever refers to the member by it.
void SaveGame::DescribeMenu(TypeBuilder<SaveGame>& t) {
    t.field("rifleOnCamera", &SaveGame::rifleOnCamera);
    t.field("crossbowOnCamera", &SaveGame::crossbowOnCamera);
    t.field("panelForRifleAiming", &SaveGame::panelForRifleAiming);
    t.field("panelForCrossbowAiming", &SaveGame::panelForCrossbowAiming);
    t.field("panelForSecurityCamera", &SaveGame::panelForSecurityCamera);
    t.method("uiMenuOpenOptions", &SaveGame::uiMenuOpenOptions);
    t.method("uiMenuButtonExitMenu", &SaveGame::uiMenuButtonExitMenu);
    t.method("uiMenuButtonExitScene", &SaveGame::uiMenuButtonExitScene);
    t.method("uiMenuButtonExitSceneNO", &SaveGame::uiMenuButtonExitSceneNO);
    t.method("uiMenuButtonExitSceneYES", &SaveGame::uiMenuButtonExitSceneYES);
    t.method("uiMenuShowAllButConfirmation", &SaveGame::uiMenuShowAllButConfirmation);
    t.method("uiMenuHideAllFirstPanel", &SaveGame::uiMenuHideAllFirstPanel);
    t.method("uiMenuButtonAudioSettings", &SaveGame::uiMenuButtonAudioSettings);
    t.method("uiMenuButtonVideoSettings", &SaveGame::uiMenuButtonVideoSettings);
    t.method("uiMenuResolution", &SaveGame::uiMenuResolution);
    t.method("uiMenuResolutionReturn", &SaveGame::uiMenuResolutionReturn);
    t.method("uiButtonRestartLevel", &SaveGame::uiButtonRestartLevel);
    t.method("doStuffForQuitGame", &SaveGame::doStuffForQuitGame);
    t.method("savePositionOfThePlayerinScene", &SaveGame::savePositionOfThePlayerinScene);
    t.method("resetPositionOfThePlayerinScene", &SaveGame::resetPositionOfThePlayerinScene);
    t.method("uiMenuButtonResetKirelsPosition", &SaveGame::uiMenuButtonResetKirelsPosition);
    t.method("doStuffForRifleAimingEnabled", &SaveGame::doStuffForRifleAimingEnabled);
    t.method("doStuffForRifleAimingDisabled", &SaveGame::doStuffForRifleAimingDisabled);
    t.method("doStuffForCrossbowAimingEnabled", &SaveGame::doStuffForCrossbowAimingEnabled);
    t.method("doStuffForCrossbowAimingDisabled", &SaveGame::doStuffForCrossbowAimingDisabled);
    t.method("doStuffForCrossbowAimingZoomEnabled", &SaveGame::doStuffForCrossbowAimingZoomEnabled);
    t.method("doStuffForCrossbowAimingZoomDisabled", &SaveGame::doStuffForCrossbowAimingZoomDisabled);
    t.method("doStuffForEgoPerspestiveEnabled", &SaveGame::doStuffForEgoPerspestiveEnabled);
    t.method("doStuffForEgoPerspestiveDisabled", &SaveGame::doStuffForEgoPerspestiveDisabled);
    t.method("isCrossbowMustDisabled", &SaveGame::isCrossbowMustDisabled);
}

/* AIMING-VIEW PANELS */

void SaveGame::doStuffForRifleAimingEnabled() {
    // The crossbow model is switched off here so that the two weapon models do not show together
    // in the rifle view.
    SetActive(rifleOnCamera, true);
    SetActive(crossbowOnCamera, false);
    SetActive(panelForRifleAiming, true);
    hidePreviousStuff();
    hideTestCanvasCrosshair();
    uiButtonHideStats();
}

// Takes away the panel and brings back the hidden widgets and the crosshair. The rifleOnCamera
// model is not touched, so it keeps its active state.
void SaveGame::doStuffForRifleAimingDisabled() {
    showPreviousStuff();
    SetActive(panelForRifleAiming, false);
    showTestCanvasCrosshair();
}

void SaveGame::doStuffForCrossbowAimingEnabled() {
    SetActive(crossbowOnCamera, true);
    SetActive(panelForCrossbowAiming, true);
    hidePreviousStuff();
    hideTestCanvasCrosshair();
    uiButtonHideStats();
}

// Leaves the crossbowOnCamera model active, so isCrossbowMustDisabled still answers false
// afterwards, until something else switches the model off, as entering the rifle view does.
void SaveGame::doStuffForCrossbowAimingDisabled() {
    showPreviousStuff();
    SetActive(panelForCrossbowAiming, false);
    showTestCanvasCrosshair();
}

// Puts the model in its centred pose: x goes from 0.077 to 0 and the yaw from 353.2901 degrees to
// 0. The values are absolute, not offsets, so repeated calls do not make the model drift. A change
// to either pose should be weighed against the other, since the two zoom methods swap between
// them.
void SaveGame::doStuffForCrossbowAimingZoomEnabled() {
    if (GameObject* model = crossbowOnCamera.get()) {
        model->transform().setLocalPosition(Vector3(0.0f, -0.211f, -2.331f));
        model->transform().setLocalRotation(math::Euler(354.6f, 0.0f, 0.0f));
    }
}

// Restores the off-centre pose, with a yaw of 353.2901 degrees, which is about 6.7 degrees short
// of a full turn. The pitch of 354.6 is the same in both poses.
void SaveGame::doStuffForCrossbowAimingZoomDisabled() {
    if (GameObject* model = crossbowOnCamera.get()) {
        model->transform().setLocalPosition(Vector3(0.077f, -0.21f, -2.221f));
        model->transform().setLocalRotation(math::Euler(354.6f, 353.2901f, 0.0f));
    }
}

void SaveGame::doStuffForEgoPerspestiveEnabled() {
    SetActive(panelForEgoPerspective, true);
    hidePreviousStuff();
}

void SaveGame::doStuffForEgoPerspestiveDisabled() {
    SetActive(panelForEgoPerspective, false);
    showPreviousStuff();
}

// An empty reference counts as disabled too, so the caller gets true both when there is no model
// and when the model is switched off.
bool SaveGame::isCrossbowMustDisabled() {
    GameObject* model = crossbowOnCamera.get();
    return !model || !model->activeSelf();
}

/* OPTIONS MENU */

void SaveGame::uiMenuOpenOptions() {
    // The call works as a toggle: with the menu already open it closes it and returns before the
    // hide calls and the click sound.
    if (IsActive(menuSet2MenuParent)) {
        SetActive(menuSet2MenuParent, false);
        showTestCanvasCrosshair();
        return;
    }
    SetActive(menuSet2MenuParent, true);
    hidePreviousStuff();
    hideTestCanvasCrosshair();
    hideMobileStickController();
    uiButtonHideStats();
    doClickSound();
}

void SaveGame::uiMenuButtonExitMenu() {
    doClickSound();
    SetActive(menuSet2MenuParent, false);
    showPreviousStuff();
    showMobileStickController();
    showTestCanvasCrosshair();
    auto* weapons = FindComponent<WeaponButtons>(engine(), "WeaponCarryManager");
    // The menu is already closed and the controls are back by this point, so a scene without a
    // WeaponCarryManager only misses the choice of weapon button.
    if (!weapons) return;
    // The rifle wins over everything else. The crossbow gets its aim button only when no katana is
    // equipped: with crossbow and katana together, or with no weapon at all, the kill button is
    // shown.
    if (S::boolKirelHasRifleEquipped)
        weapons->showButtonRifle();
    else if (S::boolKirelHasCrossbowEquipped && !S::boolKirelHasKatanaEquipped)
        weapons->showButtonAimCrossbow();
    else
        weapons->showButtonKill();
}

// Only reveals the yes and no buttons; the scene is left when uiMenuButtonExitSceneYES runs, and
// uiMenuButtonExitSceneNO hides the pair again.
void SaveGame::uiMenuButtonExitScene() {
    doClickSound();
    SetActive(menuSet2ExitSceneYes, true);
    SetActive(menuSet2ExitSceneNo, true);
}

void SaveGame::uiMenuButtonExitSceneNO() {
    doClickSound();
    SetActive(menuSet2ExitSceneYes, false);
    SetActive(menuSet2ExitSceneNo, false);
}

// The cleanup runs first, while the objects it looks up still belong to the scene being left. The
// skipAdsOnce flag is set before the change of scene so that it is already in place when loading
// begins.
void SaveGame::uiMenuButtonExitSceneYES() {
    doStuffForQuitGame();
    S::skipAdsOnce = true;
    LoadingScene::ChangeScene(engine(), S::SCENE_NAME_START_SCREEN, true);
}

// Returns the menu to its first page, with both sub-panels and the exit confirmation closed. It
// serves the return button of the resolution page and the cleanup on leaving a scene.
void SaveGame::uiMenuShowAllButConfirmation() {
    for (Ref<GameObject>* o : {&menuSet2ExitMenu, &menuSet2ExitScene, &menuSet2AudioSettings, &menuSet2VideoSettings,
                               &menuSet2HideShowScoreNumber})
        SetActive(*o, true);
    SetActive(menuSet2AudioQualityButtons, false);
    SetActive(menuSet2ResolutionButtons, false);
    SetActive(menuSet2ExitSceneYes, false);
    SetActive(menuSet2ExitSceneNo, false);
}

// Also hides the two sub-panels, so the audio and video handlers must call this first and switch
// their own panel on afterwards; in the reverse order the panel would vanish again. A button added
// to the menu belongs in this list and in uiMenuShowAllButConfirmation.
void SaveGame::uiMenuHideAllFirstPanel() {
    for (Ref<GameObject>* o : {&menuSet2ExitMenu, &menuSet2ExitScene, &menuSet2AudioSettings, &menuSet2VideoSettings,
                               &menuSet2HideShowScoreNumber, &menuSet2AudioQualityButtons, &menuSet2ResolutionButtons,
                               &menuSet2ExitSceneYes, &menuSet2ExitSceneNo})
        SetActive(*o, false);
}

void SaveGame::uiMenuButtonAudioSettings() {
    doClickSound();
    uiMenuHideAllFirstPanel();
    SetActive(menuSet2AudioQualityButtons, true);
}

void SaveGame::uiMenuButtonVideoSettings() {
    doClickSound();
    uiMenuHideAllFirstPanel();
    SetActive(menuSet2ResolutionButtons, true);
}

// Gives the 16:9 width, truncated to whole pixels. The factor lies slightly above 16/9 so that
// exact widths survive the cut: 1080 gives just over 1920 and becomes 1920, while 1.777777 would
// end at 1919. A height of 768 gives 1365.
int SaveGame::ResolutionWidthFor(int height) { return static_cast<int>(static_cast<float>(height) * 1.777778f); }

void SaveGame::uiMenuResolution(int y) { engine().system<Display>().SetResolution(ResolutionWidthFor(y), y, true); }

void SaveGame::uiMenuResolutionReturn() { uiMenuShowAllButConfirmation(); }

// Does nothing in a scene that has no CameraManagerStoryMode with a StoryRestart component.
void SaveGame::uiButtonRestartLevel() {
    if (auto* flight = FindComponent<StoryRestart>(engine(), "CameraManagerStoryMode")) flight->uiRestart();
}

/* LEAVING A SCENE */

void SaveGame::doStuffForQuitGame() {
    // Brings the player, the menu and the clock back to a neutral state before the scene is left.
    // Both components are looked up once and checked before use, so the rest of the cleanup still
    // runs where one of them is absent.
    Engine& e = engine();
    auto* options = FindComponent<PlayerActions>(e, "OptionsWithScript");
    doClickSound();
    if (options) options->stopCrawl();
    SetActive(menuSet2MenuParent, false);
    // The menu parent is already hidden, but its children keep their own active flags; without
    // this reset an open sub-panel or confirmation would still be showing when the parent is
    // switched on again.
    uiMenuShowAllButConfirmation();
    S::gameIsPaused = false;
    auto* motor = FindComponent<PlayerBody>(e, "Player");
    if (motor) motor->dropHead();
    if (options) {
        options->uiButtonDynamicOptionsCat("CAT_STOP");
        options->uiButtonDynamicOptions("DROP_WEAPON");
    }
    uiButtonTimeNormal();
    if (options) {
        options->uiButtonDynamicOptions("CANCEL_ACTION");
        options->stopDrag();
    }
    if (motor) motor->clearDeath();
    showLeftSideBarIf(false);
    movestickEnabled(true);
    SetActive(buttonKill, true);
    SetMainCamerasBelow(e, "FINAL_Camera", false);
    SetMainCamerasBelow(e, "FINAL_Camera1", false);
    if (auto* canvas = FindComponent<Canvas>(e, "ShowSaveGame")) canvas->setEnabled(true);
}

/* HOME POSITION */

void SaveGame::savePositionOfThePlayerinScene() {
    // Only the home scene has stored coordinates. This check and the player lookup come before
    // current(), so a call from elsewhere neither loads nor saves the document.
    if (currentSceneName() != S::SCENE_NAME_KIRELSHOME) return;
    GameObject* player = engine().Find("Player");
    if (!player) return;
    JSON& doc = current();
    const Vector3 p = player->transform().position();
    const Quaternion q = player->transform().rotation();
    doc.jsonKirelsPosition.sceneKirelsHomeKirelPositionX = p.x;
    doc.jsonKirelsPosition.sceneKirelsHomeKirelPositionY = p.y;
    doc.jsonKirelsPosition.sceneKirelsHomeKirelPositionZ = p.z;
    // These are quaternion components, not degrees: a quarter turn about the y axis stores roughly
    // 0.707 in Y. The w component is not stored.
    doc.jsonKirelsPosition.sceneKirelsHomeKirelRotationX = q.x;
    doc.jsonKirelsPosition.sceneKirelsHomeKirelRotationY = q.y;
    doc.jsonKirelsPosition.sceneKirelsHomeKirelRotationZ = q.z;
    SaveCurrent();
}

// Moves the player's body to a fixed spot in the home scene, turned 84 degrees about the y axis.
// The stored position fields are not written by this method; savePositionOfThePlayerinScene is the
// one that fills them.
void SaveGame::resetPositionOfThePlayerinScene() {
    if (currentSceneName() != S::SCENE_NAME_KIRELSHOME) return;
    GameObject* player = engine().Find("Player");
    if (!player) return;
    player->transform().setPosition(Vector3(0.45f, 0.1182332f, 36.89f));
    player->transform().setRotation(math::Euler(0.0f, 84.0f, 0.0f));
    SaveCurrent();
}

void SaveGame::uiMenuButtonResetKirelsPosition() {
    doClickSound();
    resetPositionOfThePlayerinScene();
}

// As a coroutine it must be started to have an effect. The wait time is taken by value, so it
// stays valid while the routine is suspended.
Routine SaveGame::WaitForUIBUG2(float waitTime) {
    co_await WaitSeconds(waitTime);
    activateQuestUIBUG();
}

}  // namespace vex

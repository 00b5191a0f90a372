// SaveGame: the HUD group switches, the statistics panel with its pages and
// info overlay, the time buttons and the start-time wiring of the HUD.
#include "common/AllStaticMemberVariable.h"
#include "common/InputFlags.h"
#include "common/SceneNames.h"
#include "online/VideoAdsManager.h"
#include "platform/conversation/QuestLogWindow.h"
#include "platform/core/Log.h"
#include "platform/core/LogOnce.h"
#include "platform/input/TouchStick.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"
#include "platform/ui/WidgetRefs.h"
#include "platform/ui/Widgets.h"
#include "presentation/AudioManagerArchive.h"
#include "state/MenuTargets.h"
#include "state/SaveGame.h"

namespace vex {

namespace {

// Switches the TouchStick component rather than its object, so the stick's active state and that
// of its group stay as they were. An empty reference or an object without a TouchStick is passed
// over.
void SetStick(Ref<GameObject>& stick, bool on) {
    if (GameObject* g = stick.get())
        if (TouchStick* c = g->GetComponent<TouchStick>()) c->setEnabled(on);
}

// The number text next to a bar: child 0 / child 0 / child 1 of the named
// object, else the first text below it.
Text* BarText(Engine& engine, const std::string& name) {
    GameObject* o = engine.FindAny(name);
    if (!o) return nullptr;
    // Every step down is tested, so a missing child at some depth, or a last child without a Text,
    // ends in the wider search below instead of a null access.
    Transform* t = o->transform().GetChild(0);
    if (t) t = t->GetChild(0);
    if (t) t = t->GetChild(1);
    if (t)
        if (Text* text = t->gameObject().GetComponent<Text>()) return text;
    return o->GetComponentInChildren<Text>(true);
}

}  // namespace

/* GROUP SWITCHES */

void SaveGame::hideEverything() {
    // The crosshair and panelForEgoPerspective are not part of this switch and keep their state.
    SetActive(parentMobileSingleStickControl, false);
    SetActive(parentPreviousStuff, false);
    SetActive(challengeOnlyStuff, false);
    SetActive(storyModeOnlyStuff, false);
    // Closing the panel has side effects: it sets buttonKill and buttonKillCoolDown active and
    // makes the shop button clickable again.
    uiButtonHideStats();
}

// Brings back the stick group alone, so it does not undo hideEverything; the other groups need
// their own switches or showEverythingForScene.
void SaveGame::showEverything() { SetActive(parentMobileSingleStickControl, true); }

void SaveGame::showEverythingForScene() {
    SetActive(parentMobileSingleStickControl, true);
    SetActive(parentPreviousStuff, true);
    // Outside the Mercenaries maps the challenge group is left as it is, not hidden, and
    // storyModeOnlyStuff is not touched in either case.
    if (scenes::IsMercenariesMap(currentSceneName())) SetActive(challengeOnlyStuff, true);
}

void SaveGame::showEverything2() {
    SetActive(parentMobileSingleStickControl, true);
    // The presence of an object named "FINAL_Camera" picks the group to show. Neither branch hides
    // the other group, so a caller changing views has to do that itself.
    if (engine().Find("FINAL_Camera"))
        SetActive(parentPreviousStuff, true);
    else
        SetActive(panelForEgoPerspective, true);
}

void SaveGame::hidePreviousStuff() { SetActive(parentPreviousStuff, false); }
void SaveGame::showPreviousStuff() { SetActive(parentPreviousStuff, true); }
void SaveGame::hideChallengeOnly() { SetActive(challengeOnlyStuff, false); }
void SaveGame::showChallengeOnly() { SetActive(challengeOnlyStuff, true); }
void SaveGame::hideStoryModeOnly() { SetActive(storyModeOnlyStuff, false); }
void SaveGame::showstoryModeOnly() { SetActive(storyModeOnlyStuff, true); }
void SaveGame::hideMobileStickController() { SetActive(parentMobileSingleStickControl, false); }
void SaveGame::showMobileStickController() { SetActive(parentMobileSingleStickControl, true); }
void SaveGame::hideTestCanvasCrosshair() { SetActive(gameobjectTestCanvasCrosshair, false); }
void SaveGame::showTestCanvasCrosshair() { SetActive(gameobjectTestCanvasCrosshair, true); }
void SaveGame::hidePanelForEgoPespective() { SetActive(panelForEgoPerspective, false); }
void SaveGame::showPanelForEgoPespective() { SetActive(panelForEgoPerspective, true); }
void SaveGame::hideButtonHideX() { SetActive(buttonHide, false); }
void SaveGame::showButtonHideX() { SetActive(buttonHide, true); }
// Takes away the crosshair only. The matching show call restores the stick as well, so a caller
// may switch the stick off separately in between.
void SaveGame::hideEverythingForStealthKill() { SetActive(gameobjectTestCanvasCrosshair, false); }

// Returns at once; the crosshair and stick come back when the routine's wait has ended.
void SaveGame::showEverythingForStealthKill() { StartCoroutine(showEverythingForStealthKillRoutine()); }

Routine SaveGame::showEverythingForStealthKillRoutine() {
    co_await WaitSeconds(1.5);
    SetActive(gameobjectTestCanvasCrosshair, true);
    // Goes straight to the component and so skips the start screen test of movestickEnabled.
    SetStick(movestick, true);
}

void SaveGame::movestickEnabled(bool condition) {
    // On the start screen the stick stays off whatever the caller asks for.
    SetStick(movestick, condition && currentSceneName() != scenes::kStartScreen);
}

void SaveGame::showLeftSideBarIf(bool conditon) {
    if (conditon) {
        playSound(&AudioManagerArchive::playAudioClick);
        // The flag lives in InputFlags, not in this component, so it holds until something clears
        // it. Each call with true needs a later call with false, or input stays marked as paused.
        InputFlags::gameIsPausedExtern = true;
        SetStick(movestick, false);
        SetActive(gameobjectTestCanvasCrosshair, false);
    } else {
        InputFlags::gameIsPausedExtern = false;
        // Enables the stick without the start screen test, which is why initUIButtons calls
        // movestickEnabled(false) after using this branch.
        SetStick(movestick, true);
        SetActive(gameobjectTestCanvasCrosshair, true);
    }
}

void SaveGame::activateQuestUIBUG() { StartCoroutine(activateQuestUIBUGRoutine()); }

Routine SaveGame::activateQuestUIBUGRoutine() {
    co_await WaitSeconds(0.1);
    // Switching the quest log's tabs makes it rebuild its list.
    if (GameObject* q = questUI.get())
        if (auto* log = q->GetComponent<QuestLogWindow>()) {
            // The active quests come second so that the log ends on that tab.
            log->ClickShowCompletedQuests();
            log->ClickShowActiveQuests();
        }
}

void SaveGame::initUIButtons() {
    // The loops here go over pointers to the members, so no references are copied and the same
    // list form also serves for fields that get assigned.
    for (Ref<GameObject>* o : {&menuSet2MenuParent, &menuSet2AudioQualityButtons, &menuSet2ResolutionButtons,
                               &menuSet2ExitSceneYes, &menuSet2ExitSceneNo})
        SetActive(*o, false);
    // Clears a pause flag left set earlier, and also turns the stick and crosshair on; the stick
    // is switched off again further down, so the order matters.
    showLeftSideBarIf(false);
    SetActive(challengeOnlyStuff, false);
    SetActive(storyModeOnlyStuff, false);
    for (Ref<GameObject>* o : {&infotextLabel, &infotexttextStats, &infotexttextCondition, &infotexttextChallenge,
                               &infotexttextCustomize, &infotexttextEvent})
        SetActive(*o, false);

    // The period widgets are collected and stay hidden.
    auto collect = [&](const char* parentName, std::vector<Ref<GameObject>>& into) {
        GameObject* parent = engine().FindAny(parentName);
        // Without the parent object the list keeps its former content.
        if (!parent) return;
        // Emptied first so that a second run does not enter the same children twice. The list
        // index equals the child index.
        into.clear();
        for (int i = 0; i < parent->transform().childCount(); ++i) {
            GameObject& child = parent->transform().GetChild(i)->gameObject();
            into.emplace_back(&child);
            child.SetActive(false);
        }
    };
    collect("PeriodStuff", bloodDays);
    collect("PeriodStuffText", bloodDaysText);
    SetActive(gameobjectTimeSpeedBloodDays, false);

    const std::pair<const char*, Ref<Text>*> barTexts[] = {
        {"Hunger", &textHunger},
        {"Thirst", &textThirst},
        {"Thrill", &textThrill},
        {"Toilet", &textToilet},
        {"Tampon", &textTampon},
        {"HungerPussycat", &textHungerPussycat},
        {"ToiletPussycat", &textToiletPussycat},
        {"EventFood", &textEventFood},
        {"EventMoney", &textEventMoney},
        {"EventSupplements", &textEventSupplements},
        {"EventHygiene", &textEventHygiene},
        {"EventSpecialDiamond", &textEventSpecialDiamond},
        {"EventSpecialGift", &textEventSpecialGift},
        {"Life", &textLife},
        {"Damage", &textDamage},
        {"Range", &textRange},
        {"Cooldown", &textCooldown},
        {"Speed", &textSpeed},
        {"EquippedWeaponDamage", &textEquippedWeaponDamage},
        {"EquippedWeaponRange", &textEquippedWeaponRange},
        {"EquippedWeaponCooldown", &textEquippedWeaponCooldown},
    };
    // Only empty fields are looked up, so a text assigned by the scene wins over the search by
    // name. A name that is not found leaves the field empty.
    for (const auto& [name, field] : barTexts)
        if (!field->get()) *field = BarText(engine(), name);
    if (!textSkillTreeSpheres.get())
        if (GameObject* o = engine().FindAny("TextSkillTreeSpheres")) textSkillTreeSpheres = o->GetComponent<Text>();

    // Must stay after showLeftSideBarIf(false), which enables the stick.
    movestickEnabled(false);
    for (Ref<GameObject>* page :
         {&areaStats, &areaCondition, &areaChallenge, &areaCustomize, &areaEvent, &areaPossession})
        SetActive(*page, false);
    // Leaves the statistics page selected inside the panel; whether the panel itself is visible
    // depends on showSaveGame, which is not changed here.
    uiButtonStats();
}

/* STATISTICS PANEL */

void SaveGame::uiButtonShowStats() {
    // No page is chosen here, so the panel opens on the page that was last selected.
    SetActive(showSaveGame, true);
    SetActive(buttonKill, false);
    SetActive(buttonKillCoolDown, false);
    playSound(&AudioManagerArchive::playAudioClick);
    // The shop opens on the start screen and wherever the scene holds one (the home).
    SetClickable(showCatalogButton, currentSceneName() == scenes::kStartScreen ||
                                        FindComponent<ShopWindow>(engine(), "Catalog") != nullptr);
}

void SaveGame::uiButtonHideStats() {
    // Clickable again in every scene, since the restriction set by uiButtonShowStats applies only
    // while the panel is open.
    SetClickable(showCatalogButton, true);
    SetActive(showSaveGame, false);
    SetActive(buttonKill, true);
    SetActive(buttonKillCoolDown, true);
}

void SaveGame::showStatsPage(Ref<GameObject>& page) {
    playSound(&AudioManagerArchive::playAudioClick);
    // All six pages go off before one goes on. `page` refers to one of these same members, so
    // showing it first would hide it again.
    for (Ref<GameObject>* p : {&areaStats, &areaCondition, &areaChallenge, &areaCustomize, &areaEvent, &areaPossession})
        SetActive(*p, false);
    SetActive(infotextLabel, false);
    SetActive(page, true);
}

void SaveGame::uiButtonStats() { showStatsPage(areaStats); }
void SaveGame::uiButtonCondition() { showStatsPage(areaCondition); }
void SaveGame::uiButtonChallenge() { showStatsPage(areaChallenge); }
void SaveGame::uiButtonCustomize() { showStatsPage(areaCustomize); }
void SaveGame::uiButtonEvent() { showStatsPage(areaEvent); }
void SaveGame::uiButtonPossession() { showStatsPage(areaPossession); }

void SaveGame::uiButtonToggleInfo() {
    playSound(&AudioManagerArchive::playAudioClick);
    Ref<GameObject>* texts[] = {&infotexttextStats, &infotexttextCondition, &infotexttextChallenge,
                                &infotexttextCustomize, &infotexttextEvent};
    // The label's active state is the toggle's only memory: when it is on, this press closes the
    // overlay and returns.
    if (IsActive(infotextLabel)) {
        SetActive(infotextLabel, false);
        for (auto* t : texts) SetActive(*t, false);
        return;
    }
    SetActive(infotextLabel, true);
    // Both arrays share one order, so an index pairs a page with its text: with areaCustomize
    // open, i = 3 shows infotexttextCustomize. areaPossession has no entry, so on that page only
    // the label appears.
    Ref<GameObject>* pages[] = {&areaStats, &areaCondition, &areaChallenge, &areaCustomize, &areaEvent};
    for (int i = 0; i < 5; ++i)
        if (IsActive(*pages[i])) SetActive(*texts[i], true);
}

void SaveGame::uiButtonShop() {
    // Five badges still take the ad branch, six or more set the two flags instead. A scene without
    // a VideoAdsManager skips the ads, and the shop opens all the same.
    if (getMercenariesBadges().size() < 6) {
        if (auto* ads = FindComponent<VideoAdsManager>(engine(), "VideoAdsManager")) {
            ads->initlizeAds();
            ads->showAddsTwice();
        }
    } else {
        AllStaticMemberVariable::TRIGGER_AD = true;
        AllStaticMemberVariable::SHOW_HAS_BEEN_OPENED = true;
    }
    uiButtonHideStats();
    // Where no "Catalog" shop exists, the press just closes the panel.
    if (auto* catalog = FindComponent<ShopWindow>(engine(), "Catalog")) catalog->showCatalog();
}

/* OTHER BUTTONS */

void SaveGame::uiButtonTimeFaster() {
    // An absolute value, so repeated presses do not add up. The two buttons swap, leaving the one
    // that leads back to normal speed.
    engine().time().timeScale = 6.0f;
    SetActive(buttonFast, false);
    SetActive(buttonNormal, true);
    playSound(&AudioManagerArchive::playAudioClick);
}

void SaveGame::uiButtonTimeNormal() {
    engine().time().timeScale = 1.0f;
    SetActive(buttonFast, true);
    SetActive(buttonNormal, false);
    playSound(&AudioManagerArchive::playAudioClick);
}

void SaveGame::uiButtonInfo() { Log::Line("INFO"); }

void SaveGame::uiCheckboxToggleDebugLog(bool newValue) {
    Log::Line(std::string("NewValue ") + (newValue ? "True" : "False"));
    SetActive(reporterSuperImportant, newValue);
    SetActive(buttonInfoStoryMode, newValue);
}

void SaveGame::OnClick_TP_START() {
    // Does nothing in a scene without a ChallengeStartPoint.
    if (auto* map = engine().FindObjectOfType<ChallengeStartPoint>()) map->setPlayerToSTART();
}

void SaveGame::doClickSound() { playSound(&AudioManagerArchive::playAudioClick); }

}  // namespace vex

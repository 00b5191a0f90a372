// Main-menu buttons and the salute sequence into Mercenaries mode.
#include "flow/UIOptionsIntro.h"

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "flow/SceneLinks.h"
#include "online/AdsGoogle.h"
#include "online/StatsWebService.h"
#include "online/VideoAdsManager.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Settings.h"
#include "platform/dialogue/Alerts.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "player/ThirdPersonCharacter.h"
#include "state/SaveGame.h"

// uiButtonGetMainGame reads this setting by the same key, so the two names must stay equal.
VEX_SETTING(URL_MAIN_GAME_STORE, "https://store.example.com/developer/vexmoor",
            "store page listing the maker's games (main menu)");

namespace vex {

using S = AllStaticMemberVariable;

namespace {
// One list serves both the raising and the lowering of the salute, so a character added here also
// has its flag cleared before the scene changes.
const char* const kPosedCharacters[] = {"Juna Pell 1", "Juna Pell 2", "Juna Pell 3", "Juna Pell 4"};
}

void UIOptionsIntro::uiButtonLoadStoryMode() {
    LoadingScene::ChangeScene(engine(), S::SCENE_NAME_STORY_MODE_SELECTION);
}

void UIOptionsIntro::uiButtonLoadKirelsHome() { LoadingScene::ChangeScene(engine(), S::SCENE_NAME_KIRELSHOME); }

// Changes no scene itself: the level check comes first, and proceed() does the rest once the reply
// is positive.
void UIOptionsIntro::uiButtonloadChallenge() { getLevel(); }

void UIOptionsIntro::Awake() { linkLevelCheck(); }

// Again at start: the service may have joined the object after this menu.
void UIOptionsIntro::Start() { linkLevelCheck(); }

void UIOptionsIntro::linkLevelCheck() {
    // The level check on this object proceeds into this menu.
    if (auto* service = GetComponent<StatsWebService>())
        service->setProceed([menu = Ref<UIOptionsIntro>(this)] {
            if (menu) menu->proceed();
        });
}

void UIOptionsIntro::getLevel() {
    // The web client's StatsWebService on this object sends the check and, on
    // "OK", calls proceed(); without it the check fails as an unanswered request does.
    if (auto* service = GetComponent<StatsWebService>())
        service->getLEVEL();
    else
        Alerts::Show(engine(), kNotConnected, 10.0f);
}

void UIOptionsIntro::proceed() {
    // A second tap on the Mercenaries button during the salute would start a
    // second scene change through the loading scene.
    if (saluting_) return;
    // Nothing in this class sets it back, so one instance runs the sequence once.
    saluting_ = true;
    Engine& e = engine();
    if (auto* ads = FindComponent<VideoAdsManager>(e, "VideoAdsManager")) ads->initlizeAds();
    if (!S::SHOW_HAS_BEEN_OPENED) {
        AdsGoogle::shown = false;
        S::TRIGGER_AD = true;
    }
    // The catalogue button is locked for the length of the salute, so a tap on it cannot interrupt
    // the pending scene change. A scene without that button just skips this.
    if (GameObject* shop = e.Find("ButtonCatalog"))
        if (Button* b = shop->GetComponent<Button>()) b->interactable = false;
    // The player salutes at once, the four characters join at 0.5 s, and at 3.2 s every flag is
    // lowered and the scene changes. This delay must stay longer than the next one, or the
    // characters' flags would be raised after they had been cleared.
    StartCoroutine(LoadLevelWithDelay(3.2f));
    StartCoroutine(LoadAnimWithDelay(0.5f));
    flow::SetMotorFlag(e.Find("Player"), &ThirdPersonCharacter::m_Salute, true);
}

Routine UIOptionsIntro::LoadAnimWithDelay(float waitTime) {
    co_await WaitSeconds(waitTime);
    // The characters are looked up after the wait, so no pointer is held across it.
    for (const char* name : kPosedCharacters)
        flow::SetMotorFlag(engine().Find(name), &ThirdPersonCharacter::m_Salute, true);
}

Routine UIOptionsIntro::LoadLevelWithDelay(float waitTime) {
    co_await WaitSeconds(waitTime);
    Engine& e = engine();
    flow::SetMotorFlag(e.Find("Player"), &ThirdPersonCharacter::m_Salute, false);
    for (const char* name : kPosedCharacters) flow::SetMotorFlag(e.Find(name), &ThirdPersonCharacter::m_Salute, false);
    // Set before the scene change is asked for, so the flag already holds when ChangeScene runs.
    S::skipAdsOnce = true;
    LoadingScene::ChangeScene(e, S::SCENE_NAME_MERCENARIES_SELECTION);
}

void UIOptionsIntro::uiButtonloadSkillTree() {
    S::skipAdsOnce = true;
    LoadingScene::ChangeScene(engine(), S::SCENE_NAME_SKILL_TREE);
}

void UIOptionsIntro::uiButtonExitGame() {
    // The save is called before the quit request, so it does not depend on what still runs after
    // that request. Without a store the game quits all the same.
    if (auto* save = FindComponent<SaveGame>(engine(), "SaveGame")) save->doAutoSave();
    engine().quitRequested(true);
}

void UIOptionsIntro::uiButtonGetMainGame() { flow::OpenUrl(Settings::Get("URL_MAIN_GAME_STORE")); }

// The handlers are bound by name as well as by pointer, so renaming a method here means changing
// every place that uses its string.
VEX_COMPONENT(UIOptionsIntro, Component) {
    t.method("uiButtonLoadStoryMode", &UIOptionsIntro::uiButtonLoadStoryMode);
    t.method("uiButtonLoadKirelsHome", &UIOptionsIntro::uiButtonLoadKirelsHome);
    t.method("uiButtonloadChallenge", &UIOptionsIntro::uiButtonloadChallenge);
    t.method("uiButtonloadSkillTree", &UIOptionsIntro::uiButtonloadSkillTree);
    t.method("uiButtonExitGame", &UIOptionsIntro::uiButtonExitGame);
    t.method("uiButtonGetMainGame", &UIOptionsIntro::uiButtonGetMainGame);
    t.method("getLevel", &UIOptionsIntro::getLevel);
    t.method("proceed", &UIOptionsIntro::proceed);
}

}  // namespace vex

/*
 * Turns saved progress into a level-selection screen and records the player's choice for the
 * scenes that follow. At start, three unlocked-level numbers and one badge list come from the save
 * and are applied to three groups of buttons. The per-map handlers all end in one routine, which
 * stores the scene name and level number in statics that outlive this screen. Starting the run
 * loads only the loading scene, so a level has to be chosen first; that is why the same routine
 * enables the start button.
 */
#include "flow/MercenariesSelection.h"

#include <algorithm>

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "common/MercenariesRules.h"
#include "online/AdsGoogle.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "presentation/AudioManagerArchive.h"
#include "state/SaveGame.h"

namespace vex {

using S = AllStaticMemberVariable;

VEX_COMPONENT(MercenariesSelection, Component) {
    t.field("textSelectedLevel", &MercenariesSelection::textSelectedLevel);
    t.field("textSelectedMap", &MercenariesSelection::textSelectedMap);
    t.field("info", &MercenariesSelection::info);
    t.field("playMerc", &MercenariesSelection::playMerc);
    t.method("uiSelectedLevel", &MercenariesSelection::uiSelectedLevel);
    t.method("uiSelectedLevelMap2", &MercenariesSelection::uiSelectedLevelMap2);
    t.method("uiSelectedLevelMap3", &MercenariesSelection::uiSelectedLevelMap3);
    t.method("uiStartKilling", &MercenariesSelection::uiStartKilling);
    t.method("uiReturn", &MercenariesSelection::uiReturn);
    t.method("uiCheckboxToggleRemoveOutOfTheGame", &MercenariesSelection::uiCheckboxToggleRemoveOutOfTheGame);
    t.method("uiButtonWatchAdGetAdditionalShells", &MercenariesSelection::uiButtonWatchAdGetAdditionalShells);
}

namespace {
// Ordered from best to worst. BestBadge returns an index into this array and unlockButtons
// compares that index with the position of the badge images, so the three must keep the same
// order. The suffixes also have to match those the ending trigger stores, spelling included.
const char* const kSuffixes[] = {"_GOLD", "_SILVER", "_BRONCE"};
}  // namespace

// Stops at the first key found, so a level with both its silver and bronze keys in the list gives
// 1. The order of the list and repeated keys make no difference.
int MercenariesSelection::BestBadge(const std::vector<std::string>& badges, int map, int level) {
    for (int grade = 0; grade < 3; ++grade)
        if (std::find(badges.begin(), badges.end(), mercenaries::BadgeKey(map, level, kSuffixes[grade])) !=
            badges.end())
            return grade;
    return -1;
}

std::string MercenariesSelection::InfoText(int n) {
    // The figures depend on the level number alone, so level 3 reads the same on each of the three
    // maps.
    const mercenaries::LevelRules rules = mercenaries::RulesFor(n);
    return "Number of Soldiers to overcome: " + std::to_string(rules.soldiers) +
           "\nMission: Make it to the Tower. ...alive\n\nSoliders \nDamage: " + FormatDouble(rules.shownDamage) +
           "\nLife: " + FormatFloat(rules.shownLife) +
           "\n\n1. Make it to the Tower \n2. Leave no survivors \n3. Open the treasure chest without alert\n\n"
           "1. Bronce Badge \n\n1.+2. or 1.+3. Silver \n\n1.+2.+3. Gold Badge \n";
}

void MercenariesSelection::Start() {
    // The kill-camera box shows the setting as it is (it was left unticked while the setting was on).
    if (auto* box = FindComponent<Toggle>(engine(), "ToggleNoStealthKillCamera"))
        box->setIsOn(S::noStealthKillCamera, false);
    SaveGame* save = FindComponent<SaveGame>(engine(), "SaveGame");
    if (!save) {
        Log::Line("MercenariesSelection: no \"SaveGame\"; every level button stays locked");
        return;
    }
    const int unlocked[] = {save->getMercenariesLevel(), save->getMercenariesLevelMap2(),
                            save->getMercenariesLevelMap3()};
    const std::vector<std::string> badges = save->getMercenariesBadges();
    // Maps count from one and the array from zero: map 2 takes unlocked[1], the value for the
    // second map.
    for (int m = 1; m <= 3; ++m) unlockButtons(m, unlocked[m - 1], badges);
}

// Buttons past the limit are not touched and keep the state the scene gave them.
void MercenariesSelection::unlockButtons(int map, int unlocked, const std::vector<std::string>& badges) {
    GameObject* group = engine().Find("SurvivorMap" + std::to_string(map));
    if (!group) {
        Log::Line("MercenariesSelection: no \"SurvivorMap" + std::to_string(map) + "\"");
        return;
    }
    Transform& t = group->transform();
    // The smallest limit wins, so a saved 5 over a group of 3 children handles at most 3 and
    // GetChild(k) below stays within the group. Zero or a negative number skips the loop.
    const int count = std::min({unlocked, mercenaries::kLevelsPerMap, static_cast<int>(t.childCount())});
    for (int k = 0; k < count; ++k) {
        GameObject& levelButton = t.GetChild(k)->gameObject();
        if (auto* button = levelButton.GetComponent<Button>()) button->interactable = true;
        // The badge images sit under the button's second child. A button without that child has
        // already been made clickable and merely shows no badge.
        Transform* images = levelButton.transform().GetChild(1);
        if (!images) continue;
        // Child 0 is level 1, hence k + 1.
        const int best = BestBadge(badges, map, k + 1);
        for (int grade = 0; grade < 3; ++grade) {
            Transform* badge = images->GetChild(grade);
            if (!badge) continue;
            // At most one image stays on. When BestBadge gives -1 no grade matches, so all three
            // are switched off.
            if (auto* image = badge->gameObject().GetComponent<Image>()) image->setEnabled(grade == best);
        }
    }
}

void MercenariesSelection::select(int map, int n, const std::string& scene) {
    if (Button* start = playMerc.get()) start->interactable = true;
    if (Text* t = textSelectedLevel.get()) t->text = std::to_string(n);
    if (Text* t = textSelectedMap.get()) t->text = std::to_string(map);
    // These two statics carry the choice out of the screen. The ending trigger reads both to know
    // which map and level were won, and AI::strike computes its damage from the level.
    LoadingScene::LoadingSceneName = scene;
    S::mercenaries_level_to_play = n;
    if (auto* audio = FindComponent<AudioManagerArchive>(engine(), "AudioManager")) audio->playAudioClick();
    if (Text* t = info.get()) t->text = InfoText(n);
}

void MercenariesSelection::uiSelectedLevel(int n) { select(1, n, S::SCENE_NAME_MERCENARIES); }
void MercenariesSelection::uiSelectedLevelMap2(int n) { select(2, n, S::SCENE_NAME_MERCENARIES_MAP_2); }
void MercenariesSelection::uiSelectedLevelMap3(int n) { select(3, n, S::SCENE_NAME_MERCENARIES_MAP_3); }

void MercenariesSelection::uiStartKilling() {
    SaveGame* save = FindComponent<SaveGame>(engine(), "SaveGame");
    if (!save || !save->isPlayerConnectedToTheInternet()) return;  // the probe has shown its alert
    // No target is passed here because select() has already left it in LoadingSceneName.
    engine().scenes().LoadScene(S::SCENE_NAME_LOADING_SCENE);
}

void MercenariesSelection::uiReturn() {
    S::skipAdsOnce = true;
    LoadingScene::ChangeScene(engine(), S::SCENE_NAME_START_SCREEN);
}

void MercenariesSelection::uiCheckboxToggleRemoveOutOfTheGame(bool on) {
    Log::Line(std::string("NewValue ") + (on ? "True" : "False"));
    // Kept in a static, so the choice survives this screen and Start() can set the box from it
    // next time.
    S::noStealthKillCamera = on;
}

void MercenariesSelection::uiButtonWatchAdGetAdditionalShells() {
    Log::Line("ShowVideo");
    if (auto* ads = FindComponent<AdsGoogle>(engine(), "AdsGoogle")) ads->requestAd();
}

}  // namespace vex

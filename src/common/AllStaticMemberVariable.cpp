// The shared statics with their initial values, their registration by name
// for scripts and the other game folders, and the start-up step.
#include "common/AllStaticMemberVariable.h"

#include "common/InputFlags.h"
#include "common/LoadingScene.h"
#include "platform/content/Statics.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Settings.h"

// LoadEndpoints and CALL_URL look this setting up by the string "URL_VEXMOOR", so the name here
// and the text in those calls must stay the same. The default is a loopback address, so without
// another value the statistics calls stay on the device itself.
VEX_SETTING(URL_VEXMOOR, "http://127.0.0.1:8765/", "statistics web service endpoint (getLEVEL, trackStats)",
            vex::Local);
// Shares its default with URL_VEXMOOR but is a setting of its own, so the rune service can move to
// another address without moving the statistics.
VEX_SETTING(URL_AI, "http://127.0.0.1:8765/",
            "rune web service endpoint (unlockRuneFromVexmoor, vex::Local); https or loopback only");

namespace vex {

// The same literals stand as constants in common/SceneNames.h, so a renamed scene has to be
// changed in both places. These are ordinary variables that a script can assign at run time, and
// the constants do not follow such a change.
std::string AllStaticMemberVariable::SCENE_NAME_START_SCREEN = "KirelOrvoIntro";
// LoadingScene::ChangeScene reads this on each call, so a new value takes effect with the next
// scene change.
std::string AllStaticMemberVariable::SCENE_NAME_LOADING_SCENE = "KirelOrvoLoadingScene";
std::string AllStaticMemberVariable::SCENE_NAME_KIRELSHOME = "SceneKirelsHome";
std::string AllStaticMemberVariable::SCENE_NAME_STORY_MODE_SELECTION = "SceneFinalOutputSelectionReal";
std::string AllStaticMemberVariable::SCENE_NAME_STORY_MODE = "SceneFinalOutput";
std::string AllStaticMemberVariable::SCENE_NAME_SKILL_TREE = "SceneKirelsSkillTree";
std::string AllStaticMemberVariable::SCENE_NAME_MERCENARIES_SELECTION = "SceneKirelsMercenariesSelection";
// scenes::IsMercenariesMap compares against its own constants for the three maps, not against
// these variables.
std::string AllStaticMemberVariable::SCENE_NAME_MERCENARIES = "SceneKirelsMercenaries";
std::string AllStaticMemberVariable::SCENE_NAME_MERCENARIES_MAP_2 = "SceneKirelsMercenaries_Map_2";
std::string AllStaticMemberVariable::SCENE_NAME_MERCENARIES_MAP_3 = "SceneKirelsMercenaries_Map_3";
bool AllStaticMemberVariable::autoLoadScene = false;
// Holds its own copy of the home scene's name, so assigning SCENE_NAME_KIRELSHOME does not change
// it.
std::string AllStaticMemberVariable::autoLoadSceneName = "SceneKirelsHome";

std::string AllStaticMemberVariable::curEyeTextureForHead;
// The references start out null. DialogueReader decides by the boolKirelHas... flags further down
// and not by these, so code that changes what is carried has to keep reference and flag in step.
Ref<GameObject> AllStaticMemberVariable::equippedKatana;
Ref<GameObject> AllStaticMemberVariable::equippedRifle;
Ref<GameObject> AllStaticMemberVariable::equippedCrossbow;
// While true, DialogueReader::conditionToStartDialogue refuses, so neither the prompt nor the
// conversation appears.
bool AllStaticMemberVariable::blockNewUIDialogueForFewSeconds = false;
bool AllStaticMemberVariable::STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE = false;
bool AllStaticMemberVariable::STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE_ROUTINE = false;
bool AllStaticMemberVariable::boolKirelHasKatanaEquipped = false;
bool AllStaticMemberVariable::boolKirelHasCrossbowEquipped = false;
bool AllStaticMemberVariable::boolKirelHasRifleEquipped = false;
bool AllStaticMemberVariable::diDismembering = false;
// While true, DialogueReader offers no further "PortableItem" to carry.
bool AllStaticMemberVariable::playerIsCurrentlyHoldingSomething = false;
float AllStaticMemberVariable::totalKillsWithKatanaAfterCleaning = 0.0f;
int AllStaticMemberVariable::mercenaries_level_to_play = 0;
bool AllStaticMemberVariable::doBeheadingGuillotine = false;
int AllStaticMemberVariable::mercenaries_stats_new_damage = 1;
int AllStaticMemberVariable::mercenaries_stats_new_life = 1;
int AllStaticMemberVariable::mercenaries_stats_new_cooldown = 7;
bool AllStaticMemberVariable::showFlowingNumbers = true;
bool AllStaticMemberVariable::blockThisForImpact = false;
bool AllStaticMemberVariable::canDrag = false;
// Blocks chairs, conversations and the "Kill" label in DialogueReader.
bool AllStaticMemberVariable::currentlyDragging = false;
// Blocks conversations and the "Kill" label but not chairs: taking a chair ends the crawl first.
bool AllStaticMemberVariable::currentlyCrawling = false;
// Has a twin in InputFlags::gameIsPausedExtern, which the movement stick obeys; Start clears both
// together.
bool AllStaticMemberVariable::gameIsPaused = false;
bool AllStaticMemberVariable::globalShowAds = true;
bool AllStaticMemberVariable::skipAdsOnce = false;
bool AllStaticMemberVariable::skipPreview = false;
bool AllStaticMemberVariable::stealhKillEnabled = false;
bool AllStaticMemberVariable::preventToStayUpFromCrawling = false;
bool AllStaticMemberVariable::noStealthKillCamera = true;
bool AllStaticMemberVariable::mercenariesRunOver = false;
int AllStaticMemberVariable::alarmsRaisedThisRun = 0;
bool AllStaticMemberVariable::startStealthCameraMoving = false;
bool AllStaticMemberVariable::startStealthCameraMoving2 = false;
// Compared as exact text: DialogueReader::doRoutineAllDoors moves it from "to-do" to "done" when a
// treasure box is unlocked, and leaves any other value alone.
std::string AllStaticMemberVariable::treasureState = "to-do";
int AllStaticMemberVariable::getRemainingNumberOfNPCs = 50;
int AllStaticMemberVariable::getRemainingNumberOfHealth = 2;
bool AllStaticMemberVariable::doGlobaloutput = false;
int AllStaticMemberVariable::bulletsSniperRifleLeft = 15;
bool AllStaticMemberVariable::TRIGGER_AD = false;
bool AllStaticMemberVariable::SHOW_HAS_BEEN_OPENED = false;
bool AllStaticMemberVariable::ARE_ADS_AVAILABLE = true;
bool AllStaticMemberVariable::CEN = false;
// Both endpoints start empty because empty means "not set yet": LoadEndpoints fills them, and
// until then CALL_URL and RUNE_URL fall back to the settings.
std::string AllStaticMemberVariable::URL_VEXMOOR;
std::string AllStaticMemberVariable::URL_AI;

// Scripts and the other game folders reach the statics by name.
VEX_STATIC(AllStaticMemberVariable, SCENE_NAME_START_SCREEN);
// The macro takes the class and the member, and scripts use the two joined by a dot. Renaming a
// static therefore also renames it for every script that uses it, and a new static stays out of
// their reach until it has a line here.
VEX_STATIC(AllStaticMemberVariable, SCENE_NAME_LOADING_SCENE);
VEX_STATIC(AllStaticMemberVariable, SCENE_NAME_KIRELSHOME);
VEX_STATIC(AllStaticMemberVariable, SCENE_NAME_STORY_MODE_SELECTION);
VEX_STATIC(AllStaticMemberVariable, SCENE_NAME_STORY_MODE);
VEX_STATIC(AllStaticMemberVariable, SCENE_NAME_SKILL_TREE);
VEX_STATIC(AllStaticMemberVariable, SCENE_NAME_MERCENARIES_SELECTION);
VEX_STATIC(AllStaticMemberVariable, SCENE_NAME_MERCENARIES);
VEX_STATIC(AllStaticMemberVariable, SCENE_NAME_MERCENARIES_MAP_2);
VEX_STATIC(AllStaticMemberVariable, SCENE_NAME_MERCENARIES_MAP_3);
VEX_STATIC(AllStaticMemberVariable, autoLoadScene);
VEX_STATIC(AllStaticMemberVariable, autoLoadSceneName);
VEX_STATIC(AllStaticMemberVariable, curEyeTextureForHead);
VEX_STATIC(AllStaticMemberVariable, equippedKatana);
VEX_STATIC(AllStaticMemberVariable, equippedRifle);
VEX_STATIC(AllStaticMemberVariable, equippedCrossbow);
VEX_STATIC(AllStaticMemberVariable, blockNewUIDialogueForFewSeconds);
VEX_STATIC(AllStaticMemberVariable, STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE);
VEX_STATIC(AllStaticMemberVariable, STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE_ROUTINE);
VEX_STATIC(AllStaticMemberVariable, boolKirelHasKatanaEquipped);
VEX_STATIC(AllStaticMemberVariable, boolKirelHasCrossbowEquipped);
VEX_STATIC(AllStaticMemberVariable, boolKirelHasRifleEquipped);
VEX_STATIC(AllStaticMemberVariable, diDismembering);
VEX_STATIC(AllStaticMemberVariable, playerIsCurrentlyHoldingSomething);
VEX_STATIC(AllStaticMemberVariable, totalKillsWithKatanaAfterCleaning);
VEX_STATIC(AllStaticMemberVariable, mercenaries_level_to_play);
VEX_STATIC(AllStaticMemberVariable, doBeheadingGuillotine);
VEX_STATIC(AllStaticMemberVariable, mercenaries_stats_new_damage);
VEX_STATIC(AllStaticMemberVariable, mercenaries_stats_new_life);
VEX_STATIC(AllStaticMemberVariable, mercenaries_stats_new_cooldown);
VEX_STATIC(AllStaticMemberVariable, showFlowingNumbers);
VEX_STATIC(AllStaticMemberVariable, blockThisForImpact);
VEX_STATIC(AllStaticMemberVariable, canDrag);
VEX_STATIC(AllStaticMemberVariable, currentlyDragging);
VEX_STATIC(AllStaticMemberVariable, currentlyCrawling);
VEX_STATIC(AllStaticMemberVariable, gameIsPaused);
VEX_STATIC(AllStaticMemberVariable, globalShowAds);
VEX_STATIC(AllStaticMemberVariable, skipAdsOnce);
VEX_STATIC(AllStaticMemberVariable, skipPreview);
VEX_STATIC(AllStaticMemberVariable, stealhKillEnabled);
VEX_STATIC(AllStaticMemberVariable, preventToStayUpFromCrawling);
VEX_STATIC(AllStaticMemberVariable, noStealthKillCamera);
VEX_STATIC(AllStaticMemberVariable, mercenariesRunOver);
VEX_STATIC(AllStaticMemberVariable, alarmsRaisedThisRun);
VEX_STATIC(AllStaticMemberVariable, startStealthCameraMoving);
VEX_STATIC(AllStaticMemberVariable, startStealthCameraMoving2);
VEX_STATIC(AllStaticMemberVariable, treasureState);
VEX_STATIC(AllStaticMemberVariable, getRemainingNumberOfNPCs);
VEX_STATIC(AllStaticMemberVariable, getRemainingNumberOfHealth);
VEX_STATIC(AllStaticMemberVariable, doGlobaloutput);
VEX_STATIC(AllStaticMemberVariable, bulletsSniperRifleLeft);
VEX_STATIC(AllStaticMemberVariable, TRIGGER_AD);
VEX_STATIC(AllStaticMemberVariable, SHOW_HAS_BEEN_OPENED);
VEX_STATIC(AllStaticMemberVariable, ARE_ADS_AVAILABLE);
VEX_STATIC(AllStaticMemberVariable, CEN);
// Registering the endpoints is what lets a script set one before Start runs; LoadEndpoints then
// keeps that value.
VEX_STATIC(AllStaticMemberVariable, URL_VEXMOOR);
VEX_STATIC(AllStaticMemberVariable, URL_AI);

// Can be called again at no cost to earlier values: an endpoint that already holds text is left as
// it is.
void AllStaticMemberVariable::LoadEndpoints() {
    // A script or tool may have set an endpoint static already; it wins over the setting.
    if (URL_VEXMOOR.empty()) URL_VEXMOOR = Settings::Get("URL_VEXMOOR");
    // Tested apart from URL_VEXMOOR, so one endpoint may come from a script and the other from its
    // setting.
    if (URL_AI.empty()) URL_AI = Settings::Get("URL_AI");
}

// Works before Start has run, since an empty static falls through to the setting. The result is
// not stored, so a static assigned later still takes over on the next call.
std::string AllStaticMemberVariable::CALL_URL() {
    return URL_VEXMOOR.empty() ? Settings::Get("URL_VEXMOOR") : URL_VEXMOOR;
}

// Same fallback as CALL_URL, for the rune service.
std::string AllStaticMemberVariable::RUNE_URL() { return URL_AI.empty() ? Settings::Get("URL_AI") : URL_AI; }

// The statics outlive every scene, so values left by earlier play would otherwise still be there
// when this component starts again.
void AllStaticMemberVariable::Start() {
    LoadEndpoints();
    // The first scene is not reached through ChangeScene, so its name has to be entered by hand;
    // otherwise LoadingSceneName would still read "NothingLoaded".
    LoadingScene::LoadingSceneName = SCENE_NAME_START_SCREEN;
    // Flags and references are cleared together, so that no flag claims a weapon whose reference
    // is null.
    boolKirelHasKatanaEquipped = false;
    boolKirelHasCrossbowEquipped = false;
    equippedKatana = nullptr;
    equippedCrossbow = nullptr;
    totalKillsWithKatanaAfterCleaning = 0.0f;
    gameIsPaused = false;
    // Without this the stick would stay released after a pause, even with gameIsPaused false.
    InputFlags::gameIsPausedExtern = false;
    stealhKillEnabled = false;
}

// Scripts call the names in quotes, which match the static functions, while the pointers lead to
// the instance wrappers osVersion and callUrl. Changing a quoted name breaks the scripts that call
// it.
VEX_COMPONENT(AllStaticMemberVariable, Component) {
    t.method("getOSVersion", &AllStaticMemberVariable::osVersion);
    t.method("CALL_URL", &AllStaticMemberVariable::callUrl);
}

}  // namespace vex

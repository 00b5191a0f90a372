// Process-wide settings and run-state flags that every scene shares: the
// scene names, ad switches, Mercenaries run state, carried-weapon flags and
// the web endpoints. They live for the whole process and are reset only where
// the flow says so. The component's own start-up step (on the first scene's
// "AllStaticMemberVariable" object) clears the carried weapons and pause flags.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace vex {

class AllStaticMemberVariable : public Component {
public:
    /* SCENE NAMES */
    static std::string SCENE_NAME_START_SCREEN;
    static std::string SCENE_NAME_LOADING_SCENE;
    static std::string SCENE_NAME_KIRELSHOME;
    static std::string SCENE_NAME_STORY_MODE_SELECTION;
    static std::string SCENE_NAME_STORY_MODE;
    static std::string SCENE_NAME_SKILL_TREE;
    static std::string SCENE_NAME_MERCENARIES_SELECTION;
    static std::string SCENE_NAME_MERCENARIES;
    static std::string SCENE_NAME_MERCENARIES_MAP_2;
    static std::string SCENE_NAME_MERCENARIES_MAP_3;
    static bool autoLoadScene;
    static std::string autoLoadSceneName;

    /* RUN STATE */
    static std::string curEyeTextureForHead;  // texture name, empty for none
    static Ref<GameObject> equippedKatana;
    static Ref<GameObject> equippedRifle;
    static Ref<GameObject> equippedCrossbow;
    static bool blockNewUIDialogueForFewSeconds;
    static bool STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE;
    static bool STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE_ROUTINE;
    static bool boolKirelHasKatanaEquipped;
    static bool boolKirelHasCrossbowEquipped;
    static bool boolKirelHasRifleEquipped;
    static bool diDismembering;
    static bool playerIsCurrentlyHoldingSomething;
    static float totalKillsWithKatanaAfterCleaning;
    static int mercenaries_level_to_play;
    static bool doBeheadingGuillotine;
    static int mercenaries_stats_new_damage;
    static int mercenaries_stats_new_life;
    static int mercenaries_stats_new_cooldown;
    static bool showFlowingNumbers;
    static bool blockThisForImpact;
    static bool canDrag;
    static bool currentlyDragging;
    static bool currentlyCrawling;
    static bool gameIsPaused;
    static bool globalShowAds;
    static bool skipAdsOnce;
    static bool skipPreview;
    static bool stealhKillEnabled;
    static bool preventToStayUpFromCrawling;
    static bool noStealthKillCamera;
    // The current Mercenaries run is over (she reached the tower); soldiers strike no more.
    static bool mercenariesRunOver;
    // Alarms raised by the soldiers' eyes in the current run (the end-of-run summary).
    static int alarmsRaisedThisRun;
    static bool startStealthCameraMoving;
    static bool startStealthCameraMoving2;
    static std::string treasureState;
    static int getRemainingNumberOfNPCs;
    static int getRemainingNumberOfHealth;
    static bool doGlobaloutput;
    static int bulletsSniperRifleLeft;
    static bool TRIGGER_AD;
    static bool SHOW_HAS_BEEN_OPENED;
    static bool ARE_ADS_AVAILABLE;
    static bool CEN;

    /* ENDPOINTS (from the settings URL_VEXMOOR and URL_AI when first needed) */
    static std::string URL_VEXMOOR;
    static std::string URL_AI;

    static std::string getOSVersion() { return "android"; }
    // The statistics endpoint: URL_VEXMOOR when set, else the setting of that name.
    static std::string CALL_URL();
    // The rune endpoint: URL_AI when set, else the setting of that name.
    static std::string RUNE_URL();
    // Fills empty endpoint statics from the settings of the same name.
    static void LoadEndpoints();

    // The two operations as registered methods, for scripts.
    std::string osVersion() const { return getOSVersion(); }
    std::string callUrl() const { return CALL_URL(); }

    // Start-up step: the current scene is the start screen, nothing is carried, nothing paused.
    void Start() override;
};

}  // namespace vex

// SaveGame: the component on the scene object "SaveGame". It is the only
// owner of the current save document and of the save file; everything else
// finds "SaveGame" by name and calls its operations. It also switches the HUD
// groups of the play screen and fills the statistics panel.
//
// The operations live in several source files by concern:
//   SaveGame.cpp           start-up, Save / Load, status label, menu settings
//   SaveGameResources.cpp  money, diamonds, experience, arrows, items, badges
//   SaveGameImport.cpp     the three import buttons and the item-key repair
//   SaveGameRefresh.cpp    the periodic refresh and the stat restore
//   SaveGameHud.cpp        the HUD group switches and the statistics panel
//   SaveGameRegistration.cpp  the fields scenes fill and the methods called by name
//   SaveGameOnline.cpp     the connectivity probe (online module)
// Operations with two amounts are also registered under their own names with
// one text argument "usd,diamonds" (doPurchaseTransaction, doTestPurchaseTransaction,
// giveUSDandDiamondsToKirl), since bound methods take at most one argument.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"
#include "save/SaveDocument.h"

namespace vex {

class AudioManagerArchive;
struct RenewedTamperCode;
class Engine;
class Text;
class Image;
class Slider;
class Button;
template <class T>
class TypeBuilder;

class SaveGame : public Component {
public:
    SaveGame();
    ~SaveGame() override;

    /* PERSISTENCE (fields) */
    std::unique_ptr<JSON> newJSON;  // the current document; none until Load ran
    std::string SAVE_GAME_FILE_NAME = "SaveGameVexmoor.json";
    std::string SAVE_GAME_FILE_NAME_WARDMARK = "SaveGameWardmark.json";
    std::string currentVersion = "000";
    std::string file;                       // path of the own save file, formed at start
    Ref<GameObject> antiCheatPassedFailed;  // the status label (an object with a Text)
    Ref<Slider> menuSet2SliderMyCameraSensitiveSlider;
    Ref<Text> menuSet2TextMyCameraSensitiveSlider;
    float SPECIAL_DIAMOND_DIVIDER = 10.0f;
    float SPECIAL_GIFT_DIVIDER = 9.0f;

    /* HUD GROUPS (fields) */
    Ref<GameObject> parentMobileSingleStickControl;
    Ref<GameObject> movestick;  // carries the platform "TouchStick"
    Ref<GameObject> parentPreviousStuff;
    Ref<GameObject> challengeOnlyStuff;
    Ref<GameObject> storyModeOnlyStuff;
    Ref<GameObject> gameobjectTestCanvasCrosshair;
    Ref<GameObject> panelForEgoPerspective;
    Ref<GameObject> showSaveGame;
    Ref<GameObject> areaStats, areaCondition, areaChallenge, areaCustomize, areaEvent, areaPossession;
    Ref<GameObject> infotextLabel;
    Ref<GameObject> infotexttextStats, infotexttextCondition, infotexttextChallenge, infotexttextCustomize,
        infotexttextEvent;
    // Our addition: the line under the import buttons of the Possessions page, which repeats
    // the import status (the info text above is only seen with the info overlay).
    Ref<GameObject> importStatusText;
    Ref<GameObject> showCatalogButton;
    Ref<GameObject> buttonKill, buttonKillCoolDown;
    Ref<GameObject> buttonHide;
    Ref<GameObject> buttonFast, buttonNormal;
    Ref<GameObject> questUI;
    Ref<GameObject> reporterSuperImportant;  // the on-screen log viewer
    Ref<GameObject> buttonInfoStoryMode;
    std::vector<Ref<GameObject>> bloodDays;
    std::vector<Ref<GameObject>> bloodDaysText;
    Ref<GameObject> gameobjectTimeSpeedBloodDays;
    // Options-menu objects hidden at start.
    Ref<GameObject> menuSet2MenuParent, menuSet2ExitMenu, menuSet2ExitScene, menuSet2AudioSettings,
        menuSet2VideoSettings, menuSet2HideShowScoreNumber, menuSet2AudioQualityButtons, menuSet2ResolutionButtons,
        menuSet2ExitSceneYes, menuSet2ExitSceneNo;

    // Aiming views and the cat's camera.
    Ref<GameObject> rifleOnCamera, crossbowOnCamera, panelForRifleAiming, panelForCrossbowAiming,
        panelForSecurityCamera;

    /* STATISTICS PANEL TEXTS AND BARS (fields) */
    Ref<Text> textOutfit, textHairColor, textEyeColor, textPantyColor, textBodyCondition, textPantyCondition;
    Ref<Text> textExp, textLevel, textMoney, textDiamonds, textBobbyPins, textDrinks, textFood, textHygiene,
        textSupplements, textCatFood, textArrows, textItems;
    Ref<Text> textMap1HighestLevel, textMap1Date, textMap2HighestLevel, textMap2Date, textMap3HighestLevel,
        textMap3Date;
    Ref<Text> textArrowsCrossbow;     // the crossbow's arrow counter on the play screen
    Ref<Text> remainingNumberOfNPCS;  // Mercenaries: soldiers left and the treasure goal
    // Stat bars: grey = maximum, orange = current.
    Ref<Image> barLifeMax, barLife, barDamageMax, barDamage, barRangeMax, barRange, barCoolDownMax, barCoolDown,
        barSpeedMax, barSpeed;
    Ref<Image> barWeaponDamageMax, barWeaponDamage, barWeaponRangeMax, barWeaponRange, barWeaponCoolDownMax,
        barWeaponCoolDown;
    // Event bars.
    Ref<Image> barEventFoodMax, barEventFood, barEventDrinkMax, barEventDrink, barEventMoneyMax, barEventMoney,
        barEventSupplementMax, barEventSupplement, barEventHygieneMax, barEventHygiene, barEventSpecialDiamondMax,
        barEventSpecialDiamond, barEventSpecialGiftMax, barEventSpecialGift;
    // Number texts next to the bars, found by name at start (initUIButtons).
    Ref<Text> textHunger, textThirst, textThrill, textToilet, textTampon, textHungerPussycat, textToiletPussycat;
    Ref<Text> textEventFood, textEventMoney, textEventSupplements, textEventHygiene, textEventSpecialDiamond,
        textEventSpecialGift;
    Ref<Text> textLife, textDamage, textRange, textCooldown, textSpeed, textEquippedWeaponDamage,
        textEquippedWeaponRange, textEquippedWeaponCooldown;
    Ref<Text> textSkillTreeSpheres;

    /* LIFECYCLE */
    void Start() override;
    // Tells the player when saves stop reaching the disk (a write behind the
    // frame fails on the writer thread).
    void Update() override;
    void OnDestroy() override;
    // A step of a layer above that the store's start runs first in every
    // scene (the avatar's set-up); registered once when the program starts.
    using SceneStartStep = void (*)(Engine&);
    static void AddSceneStartStep(SceneStartStep step);

    /* SAVE AND LOAD */
    // Writes the save file; with a document held, its tamper code is renewed and
    // its JSON text written instead of `message`.
    void Save(const std::string& f, const std::string& message);
    void SaveCurrent();  // Save of the current document
    // Changes that belong together are saved as one document write: inside a
    // batch SaveCurrent only notes the save, and the outermost EndBatch writes
    // once (a crash leaves all of them or none). Nests.
    void BeginBatch();
    void EndBatch();
    // Tells the player, once for each run of failed saves, that the progress
    // is not saved: which folder and why (an alert; the game keeps trying).
    void reportSaveFailure();
    void Load();
    void autoSave();
    void doAutoSave();
    void uiButtonExitGame();
    // Before the window closes: saves, waits for the disk and answers the question to ask
    // the player when the file still lacks the progress ("" when nothing would be lost).
    std::string unsavedProgressQuestion();
    void doMyAntiCheatUpdate();
    bool checkAntiCheat(JSON& document);
    // The document's tamper code; a privileged install id also switches the ads off.
    std::string renewTamperCode(JSON& document);
    std::string getStateOfEasterEggChallenge();
    void initResolutionFPS();
    // The text the status label shows.
    std::string statusLabelText() const;

    /* MENU SETTINGS */
    void LoadMenuConfig(JSON& document);
    // The music and damage-number buttons name their state ("Music: On", "Damage numbers: Off").
    void showMenuStates();
    void uiMenuOnChangeCamSliderRotationSpeed();
    void menuActivateBGMusic(bool on);
    void menuActivateUISlider(bool on);
    void menuActivateShowingDamageNumbers(bool on);
    void menuUpdateSlider(float speed);
    void uiMenuButtonHideShowScoreNumbers();
    void uiMenuAudoBackGroundMusicOnOff();

    /* CIPHER AND IMPORT */
    std::string Encrypt(const std::string& toEncrypt);
    std::string Decrypt(const std::string& toDecrypt);
    // Plain or stored form to a document; nullptr (and *error) when unreadable.
    std::unique_ptr<JSON> importFunctionATTENTION(const std::string& tmpInfo, std::string* error = nullptr);
    void uiButtonLoadDefaultPathSaveGameFile();
    void uiButtonLoadSpecialPathSaveGameFile();
    void uiButtonLoadSameFolderSaveGameFile();
    void doSpecialBecauseOfUpdate();
    // Import of a sibling save file found at `path` (shared by the three buttons).
    void importSaveGameFrom(const std::string& path);

    /* RESOURCES AND PROGRESSION */
    int getKirelsMoney();
    int getKirelsDiamonds();
    int getKirelsLife();
    int getKirelsDamage();
    int getKirelsCooldown();
    std::vector<std::string>& getAllPossesions();
    std::vector<std::string>& getMercenariesBadges();
    bool showForbiddenFruit();
    bool hasKirelEnoughArrows();
    bool doTestPurchaseTransaction(int usd, int diamonds);
    bool doPurchaseTransaction(int usd, int diamonds);
    void giveUSDandDiamondsToKirl(int usd, int diamonds);
    void giveExpToKirel(int expAmount);
    void addXArrow(int arrowsToAdd);
    void setKirelsArrowsTo30();
    void substractOneArrow();
    void substractBobbyPin();
    void addLenseToKirelsPossesion(const std::string& newItem);
    void addBadgeToKirelsPossesion(const std::string& newItem);
    void setKirelsBodyCondition(const std::string& condition);
    void setKirelsPantyCondition(const std::string& condition);
    void increaseStats(const std::string& curCondtion);
    void buyLineConnector();
    // Two-amount operations reachable by name: "usd,diamonds".
    bool doTestPurchaseTransactionText(const std::string& amounts);
    bool doPurchaseTransactionText(const std::string& amounts);
    void giveUSDandDiamondsToKirlText(const std::string& amounts);
    // Mercenaries records.
    int getMercenariesLevel();
    int getMercenariesLevelMap2();
    int getMercenariesLevelMap3();
    bool achievedThisMercenariesLevel(int neededLevel);
    void updateMercenariesHighScoreIfneccesaayry(int level);
    void updateMercenariesHighScoreMap2Ifneccesaayry(int level);
    void updateMercenariesHighScoreMap3Ifneccesaayry(int level);
    // The Mercenaries counter label from the run's statics (SaveGameMercenaries.cpp).
    void updateRemainingAndTreasureChestNumberOfNPCS();
    static std::string RemainingAndTreasureText();
    // Worn appearance (stored, written by the next save) and its application.
    void updateKirelsLense(const std::string& key);
    void updateKirelsHair(const std::string& key);
    void updateKirelsPanty(const std::string& key);
    void updateKirelsUniform(const std::string& key);
    void updateTibusFur(const std::string& key);
    void doCustomizeKirel();

    /* REFRESH AND STAT RESTORE */
    Routine LoadPeriod(float waitTime);
    void LoadValuesToTheUI(JSON& document);
    void doStatsLogicImpact();
    float nextRefreshWait() const;  // 1 s in the home and start scenes, else 15 s

    /* HUD GROUP SWITCHES */
    void hideEverything();
    void showEverything();
    void showEverythingForScene();
    void showEverything2();
    void hidePreviousStuff();
    void showPreviousStuff();
    void hideChallengeOnly();
    void showChallengeOnly();
    void hideStoryModeOnly();
    void showstoryModeOnly();
    void hideMobileStickController();
    void showMobileStickController();
    void hideTestCanvasCrosshair();
    void showTestCanvasCrosshair();
    void hidePanelForEgoPespective();
    void showPanelForEgoPespective();
    void hideButtonHideX();
    void showButtonHideX();
    void hideEverythingForStealthKill();
    void showEverythingForStealthKill();
    void movestickEnabled(bool condition);
    void showLeftSideBarIf(bool conditon);
    void activateQuestUIBUG();
    void initUIButtons();

    /* STATISTICS PANEL */
    void uiButtonShowStats();
    void uiButtonHideStats();
    void uiButtonStats();
    void uiButtonCondition();
    void uiButtonChallenge();
    void uiButtonCustomize();
    void uiButtonEvent();
    void uiButtonPossession();
    void uiButtonToggleInfo();
    void uiButtonShop();

    /* OTHER BUTTONS */
    void uiButtonTimeFaster();
    void uiButtonTimeNormal();
    void uiButtonInfo();
    void uiCheckboxToggleDebugLog(bool newValue);
    void OnClick_TP_START();
    void doClickSound();

    /* OPTIONS MENU, LEAVING, VIEW PANELS, HOME POSITION (SaveGameMenu.cpp) */
    void uiMenuOpenOptions();
    void uiMenuButtonExitMenu();
    void uiMenuButtonExitScene();
    void uiMenuButtonExitSceneNO();
    void uiMenuButtonExitSceneYES();
    void uiMenuShowAllButConfirmation();
    void uiMenuHideAllFirstPanel();
    void uiMenuButtonAudioSettings();
    void uiMenuButtonVideoSettings();
    void uiMenuResolution(int y);
    void uiMenuResolutionReturn();
    // The width of a resolution request for height y (single precision, truncated).
    static int ResolutionWidthFor(int height);
    void uiButtonRestartLevel();
    void doStuffForQuitGame();
    void savePositionOfThePlayerinScene();
    void resetPositionOfThePlayerinScene();
    void uiMenuButtonResetKirelsPosition();
    void doStuffForRifleAimingEnabled();
    void doStuffForRifleAimingDisabled();
    void doStuffForCrossbowAimingEnabled();
    void doStuffForCrossbowAimingDisabled();
    void doStuffForCrossbowAimingZoomEnabled();
    void doStuffForCrossbowAimingZoomDisabled();
    void doStuffForEgoPerspestiveEnabled();
    void doStuffForEgoPerspestiveDisabled();
    bool isCrossbowMustDisabled();
    Routine WaitForUIBUG2(float waitTime);
    // Registers the fields and methods above (called from the SaveGame registration).
    static void DescribeMenu(TypeBuilder<SaveGame>& t);

    /* ONLINE (implemented by the online module in SaveGameOnline.cpp) */
    bool isPlayerConnectedToTheInternet();
    std::string GetHtmlFromUri(const std::string& resource);

    /* HELPERS */
    // Plays one of the sounds of the AudioManagerArchive on "AudioManager"; nothing when missing.
    void playSound(void (AudioManagerArchive::*operation)());
    // The current scene's name (LoadingScene.LoadingSceneName).
    static std::string currentSceneName();
    // Sets the info text of the statistics panel (where the imports report).
    void setInfoText(const std::string& text);
    // Path of the save file (data folder + file name).
    std::string saveFilePath() const;

private:
    static std::vector<SceneStartStep>& SceneStartSteps();
    // The current document, read from the file first when none is held yet.
    JSON& current();
    Routine showEverythingForStealthKillRoutine();
    Routine activateQuestUIBUGRoutine();
    void showStatsPage(Ref<GameObject>& page);
    // Set when an unreadable save file could not be moved aside: the store
    // then writes nothing rather than replace it.
    bool writeBlocked_ = false;
    int batchDepth_ = 0;
    bool batchSavePending_ = false;
    // The exit button pressed while the progress is not saved: a second press
    // before this time (unscaled seconds) quits without it.
    double exitUnsavedUntil_ = -1.0;
    // Saves and waits for the disk; true (with why and which file) when this store's file
    // still lacks the progress.
    bool progressUnsavedAtQuit(std::string* reason, std::string* path);
    // The tamper code of the newest queued save, renewed by the save writer on
    // its copy; the held document's field takes it once it is ready.
    std::shared_ptr<RenewedTamperCode> renewedCode_;
    void takeRenewedTamperCode();
};

}  // namespace vex

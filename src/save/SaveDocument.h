// The save document: a root record `JSON` of section records whose field
// names are the keys of the save file. Plain data with the defaults a new
// document starts with, and the small list operations the sections offer.
// Writing and reading the JSON text is SaveDocumentJson.cpp; the tamper code
// is TamperCode.cpp.
#pragma once

#include <string>
#include <vector>

namespace vex {

// The date text of now ("dd-MM-yyyy HH:mm:ss", local time, from vex::Clock).
std::string NowDateText();

struct JSONAntiCheat {
    std::string antiCheatCode;
    std::string uniqueDeviceId;
    bool showAds = true;

    // Draws a new install id: reseeds the shared generator with the current
    // millisecond, then a number in [1000000, 9999099).
    static std::string DrawInstallId();
};

struct JSONChallenge {
    int highestLevelReached = 1;
    int highestLevelReachedMap2 = 1;
    int highestLevelReachedMap3 = 1;
    int highestHighScore = 0;
    int bestTime = 0;
    std::string dateTimeOfHighscore = NowDateText();
    std::string dateTimeOfHighscoreMap2 = NowDateText();
    std::string dateTimeOfHighscoreMap3 = NowDateText();
    std::vector<std::string> kirelsBadges;

    // Appends the badge unless an equal key is present.
    void addBadgeItem(const std::string& newItem);
    // Despite the name: the badge keys joined with ",".
    std::string getAllKirelsPossession() const;
    std::vector<std::string>& getAllKirelsBadgesArray() { return kirelsBadges; }
};

struct JSONConfig {
    bool isScoreNumberVisible = false;
    bool isScalingUISliderVisible = false;
    bool isBackgroundMusicOn = true;
    bool isShowingUISlider = true;
    int resolutionLevel = 3;
    float cameraRotationSpeed = 24.0f;
    int goreLevel = 1;
};

struct JSONKirelOrvoStats {
    int DIVIDER_MAX = 100;
    int kirelsLife = 15;
    int kirelsMaxLife = 15;
    int kirelsLevel = 0;
    int kirelsExp = 0;
    int kirelsForce = 7;
    int kirelsForceMax = 7;
    int kirelsDamage = 10;
    int kirelsDamageMax = 10;
    int kirelsRange = 20;
    int kirelsRangeMax = 20;
    int kirelsCoolDown = 7;
    int kirelsCoolDownMax = 7;
    int kirelsWalkingSpeed = 5;
    int kirelsWalkingSpeedMax = 5;
    int kirelsDamageWeapon = 15;
    int kirelsDamageMaxWeapon = 15;
    int kirelsRangeWeapon = 5;
    int kirelsRangeMaxWeapon = 5;
    int kirelsCoolDownWeapon = 10;
    int kirelsCoolDownMaxWeapon = 10;
    int kirelsHandcuffs = 0;
    int kirelsTotalKillsInChallenge = 0;
    int placeHolder[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // "placeHolder1" .. "placeHolder10"
    bool kirelAlive = true;
};

struct JSONKirelOrvoCustomization {
    std::string tibusFur = "FUR_TIGER_BRIGHT";
    std::string kirelsUniform = "UNIFORM_WINTER_BLAZER_CAMOUFLAGE";
    std::string kirelsPantyColor = "PANTY_WHITE";
    std::string kirelsEyeColor = "LENSE_TEAL";
    std::string kirelsHairColor = "HAIR_TEAL";
    std::string kirelsSocksColor = "WHITE";
    std::string outfitCondition = "CLEAN_NO_BLOOD";
    std::string pantyCondition = "CLEAN";
    std::string bodyCondition = "CLEAN_NO_BLOOD";
    std::string clothCondition = "CLEAN_NO_BLOOD";
    std::string weaponEquipped = "CLEAN_NO_BLOOD";
    std::string faceConditon = "CLEAN_NO_BLOOD";
    std::string placeholder[10];  // "placeholder1" .. "placeholder10"
};

struct JSONEvent {
    int DIVIDER_MAX = 100;
    int eventFoodCurrent = 45, eventFoodMax = 45, eventFoodDivider = 44;
    int eventDrinkCurrent = 40, eventDrinkMax = 40, eventDrinkDivider = 44;
    int eventMoneyCurrent = 20, eventMoneyMax = 20, eventMoneyDivider = 44;
    int eventHygieneCurrent = 40, eventHygieneMax = 40, eventHygieneDivider = 44;
    int eventSupplementCurrent = 45, eventSupplementMax = 45, eventSupplementDivider = 44;
    int eventSpecialGiftCurrent = 48, eventSpecialGiftMax = 48, eventSpecialGiftDivider = 8;
    int eventSpecialDiamonCurrent = 96, eventSpecialDiamondMax = 96, eventSpecialDiamondDivider = 8;
    std::string dateOflastTimeFood = NowDateText();
    std::string dateOflastTimeDrinks = NowDateText();
    std::string dateOflastTimeMoney = NowDateText();
    std::string dateOflastTimeHygiene = NowDateText();
    std::string dateOflastTimeSupplements = NowDateText();
    std::string dateOflastTimeSpecialDiamond = NowDateText();
    std::string dateOflastTimeSpecialGift = NowDateText();
    int placeholderInt[5] = {0, 0, 0, 0, 0};  // "placeholder1" .. "placeholder5"
    std::string placeholderText[5];           // "placeholder6" .. "placeholder10"
};

struct JSONPossession {
    int kirelsMoney = 1000;
    int kirelsDiamonds = 75;
    int kirelsBobbyPins = 2;
    int kirelsFood = 2;
    int kirelsDrinks = 2;
    int kirelsSupplements = 2;
    int kirelsHygieneProducts = 2;
    int catFood = 2;
    int kirelsArrows = 100;
    int kirelsTotalCollectedMoney = 0;
    int kirelsTotalCollectedDiamonds = 0;
    int kirelsTotalCollectedBobbyPins = 0;
    std::vector<std::string> kirelsPossession = {"UNIFORM_WINTER_BLAZER_CAMOUFLAGE",
                                                 "PANTY_WHITE",
                                                 "BLACK_STOCKING",
                                                 "BLACK_SHOES",
                                                 "LENSE_TEAL",
                                                 "HAIR_TEAL",
                                                 "FUR_TIGER_BRIGHT"};

    // Appends the key, also when it is owned already.
    void addPossessionItem(const std::string& newItem) { kirelsPossession.push_back(newItem); }
    // The owned keys joined with "," (empty text for an empty list).
    std::string getAllKirelsPossession() const;
    std::vector<std::string>& getAllKirelsPossessionArray() { return kirelsPossession; }
};

struct JSONKirelsPosition {
    float sceneKirelsHomeKirelPositionX = 0.45f;
    float sceneKirelsHomeKirelPositionY = 0.1182332f;
    float sceneKirelsHomeKirelPositionZ = 36.89f;
    float sceneKirelsHomeKirelRotationX = 0.0f;
    float sceneKirelsHomeKirelRotationY = 84.0f;
    float sceneKirelsHomeKirelRotationZ = 0.0f;
    float placeHolder[4] = {0, 0, 0, 0};  // "placeHolder7" .. "placeHolder10"
};

// Held in memory only: never written, always default after reading.
struct JSONQuestManager {
    std::string questEasterEggState = "unassigned";
};

struct JSON {
    // The sections are built in the order config, challenge, stats,
    // customization, event, possession, position, quest manager, then the
    // tamper section, which draws the install id and stores the code.
    JSONConfig jsonConfig;
    JSONChallenge jsonChallenge;
    JSONKirelOrvoStats jsonKirelOrvoStats;
    JSONKirelOrvoCustomization jsonKirelOrvoCustomization;
    JSONEvent jsonEvent;
    JSONPossession jsonPossession;
    JSONKirelsPosition jsonKirelsPosition;
    JSONQuestManager jsonQuestManager;
    JSONAntiCheat jsonAntiCheat;

    // A new document: defaults, a fresh install id and its tamper code.
    static JSON CreateNew();
    // Defaults only, no install id drawn and no code: the base that reading fills.
    JSON() = default;

    // Compact JSON text, sections and keys in declaration order, no quest section.
    std::string ToJson() const;
    // Reads a JSON text by key name; missing keys and sections keep their
    // defaults, unknown keys are ignored. A text without an install id (no
    // tamper section, no "uniqueDeviceId", or an empty one) gets one drawn
    // here, as a new document would, and its tamper code. False (and
    // *error) when the text is not a JSON object or a value does not fit its
    // field.
    static bool FromJson(const std::string& text, JSON& out, std::string* error = nullptr);

    // Not written: set by FromJson when it drew the install id, so that the
    // store saves the document at once and the id is drawn only once.
    bool installIdDrawnOnRead = false;
};

}  // namespace vex

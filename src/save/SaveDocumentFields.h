// The key list of every section of the save document, in the order the keys
// are written. One visitor serves writing and reading, so the keys are
// spelled in one place only. The visitor is called as v(key, field) with the
// key as a std::string_view.
#pragma once

#include <string_view>
#include <type_traits>

#include "save/SaveDocument.h"

namespace vex::savefields {

// The numbered keys, spelled out so that visiting builds no texts.
inline constexpr std::string_view kPlaceHolder1To10[10] = {
    "placeHolder1", "placeHolder2", "placeHolder3", "placeHolder4", "placeHolder5",
    "placeHolder6", "placeHolder7", "placeHolder8", "placeHolder9", "placeHolder10"};
// Differs from the list above only in the small "h". The reader compares keys exactly, so the two
// lists are not interchangeable: the customization and event sections use this one, the stats and
// position sections the other. The reader's slots keep views of the keys, which stay valid because
// they point at string literals.
inline constexpr std::string_view kPlaceholder1To10[10] = {
    "placeholder1", "placeholder2", "placeholder3", "placeholder4", "placeholder5",
    "placeholder6", "placeholder7", "placeholder8", "placeholder9", "placeholder10"};

// Picks the key list by the section's type at compile time. The writer passes a const section and
// its visitor gets const fields; the reader passes a mutable one and collects the address of each
// field. A field without a call here is neither written nor read, and a section type without a
// branch compiles but visits nothing. A field of a new type needs an overload in both FieldWriter
// and SlotCollector.
template <class S, class V>
void Visit(S& s, V& v) {
    // When writing, S is deduced as const JSONAntiCheat, which is not the same type as
    // JSONAntiCheat; without remove_const_t no branch would match and the section would come out
    // empty. The branches must be "if constexpr", since each names fields that the other section
    // types do not have.
    if constexpr (std::is_same_v<std::remove_const_t<S>, JSONAntiCheat>) {
        // FromJson fills this field and the next after reading if they are still empty, the id
        // before the code.
        v("antiCheatCode", s.antiCheatCode);
        v("uniqueDeviceId", s.uniqueDeviceId);
        v("showAds", s.showAds);
    } else if constexpr (std::is_same_v<std::remove_const_t<S>, JSONChallenge>) {
        // The order of the calls is the order in the file and also the reader's first guess: after
        // a match it tries the next slot before it searches them all. Keys in another order are
        // still found, only more slowly.
        v("highestLevelReached", s.highestLevelReached);
        v("highestLevelReachedMap2", s.highestLevelReachedMap2);
        v("highestLevelReachedMap3", s.highestLevelReachedMap3);
        v("highestHighScore", s.highestHighScore);
        v("bestTime", s.bestTime);
        v("dateTimeOfHighscore", s.dateTimeOfHighscore);
        v("dateTimeOfHighscoreMap2", s.dateTimeOfHighscoreMap2);
        v("dateTimeOfHighscoreMap3", s.dateTimeOfHighscoreMap3);
        v("kirelsBadges", s.kirelsBadges);
    } else if constexpr (std::is_same_v<std::remove_const_t<S>, JSONConfig>) {
        v("isScoreNumberVisible", s.isScoreNumberVisible);
        v("isScalingUISliderVisible", s.isScalingUISliderVisible);
        v("isBackgroundMusicOn", s.isBackgroundMusicOn);
        v("isShowingUISlider", s.isShowingUISlider);
        v("resolutionLevel", s.resolutionLevel);
        // A value written without a fraction, such as 24, may reach the reader as an integer; it
        // is converted for a float field rather than refused.
        v("cameraRotationSpeed", s.cameraRotationSpeed);
        v("goreLevel", s.goreLevel);
    } else if constexpr (std::is_same_v<std::remove_const_t<S>, JSONKirelOrvoStats>) {
        // The event section has this key too. They do not clash, because the reader looks up a key
        // only among the fields of the section it is in.
        v("DIVIDER_MAX", s.DIVIDER_MAX);
        v("kirelsLife", s.kirelsLife);
        v("kirelsMaxLife", s.kirelsMaxLife);
        v("kirelsLevel", s.kirelsLevel);
        v("kirelsExp", s.kirelsExp);
        v("kirelsForce", s.kirelsForce);
        v("kirelsForceMax", s.kirelsForceMax);
        v("kirelsDamage", s.kirelsDamage);
        v("kirelsDamageMax", s.kirelsDamageMax);
        v("kirelsRange", s.kirelsRange);
        v("kirelsRangeMax", s.kirelsRangeMax);
        v("kirelsCoolDown", s.kirelsCoolDown);
        v("kirelsCoolDownMax", s.kirelsCoolDownMax);
        v("kirelsWalkingSpeed", s.kirelsWalkingSpeed);
        v("kirelsWalkingSpeedMax", s.kirelsWalkingSpeedMax);
        v("kirelsDamageWeapon", s.kirelsDamageWeapon);
        v("kirelsDamageMaxWeapon", s.kirelsDamageMaxWeapon);
        v("kirelsRangeWeapon", s.kirelsRangeWeapon);
        v("kirelsRangeMaxWeapon", s.kirelsRangeMaxWeapon);
        v("kirelsCoolDownWeapon", s.kirelsCoolDownWeapon);
        v("kirelsCoolDownMaxWeapon", s.kirelsCoolDownMaxWeapon);
        v("kirelsHandcuffs", s.kirelsHandcuffs);
        v("kirelsTotalKillsInChallenge", s.kirelsTotalKillsInChallenge);
        // The index is one less than the number in the key: i = 0 visits "placeHolder1" and i = 9
        // "placeHolder10".
        for (int i = 0; i < 10; ++i) v(kPlaceHolder1To10[i], s.placeHolder[i]);
        v("kirelAlive", s.kirelAlive);
    } else if constexpr (std::is_same_v<std::remove_const_t<S>, JSONKirelOrvoCustomization>) {
        v("tibusFur", s.tibusFur);
        v("kirelsUniform", s.kirelsUniform);
        v("kirelsPantyColor", s.kirelsPantyColor);
        v("kirelsEyeColor", s.kirelsEyeColor);
        v("kirelsHairColor", s.kirelsHairColor);
        v("kirelsSocksColor", s.kirelsSocksColor);
        v("outfitCondition", s.outfitCondition);
        v("pantyCondition", s.pantyCondition);
        v("bodyCondition", s.bodyCondition);
        v("clothCondition", s.clothCondition);
        v("weaponEquipped", s.weaponEquipped);
        // The key text is what stored files hold. If it were spelled differently here, the reader
        // would skip the stored value as an unknown key and the field would keep its default.
        v("faceConditon", s.faceConditon);
        for (int i = 0; i < 10; ++i) v(kPlaceholder1To10[i], s.placeholder[i]);
    } else if constexpr (std::is_same_v<std::remove_const_t<S>, JSONEvent>) {
        v("DIVIDER_MAX", s.DIVIDER_MAX);
        v("eventFoodCurrent", s.eventFoodCurrent);
        v("eventFoodMax", s.eventFoodMax);
        v("eventFoodDivider", s.eventFoodDivider);
        v("eventDrinkCurrent", s.eventDrinkCurrent);
        v("eventDrinkMax", s.eventDrinkMax);
        v("eventDrinkDivider", s.eventDrinkDivider);
        v("eventMoneyCurrent", s.eventMoneyCurrent);
        v("eventMoneyMax", s.eventMoneyMax);
        v("eventMoneyDivider", s.eventMoneyDivider);
        v("eventHygieneCurrent", s.eventHygieneCurrent);
        v("eventHygieneMax", s.eventHygieneMax);
        v("eventHygieneDivider", s.eventHygieneDivider);
        v("eventSupplementCurrent", s.eventSupplementCurrent);
        v("eventSupplementMax", s.eventSupplementMax);
        v("eventSupplementDivider", s.eventSupplementDivider);
        v("eventSpecialGiftCurrent", s.eventSpecialGiftCurrent);
        v("eventSpecialGiftMax", s.eventSpecialGiftMax);
        v("eventSpecialGiftDivider", s.eventSpecialGiftDivider);
        v("eventSpecialDiamonCurrent", s.eventSpecialDiamonCurrent);
        v("eventSpecialDiamondMax", s.eventSpecialDiamondMax);
        v("eventSpecialDiamondDivider", s.eventSpecialDiamondDivider);
        v("dateOflastTimeFood", s.dateOflastTimeFood);
        v("dateOflastTimeDrinks", s.dateOflastTimeDrinks);
        v("dateOflastTimeMoney", s.dateOflastTimeMoney);
        v("dateOflastTimeHygiene", s.dateOflastTimeHygiene);
        v("dateOflastTimeSupplements", s.dateOflastTimeSupplements);
        v("dateOflastTimeSpecialDiamond", s.dateOflastTimeSpecialDiamond);
        v("dateOflastTimeSpecialGift", s.dateOflastTimeSpecialGift);
        // The numbering runs on over two arrays of different types: numbers 1 to 5 are integers, 6
        // to 10 are texts. A text stored under "placeholder3" makes the whole read fail.
        for (int i = 0; i < 5; ++i) v(kPlaceholder1To10[i], s.placeholderInt[i]);
        // The offset of 5 continues after the integers: i = 0 takes index 5, "placeholder6", and i
        // = 4 takes index 9, "placeholder10".
        for (int i = 0; i < 5; ++i) v(kPlaceholder1To10[i + 5], s.placeholderText[i]);
    } else if constexpr (std::is_same_v<std::remove_const_t<S>, JSONPossession>) {
        v("kirelsMoney", s.kirelsMoney);
        v("kirelsDiamonds", s.kirelsDiamonds);
        v("kirelsBobbyPins", s.kirelsBobbyPins);
        v("kirelsFood", s.kirelsFood);
        v("kirelsDrinks", s.kirelsDrinks);
        v("kirelsSupplements", s.kirelsSupplements);
        v("kirelsHygieneProducts", s.kirelsHygieneProducts);
        v("catFood", s.catFood);
        v("kirelsArrows", s.kirelsArrows);
        v("kirelsTotalCollectedMoney", s.kirelsTotalCollectedMoney);
        v("kirelsTotalCollectedDiamonds", s.kirelsTotalCollectedDiamonds);
        v("kirelsTotalCollectedBobbyPins", s.kirelsTotalCollectedBobbyPins);
        // A stored list replaces the seven default items as a whole: an empty array leaves none,
        // while a missing key or null keeps all seven.
        v("kirelsPossession", s.kirelsPossession);
    } else if constexpr (std::is_same_v<std::remove_const_t<S>, JSONKirelsPosition>) {
        v("sceneKirelsHomeKirelPositionX", s.sceneKirelsHomeKirelPositionX);
        v("sceneKirelsHomeKirelPositionY", s.sceneKirelsHomeKirelPositionY);
        v("sceneKirelsHomeKirelPositionZ", s.sceneKirelsHomeKirelPositionZ);
        v("sceneKirelsHomeKirelRotationX", s.sceneKirelsHomeKirelRotationX);
        v("sceneKirelsHomeKirelRotationY", s.sceneKirelsHomeKirelRotationY);
        v("sceneKirelsHomeKirelRotationZ", s.sceneKirelsHomeKirelRotationZ);
        // Numbering starts at 7 here: i = 0 takes index 6, "placeHolder7", and i = 3 takes index
        // 9, the last entry of the key list.
        for (int i = 0; i < 4; ++i) v(kPlaceHolder1To10[i + 6], s.placeHolder[i]);
    }
}

// The written sections in order (the quest section is never written).
template <class D, class V>
void VisitSections(D& doc, V& v) {
    // Each call passes a different section type, so the visitor's call operator has to be generic.
    // The reader finds a section by its position in this sequence in one pass and enters it by the
    // same position in a second, so the sequence must not vary between calls. The tamper section
    // is written first, although JSON declares it last.
    v("jsonAntiCheat", doc.jsonAntiCheat);
    v("jsonChallenge", doc.jsonChallenge);
    v("jsonConfig", doc.jsonConfig);
    v("jsonKirelOrvoStats", doc.jsonKirelOrvoStats);
    v("jsonKirelOrvoCustomization", doc.jsonKirelOrvoCustomization);
    v("jsonEvent", doc.jsonEvent);
    v("jsonPossession", doc.jsonPossession);
    v("jsonKirelsPosition", doc.jsonKirelsPosition);
}

}  // namespace vex::savefields

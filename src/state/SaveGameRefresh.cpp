// SaveGame: the periodic refresh of the statistics panel and the restore of
// the player's stats to their maxima once per scene visit.
#include <algorithm>

#include "common/AllStaticMemberVariable.h"
#include "common/SceneNames.h"
#include "platform/core/Format.h"
#include "platform/ui/WidgetRefs.h"
#include "platform/ui/Widgets.h"
#include "state/SaveGame.h"

namespace vex {

namespace {
std::string N(int v) { return std::to_string(v); }
}  // namespace

// Gives one second in the home and start scenes and fifteen in all others. LoadPeriod asks again
// on each pass, so the rate follows the current scene.
float SaveGame::nextRefreshWait() const {
    const std::string scene = currentSceneName();
    return (scene == scenes::kKirelsHome || scene == scenes::kStartScreen) ? 1.0f : 15.0f;
}

// Keeps itself going by starting a new run at its end, so it should be started once; a second
// start would add a second endless chain. A change of scene affects the interval only after the
// wait already in progress has run out, which can take up to fifteen seconds.
Routine SaveGame::LoadPeriod(float waitTime) {
    co_await WaitSeconds(waitTime);
    const float next = nextRefreshWait();
    // Without a document the panel is skipped, but the chain continues, so the first pass after a
    // load fills it. No load is forced from here.
    if (newJSON) LoadValuesToTheUI(*newJSON);
    doCustomizeKirel();
    StartCoroutine(LoadPeriod(next));
}

void SaveGame::LoadValuesToTheUI(JSON& document) {
    JSONKirelOrvoCustomization& c = document.jsonKirelOrvoCustomization;
    // The old short values are replaced in the document itself, not just in the labels. In
    // LoadPeriod the avatar update follows directly and therefore receives the new keys, which
    // match those that doSpecialBecauseOfUpdate writes for owned items.
    if (c.kirelsHairColor == "GREEN") c.kirelsHairColor = "HAIR_GREEN";
    if (c.kirelsEyeColor == "GREEN" || c.kirelsEyeColor == "GREEN_EYES") c.kirelsEyeColor = "LENSE_GREEN";
    if (c.kirelsPantyColor == "WHITE") c.kirelsPantyColor = "PANTY_WHITE";

    const JSONKirelOrvoStats& s = document.jsonKirelOrvoStats;
    const JSONPossession& p = document.jsonPossession;
    const JSONChallenge& ch = document.jsonChallenge;
    SetText(textOutfit, "Outfit: " + c.kirelsUniform);
    SetText(textHairColor, "Hair color: " + c.kirelsHairColor);
    SetText(textEyeColor, "Eye color: " + c.kirelsEyeColor);
    SetText(textPantyColor, "Panty Color: " + c.kirelsPantyColor);
    SetText(textBodyCondition, "Body: " + c.bodyCondition);
    SetText(textPantyCondition, "Panty: " + c.pantyCondition);
    SetText(textExp, "Exp: " + N(s.kirelsExp));
    SetText(textLevel, "Level: " + N(s.kirelsLevel));
    SetText(textMoney, "Money: " + N(p.kirelsMoney) + " $");
    SetText(textDiamonds, "Diamonds: " + N(p.kirelsDiamonds));
    SetText(textBobbyPins, "Bobby Pins: " + N(p.kirelsBobbyPins));
    SetText(textDrinks, "Drinks: " + N(p.kirelsDrinks));
    SetText(textFood, "Food: " + N(p.kirelsFood));
    SetText(textHygiene, "Hygiene: " + N(p.kirelsHygieneProducts));
    SetText(textSupplements, "Supplements: " + N(p.kirelsSupplements));
    SetText(textCatFood, "Cat Food: " + N(p.catFood));
    SetText(textArrows, "Arrows: " + N(p.kirelsArrows));
    // Each sphere of the skill tree (a stat raise) costs 1000 experience: how many she can buy now.
    SetText(textSkillTreeSpheres, "Skill Spheres: " + N(std::max(0, s.kirelsExp) / 1000));
    SetText(textItems, "Items: " + p.getAllKirelsPossession());
    SetText(textMap1HighestLevel, "Map 1 Highest Level: " + N(ch.highestLevelReached));
    SetText(textMap1Date, "Map 1 Date: " + ch.dateTimeOfHighscore);
    SetText(textMap2HighestLevel, "Map 2 Highest Level: " + N(ch.highestLevelReachedMap2));
    SetText(textMap2Date, "Map 2 Date: " + ch.dateTimeOfHighscoreMap2);
    SetText(textMap3HighestLevel, "Map 3 Highest Level: " + N(ch.highestLevelReachedMap3));
    SetText(textMap3Date, "Map 3 Date: " + ch.dateTimeOfHighscoreMap3);

    // This label shows the real count only on Mercenaries maps and "Infinite" elsewhere, while
    // textArrows above shows the stored count in every scene.
    SetText(textArrowsCrossbow, scenes::IsMercenariesMap(currentSceneName()) ? N(p.kirelsArrows) : "Infinite");

    // Converted to float because dividing two ints would drop the fraction: with a divider of 100,
    // a life of 50 must fill half the bar, not none of it.
    const float div = static_cast<float>(s.DIVIDER_MAX);
    // The widgets are held by reference but the numbers are copied when the table is built, so
    // changes made to the stats later in this call do not reach the bars until the next refresh.
    struct Bar {
        Ref<Image>& grey;
        Ref<Image>& orange;
        Ref<Text>& text;
        int max, cur;
        const char* prefix;
    };
    const Bar bars[] = {
        {barLifeMax, barLife, textLife, s.kirelsMaxLife, s.kirelsLife, ""},
        {barDamageMax, barDamage, textDamage, s.kirelsDamageMax, s.kirelsDamage, ""},
        {barRangeMax, barRange, textRange, s.kirelsRangeMax, s.kirelsRange, ""},
        {barCoolDownMax, barCoolDown, textCooldown, s.kirelsCoolDownMax, s.kirelsCoolDown, ""},
        {barSpeedMax, barSpeed, textSpeed, s.kirelsWalkingSpeedMax, s.kirelsWalkingSpeed, ""},
        {barWeaponDamageMax, barWeaponDamage, textEquippedWeaponDamage, s.kirelsDamageMaxWeapon, s.kirelsDamageWeapon,
         "+ "},
        {barWeaponRangeMax, barWeaponRange, textEquippedWeaponRange, s.kirelsRangeMaxWeapon, s.kirelsRangeWeapon, "+ "},
        {barWeaponCoolDownMax, barWeaponCoolDown, textEquippedWeaponCooldown, s.kirelsCoolDownMaxWeapon,
         s.kirelsCoolDownWeapon, "+ "},
    };
    // The grey image shows the maximum and the orange one the current value. Both use the same
    // divider, so their lengths can be compared directly.
    for (const Bar& b : bars) {
        SetFill(b.grey, static_cast<float>(b.max) / div);
        SetFill(b.orange, static_cast<float>(b.cur) / div);
        SetText(b.text, b.prefix + N(b.cur));
    }

    const JSONEvent& e = document.jsonEvent;
    const float ediv = static_cast<float>(e.DIVIDER_MAX);
    SetFill(barEventFoodMax, e.eventFoodMax / ediv);
    SetFill(barEventFood, e.eventFoodCurrent / ediv);
    SetFill(barEventDrinkMax, e.eventDrinkMax / ediv);
    SetFill(barEventDrink, e.eventDrinkCurrent / ediv);
    SetFill(barEventMoneyMax, e.eventMoneyMax / ediv);
    SetFill(barEventMoney, e.eventMoneyCurrent / ediv);
    SetFill(barEventSupplementMax, e.eventSupplementMax / ediv);
    SetFill(barEventSupplement, e.eventSupplementCurrent / ediv);
    SetFill(barEventHygieneMax, e.eventHygieneMax / ediv);
    SetFill(barEventHygiene, e.eventHygieneCurrent / ediv);
    // The diamond and gift bars are divided a second time, so a full diamond bar needs DIVIDER_MAX
    // times SPECIAL_DIAMOND_DIVIDER. The maximum and the current value must use the same extra
    // divider to stay comparable.
    SetFill(barEventSpecialDiamondMax, e.eventSpecialDiamondMax / ediv / SPECIAL_DIAMOND_DIVIDER);
    SetFill(barEventSpecialDiamond, e.eventSpecialDiamonCurrent / ediv / SPECIAL_DIAMOND_DIVIDER);
    SetFill(barEventSpecialGiftMax, e.eventSpecialGiftMax / ediv / SPECIAL_GIFT_DIVIDER);
    SetFill(barEventSpecialGift, e.eventSpecialGiftCurrent / ediv / SPECIAL_GIFT_DIVIDER);

    // Runs after the panel is filled, so a restore made here shows up only at the next refresh.
    doStatsLogicImpact();
}

// Raises the five basic stats to their maxima once and then blocks itself through a static flag;
// the weapon stats are left alone. Until that flag is cleared, later refreshes keep whatever the
// stats have become.
void SaveGame::doStatsLogicImpact() {
    if (AllStaticMemberVariable::blockThisForImpact) return;
    // Returns without setting the flag, so the restore is still due once a document exists.
    if (!newJSON) return;
    JSONKirelOrvoStats& s = newJSON->jsonKirelOrvoStats;
    s.kirelsLife = s.kirelsMaxLife;
    s.kirelsDamage = s.kirelsDamageMax;
    s.kirelsRange = s.kirelsRangeMax;
    s.kirelsCoolDown = s.kirelsCoolDownMax;
    s.kirelsWalkingSpeed = s.kirelsWalkingSpeedMax;
    SaveCurrent();
    AllStaticMemberVariable::blockThisForImpact = true;
}

}  // namespace vex

// SaveGame: money, diamonds, experience, arrows, bobby pins, owned items,
// badges, stat raises, Mercenaries records and the worn appearance.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/LogOnce.h"
#include "platform/scene/Engine.h"
#include "presentation/AudioManagerArchive.h"
#include "state/MenuTargets.h"
#include "state/SaveGame.h"

namespace vex {

namespace {
// Resource arithmetic saturates at the ends of the int range: a huge reward
// leaves the maximum, never a negative amount.
int SaturatingAdd(int value, long long change) {
    // The sum is formed in long long, where it cannot wrap for the int-sized changes passed here,
    // and is then cut back: 2147483647 plus 5 stays 2147483647.
    return static_cast<int>(std::clamp(static_cast<long long>(value) + change, static_cast<long long>(INT_MIN),
                                       static_cast<long long>(INT_MAX)));
}

// "usd,diamonds" -> two numbers; false on anything else, amounts beyond int included.
bool ParseAmounts(const std::string& text, int& a, int& b) {
    // Splits at the first comma: "100,5" gives 100 and 5, while "1,2,3" fails because the second
    // part "2,3" is not consumed to its end.
    const auto comma = text.find(',');
    if (comma == std::string::npos) return false;
    char* end = nullptr;
    const std::string first = text.substr(0, comma), second = text.substr(comma + 1);
    // strtoll sets errno on a range error but does not clear it on success, so an old ERANGE would
    // reject good input. One reset covers both calls, since an error in the first returns before
    // the second.
    errno = 0;
    long long x = std::strtoll(first.c_str(), &end, 10);
    // The empty check is needed because an empty text parses as 0 with nothing left over. The int
    // limits catch values such as 3000000000, which fit a long long but not an int.
    if (first.empty() || *end || errno == ERANGE || x < INT_MIN || x > INT_MAX) return false;
    long long y = std::strtoll(second.c_str(), &end, 10);
    if (second.empty() || *end || errno == ERANGE || y < INT_MIN || y > INT_MAX) return false;
    // The outputs are written only after both parts have passed, so a failed call leaves the
    // caller's values as they were.
    a = static_cast<int>(x);
    b = static_cast<int>(y);
    return true;
}
}  // namespace

// The reference points into the held document; do not keep it across anything that may replace
// newJSON.
JSON& SaveGame::current() {
    // Called before the store has started (another component's Start may run
    // first): read the file now rather than act on, and later save, a blank document.
    if (!newJSON) Load();
    return *newJSON;
}

int SaveGame::getKirelsMoney() { return current().jsonPossession.kirelsMoney; }
int SaveGame::getKirelsDiamonds() { return current().jsonPossession.kirelsDiamonds; }
// This getter and the two after it return the maximum of the stat, not its current value.
int SaveGame::getKirelsLife() { return current().jsonKirelOrvoStats.kirelsMaxLife; }
int SaveGame::getKirelsDamage() { return current().jsonKirelOrvoStats.kirelsDamageMax; }
int SaveGame::getKirelsCooldown() { return current().jsonKirelOrvoStats.kirelsCoolDownMax; }
// Hands out the live list, not a copy: changes made through it alter the document but are not
// saved until someone calls SaveCurrent.
std::vector<std::string>& SaveGame::getAllPossesions() { return current().jsonPossession.kirelsPossession; }
std::vector<std::string>& SaveGame::getMercenariesBadges() { return current().jsonChallenge.kirelsBadges; }
bool SaveGame::showForbiddenFruit() { return current().jsonChallenge.kirelsBadges.size() >= 10; }

bool SaveGame::hasKirelEnoughArrows() {
    const bool enough = current().jsonPossession.kirelsArrows >= 1;
    Log::Line(enough ? "Enough Arrows" : "NOT Enough Arrows");
    return enough;
}

// Both balances must cover their part, and spending down to exactly zero is allowed: 100 money and
// 5 diamonds can pay 100 and 5 but not 100 and 6. Widening keeps the subtraction from overflowing.
bool SaveGame::doTestPurchaseTransaction(int usd, int diamonds) {
    const JSONPossession& p = current().jsonPossession;
    return static_cast<long long>(p.kirelsMoney) - usd >= 0 && static_cast<long long>(p.kirelsDiamonds) - diamonds >= 0;
}

bool SaveGame::doPurchaseTransaction(int usd, int diamonds) {
    // Both amounts are tested before either is taken, so a refused purchase changes nothing and
    // saves nothing.
    if (!doTestPurchaseTransaction(usd, diamonds)) {
        playSound(&AudioManagerArchive::playAudioFail);
        return false;
    }
    JSONPossession& p = current().jsonPossession;
    // The amount is widened before the minus sign because the negative of the smallest int does
    // not fit in an int.
    p.kirelsMoney = SaturatingAdd(p.kirelsMoney, -static_cast<long long>(usd));
    p.kirelsDiamonds = SaturatingAdd(p.kirelsDiamonds, -static_cast<long long>(diamonds));
    playSound(&AudioManagerArchive::playAudioSucess);
    SaveCurrent();
    return true;
}

void SaveGame::giveUSDandDiamondsToKirl(int usd, int diamonds) {
    JSONPossession& p = current().jsonPossession;
    p.kirelsMoney = SaturatingAdd(p.kirelsMoney, usd);
    p.kirelsDiamonds = SaturatingAdd(p.kirelsDiamonds, diamonds);
    SaveCurrent();
}

// Unreadable text gives the same false as a price that cannot be paid, without a log line; the
// purchase and gift versions do log it.
bool SaveGame::doTestPurchaseTransactionText(const std::string& amounts) {
    int a = 0, b = 0;
    return ParseAmounts(amounts, a, b) && doTestPurchaseTransaction(a, b);
}

bool SaveGame::doPurchaseTransactionText(const std::string& amounts) {
    int a = 0, b = 0;
    if (!ParseAmounts(amounts, a, b)) {
        Log::Line("doPurchaseTransaction: amounts must be \"usd,diamonds\", got \"" + amounts + "\"");
        return false;
    }
    return doPurchaseTransaction(a, b);
}

void SaveGame::giveUSDandDiamondsToKirlText(const std::string& amounts) {
    int a = 0, b = 0;
    if (ParseAmounts(amounts, a, b))
        giveUSDandDiamondsToKirl(a, b);
    else
        Log::Line("giveUSDandDiamondsToKirl: amounts must be \"usd,diamonds\", got \"" + amounts + "\"");
}

void SaveGame::giveExpToKirel(int expAmount) {
    int& exp = current().jsonKirelOrvoStats.kirelsExp;
    exp = SaturatingAdd(exp, expAmount);
    SaveCurrent();
}

void SaveGame::addXArrow(int arrowsToAdd) {
    int& arrows = current().jsonPossession.kirelsArrows;
    arrows = SaturatingAdd(arrows, arrowsToAdd);
    SaveCurrent();
}

// Sets the count to 25, despite the name, and replaces the old count instead of adding to it.
void SaveGame::setKirelsArrowsTo30() {
    current().jsonPossession.kirelsArrows = 25;
    SaveCurrent();
}

// The count is not held at zero, so callers should ask hasKirelEnoughArrows before taking an
// arrow.
void SaveGame::substractOneArrow() {
    int& arrows = current().jsonPossession.kirelsArrows;
    arrows = SaturatingAdd(arrows, -1);
    SaveCurrent();
}

void SaveGame::substractBobbyPin() {
    int& pins = current().jsonPossession.kirelsBobbyPins;
    pins = SaturatingAdd(pins, -1);
    SaveCurrent();
}

void SaveGame::addLenseToKirelsPossesion(const std::string& newItem) {
    current().jsonPossession.addPossessionItem(newItem);
    SaveCurrent();
}

void SaveGame::addBadgeToKirelsPossesion(const std::string& newItem) {
    current().jsonChallenge.addBadgeItem(newItem);
    SaveCurrent();
}

void SaveGame::setKirelsBodyCondition(const std::string& condition) {
    current().jsonKirelOrvoCustomization.bodyCondition = condition;
    SaveCurrent();
}

void SaveGame::setKirelsPantyCondition(const std::string& condition) {
    current().jsonKirelOrvoCustomization.pantyCondition = condition;
    SaveCurrent();
}

void SaveGame::increaseStats(const std::string& curCondtion) {
    JSONKirelOrvoStats& s = current().jsonKirelOrvoStats;
    if (static_cast<long long>(s.kirelsExp) - 1000 < 0) {
        playSound(&AudioManagerArchive::playAudioFail);
        SaveCurrent();
        return;
    }
    s.kirelsExp -= 1000;
    playSound(&AudioManagerArchive::playAudioSucess);
    // From here on the local pointer named current hides the method current(), so the stats must
    // be fetched before this line.
    int *current = nullptr, *maximum = nullptr;
    int base = 0, value = 0;
    if (curCondtion == "KIRELSLIFE") {
        current = &s.kirelsLife, maximum = &s.kirelsMaxLife, base = s.kirelsMaxLife, value = s.kirelsMaxLife;
    } else if (curCondtion == "KIRELSDAMAGE") {
        current = &s.kirelsDamage, maximum = &s.kirelsDamageMax, base = s.kirelsDamageMax, value = s.kirelsDamageMax;
    } else if (curCondtion == "KIRELSCOOLDOWN") {
        // The cooldown step is sized by the maximum but added to the current value, whereas life
        // and damage use the maximum for both. The result is the same whenever current and maximum
        // are equal, as they are after doStatsLogicImpact has restored them.
        current = &s.kirelsCoolDown, maximum = &s.kirelsCoolDownMax, base = s.kirelsCoolDownMax,
        value = s.kirelsCoolDown;
    }
    if (current) {
        // Single precision, truncated toward zero, as the raise has always been computed.
        const float increase = (100.0f - static_cast<float>(base)) / 100.0f * 20.0f;
        // The raise is a fifth of the distance to 100: a maximum of 50 gains 10 and becomes 60.
        // From 96 to 100 the gain truncates to zero, and above 100 it turns negative, so 120 would
        // become 116. Current and maximum both receive the result.
        const int newValue = SaturatingAdd(value, static_cast<long long>(increase));
        Log::Line("NewValue " + std::to_string(newValue));
        *current = newValue;
        *maximum = newValue;
    }
    SaveCurrent();
}

// Needs at least 500 experience and takes exactly that much. It changes the held document without
// saving by itself.
void SaveGame::buyLineConnector() {
    JSONKirelOrvoStats& s = current().jsonKirelOrvoStats;
    if (static_cast<long long>(s.kirelsExp) - 500 >= 0) {
        s.kirelsExp -= 500;
        playSound(&AudioManagerArchive::playAudioSucess);
    } else {
        playSound(&AudioManagerArchive::playAudioFail);
    }
}

/* MERCENARIES RECORDS */

int SaveGame::getMercenariesLevel() { return current().jsonChallenge.highestLevelReached; }
int SaveGame::getMercenariesLevelMap2() { return current().jsonChallenge.highestLevelReachedMap2; }
int SaveGame::getMercenariesLevelMap3() { return current().jsonChallenge.highestLevelReachedMap3; }
bool SaveGame::achievedThisMercenariesLevel(int neededLevel) { return getMercenariesLevel() >= neededLevel; }

// Only a strictly higher level counts, so reaching the same level again keeps the earlier date.
// Level and date change together and are saved once. The methods for the second and third map
// follow the same rule on their own pair of fields.
void SaveGame::updateMercenariesHighScoreIfneccesaayry(int level) {
    JSONChallenge& c = current().jsonChallenge;
    if (c.highestLevelReached >= level) return;
    c.dateTimeOfHighscore = NowDateText();
    c.highestLevelReached = level;
    SaveCurrent();
}

void SaveGame::updateMercenariesHighScoreMap2Ifneccesaayry(int level) {
    JSONChallenge& c = current().jsonChallenge;
    if (c.highestLevelReachedMap2 >= level) return;
    c.dateTimeOfHighscoreMap2 = NowDateText();
    c.highestLevelReachedMap2 = level;
    SaveCurrent();
}

void SaveGame::updateMercenariesHighScoreMap3Ifneccesaayry(int level) {
    JSONChallenge& c = current().jsonChallenge;
    if (c.highestLevelReachedMap3 >= level) return;
    c.dateTimeOfHighscoreMap3 = NowDateText();
    c.highestLevelReachedMap3 = level;
    SaveCurrent();
}

/* WORN APPEARANCE */

void SaveGame::updateKirelsLense(const std::string& key) { current().jsonKirelOrvoCustomization.kirelsEyeColor = key; }
// Like the other worn-appearance setters, this changes only the held document; the choice reaches
// the file with the next SaveCurrent.
void SaveGame::updateKirelsHair(const std::string& key) { current().jsonKirelOrvoCustomization.kirelsHairColor = key; }
void SaveGame::updateKirelsPanty(const std::string& key) {
    current().jsonKirelOrvoCustomization.kirelsPantyColor = key;
}
void SaveGame::updateKirelsUniform(const std::string& key) { current().jsonKirelOrvoCustomization.kirelsUniform = key; }
void SaveGame::updateTibusFur(const std::string& key) { current().jsonKirelOrvoCustomization.tibusFur = key; }

// Runs on each pass of LoadPeriod, so a missing document or avatar merely postpones the update to
// a later pass. It reads newJSON directly because current() would force a load.
void SaveGame::doCustomizeKirel() {
    if (!newJSON) return;
    auto* avatar = FindComponent<CustomizedAvatar>(engine(), "AvatarObjects2");
    if (!avatar) return;
    // Copies: the avatar records each key into the document it is read from.
    const JSONKirelOrvoCustomization c = newJSON->jsonKirelOrvoCustomization;
    // The pointers refer to the local copy, so they stay valid and unchanged while the avatar
    // writes to the document during the loop.
    for (const std::string* key :
         {&c.kirelsEyeColor, &c.kirelsHairColor, &c.kirelsPantyColor, &c.kirelsUniform, &c.tibusFur})
        avatar->updateCustomizationDetail(*key);
}

}  // namespace vex

// The tamper code and the privileged install ids.
#include "state/TamperCode.h"

#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>

#include "flow/AllStaticMemberVariable.h"
#include "platform/core/Settings.h"

// Turns a save document into a code that follows its contents. GetAntiCheatCode first applies the
// privileged ids to the document, then AntiCheatText joins the text of each section in a fixed
// order and GetMD5Hash turns the result into hex. Most sections add their integers into one
// wrapping sum and append their strings unchanged. The order of the strings and the marker words
// are part of the hashed text, so altering either can give existing documents a different code.
VEX_SETTING(PRIVILEGED_ID_1, "8250417", "install id that gets no ads and a full purse at every save");
VEX_SETTING(PRIVILEGED_ID_2, "531976", "install id that gets no ads");
VEX_SETTING(PRIVILEGED_ID_3, "604213", "install id that gets no ads");
VEX_SETTING(ADS_MARKER_TRUE, "AdsShown", "marker word of the tamper code for documents with ads");
VEX_SETTING(ADS_MARKER_FALSE, "AdsHidden", "marker word of the tamper code for documents without ads");

namespace vex {

namespace {

// Sums wrap around like signed 32-bit arithmetic.
struct Sum {
    // Unsigned because signed overflow is undefined in C++, while uint32_t wraps: 2147483647 + 1
    // is held as 2147483648, and text() casts it back to print -2147483648.
    uint32_t v = 0;
    Sum& operator+=(int x) {
        v += static_cast<uint32_t>(x);
        return *this;
    }
    std::string text() const { return std::to_string(static_cast<int32_t>(v)); }
};

// These spellings go into the hashed text, so even a change of case would change the code.
const char* Flag(bool b) { return b ? "True" : "False"; }

}  // namespace

// Level 3, high score 500 and best time 42 start the text with "545"; the date and the possession
// text follow with no separator.
std::string ChallengeAntiCheatText(const JSONChallenge& s) {
    Sum sum;
    sum += s.highestLevelReached;
    sum += s.highestHighScore;
    sum += s.bestTime;
    return sum.text() + s.dateTimeOfHighscore + s.getAllKirelsPossession();
}

std::string StatsAntiCheatText(const JSONKirelOrvoStats& s) {
    Sum sum;
    for (int x :
         {s.DIVIDER_MAX, s.kirelsLife, s.kirelsMaxLife, s.kirelsLevel, s.kirelsExp, s.kirelsForce, s.kirelsForceMax,
          s.kirelsDamage, s.kirelsDamageMax, s.kirelsRange, s.kirelsRangeMax, s.kirelsCoolDown, s.kirelsCoolDownMax,
          s.kirelsWalkingSpeed, s.kirelsWalkingSpeedMax, s.kirelsHandcuffs, s.kirelsTotalKillsInChallenge})
        sum += x;
    // The placeholder numbers join the same sum, so values of zero leave the text as it was.
    for (int x : s.placeHolder) sum += x;
    return sum.text() + Flag(s.kirelAlive);
}

// There are no numbers in this section, so the strings are joined in exactly this order.
std::string CustomizationAntiCheatText(const JSONKirelOrvoCustomization& s) {
    std::string out =
        s.kirelsUniform + s.kirelsPantyColor + s.kirelsEyeColor + s.clothCondition + s.weaponEquipped + s.faceConditon;
    for (const auto& p : s.placeholder) out += p;
    return out;
}

std::string EventAntiCheatText(const JSONEvent& s) {
    Sum sum;
    for (int x : {s.eventFoodCurrent, s.eventFoodMax, s.eventFoodDivider, s.eventDrinkCurrent, s.eventDrinkMax,
                  s.eventDrinkDivider, s.eventMoneyCurrent, s.eventMoneyMax, s.eventMoneyDivider, s.eventHygieneCurrent,
                  s.eventHygieneMax, s.eventHygieneDivider, s.eventSupplementCurrent, s.eventSupplementMax,
                  s.eventSupplementDivider, s.eventSpecialGiftCurrent, s.eventSpecialGiftMax, s.eventSpecialGiftDivider,
                  s.eventSpecialDiamondDivider})
        sum += x;
    for (int x : s.placeholderInt) sum += x;
    // The sum is closed before the dates are appended; an integer added to it later would not
    // reach the text.
    std::string out = sum.text() + s.dateOflastTimeFood + s.dateOflastTimeMoney + s.dateOflastTimeHygiene +
                      s.dateOflastTimeSupplements + s.dateOflastTimeSpecialDiamond + s.dateOflastTimeSpecialGift;
    for (const auto& p : s.placeholderText) out += p;
    return out;
}

std::string PossessionAntiCheatText(const JSONPossession& s) {
    Sum sum;
    for (int x : {s.kirelsMoney, s.kirelsDiamonds, s.kirelsBobbyPins, s.kirelsFood, s.kirelsDrinks, s.kirelsSupplements,
                  s.kirelsHygieneProducts, s.catFood, s.kirelsTotalCollectedMoney, s.kirelsTotalCollectedDiamonds,
                  s.kirelsTotalCollectedBobbyPins})
        sum += x;
    return sum.text() + s.getAllKirelsPossession();
}

// Ids are compared as text with the settings. A match writes to shared state, and the first id
// also overwrites both amounts in the document, whatever they held; other ids change nothing.
void DoSpecialTreatmentForUniquDeviceIds(JSON& doc) {
    const std::string& id = doc.jsonAntiCheat.uniqueDeviceId;
    if (id == Settings::Get("PRIVILEGED_ID_1")) {
        AllStaticMemberVariable::globalShowAds = false;
        doc.jsonPossession.kirelsMoney = 99999;
        doc.jsonPossession.kirelsDiamonds = 99999;
    } else if (id == Settings::Get("PRIVILEGED_ID_2") || id == Settings::Get("PRIVILEGED_ID_3")) {
        AllStaticMemberVariable::globalShowAds = false;
    }
}

std::string AntiCheatText(const JSON& doc) {
    // Read from the document, not from globalShowAds, which the privileged ids switch off.
    const bool ads = doc.jsonAntiCheat.showAds;
    // With the default settings, a document with ads ends in "AdsShownTrue".
    std::string suffix = Settings::Get(ads ? "ADS_MARKER_TRUE" : "ADS_MARKER_FALSE") + Flag(ads);
    return ChallengeAntiCheatText(doc.jsonChallenge) + StatsAntiCheatText(doc.jsonKirelOrvoStats) +
           CustomizationAntiCheatText(doc.jsonKirelOrvoCustomization) + EventAntiCheatText(doc.jsonEvent) +
           PossessionAntiCheatText(doc.jsonPossession) + doc.jsonAntiCheat.uniqueDeviceId + suffix;
}

std::string GetAntiCheatCode(JSON& doc) {
    // Must run before the text is built, so that the code covers the 99999 amounts and not the
    // earlier ones.
    DoSpecialTreatmentForUniquDeviceIds(doc);
    return GetMD5Hash(AntiCheatText(doc));
}

std::string GetMD5Hash(const std::string& text) {
    if (text.empty()) return "";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    // A failed digest gives the same empty result as empty input, so callers cannot tell the two
    // apart.
    if (EVP_Digest(text.data(), text.size(), digest, &len, EVP_md5(), nullptr) != 1) return "";
    std::string out;
    char hex[4];
    for (unsigned int i = 0; i < len; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", digest[i]);
        // A dash goes before each byte but the first: 0x0A, 0xFF become "0A-FF", and the 16 bytes
        // of an MD5 digest give 47 characters.
        if (i) out += '-';
        out += hex;
    }
    return out;
}

}  // namespace vex

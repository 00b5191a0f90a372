// The tamper code and the privileged install ids.
#include "save/TamperCode.h"

#include <charconv>
#include <cstdint>

#include "platform/codec/Digest.h"
#include "platform/core/Settings.h"

// Condenses a save document into one MD5 code. Each section has an append function that adds its
// numbers as one total and its texts as they stand to a shared string; the whole-document text
// runs these in a fixed order, then adds the device id and the ads marker, and the result is
// hashed. The order, the separators and the spelling all go into the hash, so changing any of them
// gives an unchanged document a different code. The privileged-id step can alter the purse, which
// the text covers, so it has to run before the text is made.
VEX_SETTING(PRIVILEGED_ID_1, "8250417", "install id that gets no ads and a full purse at every save");
VEX_SETTING(PRIVILEGED_ID_2, "531976", "install id that gets no ads");
VEX_SETTING(PRIVILEGED_ID_3, "604213", "install id that gets no ads");
VEX_SETTING(ADS_MARKER_TRUE, "AdsShown", "marker word of the tamper code for documents with ads");
VEX_SETTING(ADS_MARKER_FALSE, "AdsHidden", "marker word of the tamper code for documents without ads");

namespace vex {

namespace {

// Sums wrap around like signed 32-bit arithmetic.
struct Sum {
    // Unsigned because signed overflow is undefined in C++. 2147483647 plus 1 is held here as
    // 2147483648 and written by appendTo as -2147483648.
    uint32_t v = 0;
    Sum& operator+=(int x) {
        v += static_cast<uint32_t>(x);
        return *this;
    }
    void appendTo(std::string& out) const {
        // The longest value, -2147483648, takes 11 characters, so the conversion always fits and
        // its error code needs no check. to_chars writes no terminator, hence the append by range.
        char buf[12];
        const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<int32_t>(v));
        out.append(buf, r.ptr);
    }
};

const char* Flag(bool b) { return b ? "True" : "False"; }

// Commas stand only between entries: "a" and "b" give "a,b", and an empty list adds nothing.
void AppendJoined(std::string& out, const std::vector<std::string>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        out += list[i];
    }
}

// Each section's share, appended to one text.

void AppendChallenge(std::string& out, const JSONChallenge& s) {
    // Level 3, score 500 and time 42 add the single number "545", with the date following directly
    // after it.
    Sum sum;
    sum += s.highestLevelReached;
    sum += s.highestHighScore;
    sum += s.bestTime;
    sum.appendTo(out);
    out += s.dateTimeOfHighscore;
    AppendJoined(out, s.kirelsBadges);  // getAllKirelsPossession of the challenge section
}

void AppendStats(std::string& out, const JSONKirelOrvoStats& s) {
    Sum sum;
    for (int x :
         {s.DIVIDER_MAX, s.kirelsLife, s.kirelsMaxLife, s.kirelsLevel, s.kirelsExp, s.kirelsForce, s.kirelsForceMax,
          s.kirelsDamage, s.kirelsDamageMax, s.kirelsRange, s.kirelsRangeMax, s.kirelsCoolDown, s.kirelsCoolDownMax,
          s.kirelsWalkingSpeed, s.kirelsWalkingSpeedMax, s.kirelsHandcuffs, s.kirelsTotalKillsInChallenge})
        sum += x;
    // The placeholders join the same total before it is written, so the section still yields one
    // number.
    for (int x : s.placeHolder) sum += x;
    sum.appendTo(out);
    out += Flag(s.kirelAlive);
}

void AppendCustomization(std::string& out, const JSONKirelOrvoCustomization& s) {
    // Unlike the summed numbers, these texts are concatenated, so their order matters. The list
    // holds pointers to avoid copying each string.
    for (const std::string* t : {&s.kirelsUniform, &s.kirelsPantyColor, &s.kirelsEyeColor, &s.clothCondition,
                                 &s.weaponEquipped, &s.faceConditon})
        out += *t;
    for (const auto& p : s.placeholder) out += p;
}

void AppendEvent(std::string& out, const JSONEvent& s) {
    Sum sum;
    for (int x : {s.eventFoodCurrent, s.eventFoodMax, s.eventFoodDivider, s.eventDrinkCurrent, s.eventDrinkMax,
                  s.eventDrinkDivider, s.eventMoneyCurrent, s.eventMoneyMax, s.eventMoneyDivider, s.eventHygieneCurrent,
                  s.eventHygieneMax, s.eventHygieneDivider, s.eventSupplementCurrent, s.eventSupplementMax,
                  s.eventSupplementDivider, s.eventSpecialGiftCurrent, s.eventSpecialGiftMax, s.eventSpecialGiftDivider,
                  s.eventSpecialDiamondDivider})
        sum += x;
    for (int x : s.placeholderInt) sum += x;
    sum.appendTo(out);
    for (const std::string* t :
         {&s.dateOflastTimeFood, &s.dateOflastTimeMoney, &s.dateOflastTimeHygiene, &s.dateOflastTimeSupplements,
          &s.dateOflastTimeSpecialDiamond, &s.dateOflastTimeSpecialGift})
        out += *t;
    for (const auto& p : s.placeholderText) out += p;
}

void AppendPossession(std::string& out, const JSONPossession& s) {
    Sum sum;
    for (int x : {s.kirelsMoney, s.kirelsDiamonds, s.kirelsBobbyPins, s.kirelsFood, s.kirelsDrinks, s.kirelsSupplements,
                  s.kirelsHygieneProducts, s.catFood, s.kirelsTotalCollectedMoney, s.kirelsTotalCollectedDiamonds,
                  s.kirelsTotalCollectedBobbyPins})
        sum += x;
    sum.appendTo(out);
    AppendJoined(out, s.kirelsPossession);
}

// Runs the same append function as the whole-document text, so a section's own text cannot drift
// from its share there.
template <class S>
std::string SectionText(void (*append)(std::string&, const S&), const S& s) {
    std::string out;
    append(out, s);
    return out;
}

}  // namespace

std::string ChallengeAntiCheatText(const JSONChallenge& s) { return SectionText(AppendChallenge, s); }
std::string StatsAntiCheatText(const JSONKirelOrvoStats& s) { return SectionText(AppendStats, s); }
std::string CustomizationAntiCheatText(const JSONKirelOrvoCustomization& s) {
    return SectionText(AppendCustomization, s);
}
std::string EventAntiCheatText(const JSONEvent& s) { return SectionText(AppendEvent, s); }
std::string PossessionAntiCheatText(const JSONPossession& s) { return SectionText(AppendPossession, s); }

// True for all three ids, but only the first also has its money and diamonds overwritten. showAds
// is left as it is.
bool DoSpecialTreatmentForUniquDeviceIds(JSON& doc) {
    const std::string& id = doc.jsonAntiCheat.uniqueDeviceId;
    if (id == Settings::Get("PRIVILEGED_ID_1")) {
        doc.jsonPossession.kirelsMoney = 99999;
        doc.jsonPossession.kirelsDiamonds = 99999;
        return true;
    }
    return id == Settings::Get("PRIVILEGED_ID_2") || id == Settings::Get("PRIVILEGED_ID_3");
}

// The stored antiCheatCode is not part of the text, so saving a new code does not change what the
// next one is computed from.
std::string AntiCheatText(const JSON& doc) {
    std::string out;
    out.reserve(1024);  // a default document's text is about 500 bytes
    AppendChallenge(out, doc.jsonChallenge);
    AppendStats(out, doc.jsonKirelOrvoStats);
    AppendCustomization(out, doc.jsonKirelOrvoCustomization);
    AppendEvent(out, doc.jsonEvent);
    AppendPossession(out, doc.jsonPossession);
    out += doc.jsonAntiCheat.uniqueDeviceId;
    const bool ads = doc.jsonAntiCheat.showAds;
    // With the values given above, the text ends in "AdsShownTrue" or "AdsHiddenFalse".
    out += Settings::Get(ads ? "ADS_MARKER_TRUE" : "ADS_MARKER_FALSE");
    out += Flag(ads);
    return out;
}

// Returns the code without storing it in the document; that is left to the caller. `noAds` may be
// null.
std::string GetAntiCheatCode(JSON& doc, bool* noAds) {
    const bool privileged = DoSpecialTreatmentForUniquDeviceIds(doc);
    if (noAds) *noAds = privileged;
    return GetMD5Hash(AntiCheatText(doc));
}

// An empty result means that the text was empty or the digest failed.
std::string GetMD5Hash(const std::string& text) {
    if (text.empty()) return "";
    const auto digest = Md5(text);
    if (!digest) return "";
    static constexpr char kHex[] = "0123456789ABCDEF";
    // "AB-CD-...": two digits per byte, a dash between bytes.
    std::string out(digest->size() * 3 - 1, '-');
    // Byte i fills positions i*3 and i*3+1, high digit first, and the prefilled dash stays at
    // i*3+2. The 16 bytes of an MD5 digest give 47 characters, with no dash after the last.
    for (size_t i = 0; i < digest->size(); ++i) {
        out[i * 3] = kHex[(*digest)[i] >> 4];
        out[i * 3 + 1] = kHex[(*digest)[i] & 0xF];
    }
    return out;
}

}  // namespace vex

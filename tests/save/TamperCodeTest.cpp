// The tamper code: golden vector, which fields take part, privileged ids.
#include <functional>

#include "GoldenDocument.h"
#include "SaveFixture.h"
#include "save/TamperCode.h"

namespace vex::test {
namespace {

// Pins the tamper code to fixed results: the text it is built from, the form of the digest, and
// which edits of a document alter the code. The document tests start from GoldenDocument, whose
// text and code are checked first; two tables then apply one edit per case and compare the code
// with that of an unedited document. GetAntiCheatCode can also write to the document it is given
// and report through its second argument, so every case builds its own. Settings made by a test
// are dropped by the fixture's TearDown.
class TamperCodeTest : public SaveTest {};

TEST_F(TamperCodeTest, GoldenVector) {
    JSON doc = GoldenDocument();
    // Fields follow each other without a separator; only the owned items are joined by commas. The
    // total 1087 therefore runs straight into the first item's name. Moving a field, or printing a
    // number, date or flag differently, gives the same document another code.
    EXPECT_EQ(AntiCheatText(doc),
              "114-03-2026 15:09:26228TrueUNIFORM_WINTER_BLAZER_CAMOUFLAGEPANTY_WHITELENSE_TEALCLEAN_NO_BLOOD"
              "CLEAN_NO_BLOODCLEAN_NO_BLOOD71214-03-2026 15:09:2614-03-2026 15:09:2614-03-2026 15:09:2614-03-2026 "
              "15:09:2614-03-2026 15:09:2614-03-2026 15:09:261087UNIFORM_WINTER_BLAZER_CAMOUFLAGE,PANTY_WHITE,"
              "BLACK_STOCKING,BLACK_SHOES,LENSE_TEAL,HAIR_TEAL,FUR_TIGER_BRIGHT4821397AdsShownTrue");
    // Checked apart from the text, so a failure here with the text intact points at the step from
    // text to code.
    EXPECT_EQ(GetAntiCheatCode(doc), "EA-90-45-31-7F-7D-3A-36-25-18-56-94-E0-A6-EA-0B");
}

TEST_F(TamperCodeTest, DigestText) {
    EXPECT_EQ(GetMD5Hash(""), "");
    // The digest is written as 16 upper-case hex pairs joined by hyphens, 47 characters in all.
    EXPECT_EQ(GetMD5Hash("abc"), "90-01-50-98-3C-D2-4F-B0-D6-96-3F-7D-28-E1-7F-72");
}

TEST_F(TamperCodeTest, FieldsOutsideTheCodeLeaveItUnchanged) {
    const std::vector<std::pair<const char*, std::function<void(JSON&)>>> cases = {
        {"arrows", [](JSON& d) { d.jsonPossession.kirelsArrows = 3; }},
        {"weapon damage", [](JSON& d) { d.jsonKirelOrvoStats.kirelsDamageWeapon = 99; }},
        {"weapon cooldown max", [](JSON& d) { d.jsonKirelOrvoStats.kirelsCoolDownMaxWeapon = 1; }},
        {"fur", [](JSON& d) { d.jsonKirelOrvoCustomization.tibusFur = "FUR_BLACK"; }},
        {"hair", [](JSON& d) { d.jsonKirelOrvoCustomization.kirelsHairColor = "HAIR_GREEN"; }},
        {"body condition", [](JSON& d) { d.jsonKirelOrvoCustomization.bodyCondition = "DIRTY"; }},
        {"position", [](JSON& d) { d.jsonKirelsPosition.sceneKirelsHomeKirelPositionX = 5; }},
        {"setting", [](JSON& d) { d.jsonConfig.cameraRotationSpeed = 50; }},
        {"drinks date", [](JSON& d) { d.jsonEvent.dateOflastTimeDrinks = "01-01-2000 00:00:00"; }},
        {"map 2 level", [](JSON& d) { d.jsonChallenge.highestLevelReachedMap2 = 9; }},
        {"special diamond current", [](JSON& d) { d.jsonEvent.eventSpecialDiamonCurrent = 1; }},
        {"money to diamonds",
         [](JSON& d) {
             // Money and diamonds enter the text as parts of one total, so 10 taken from one and
             // added to the other cancel out and the total stays 1087.
             d.jsonPossession.kirelsMoney -= 10;
             d.jsonPossession.kirelsDiamonds += 10;
         }},
        {"level to high score",
         [](JSON& d) {
             // The same holds here: one level more and one less in bestTime leave their sum as it
             // was.
             d.jsonChallenge.highestLevelReached += 1;
             d.jsonChallenge.bestTime -= 1;
         }},
    };
    JSON base = GoldenDocument();
    const std::string code = GetAntiCheatCode(base);
    for (const auto& [name, change] : cases) {
        JSON doc = GoldenDocument();
        change(doc);
        EXPECT_EQ(GetAntiCheatCode(doc), code) << name;
    }
}

TEST_F(TamperCodeTest, FieldsInsideTheCodeChangeIt) {
    const std::vector<std::pair<const char*, std::function<void(JSON&)>>> cases = {
        {"money", [](JSON& d) { d.jsonPossession.kirelsMoney += 1; }},
        {"item order",
         [](JSON& d) { std::swap(d.jsonPossession.kirelsPossession[0], d.jsonPossession.kirelsPossession[1]); }},
        {"badge order",
         [](JSON& d) {
             d.jsonChallenge.kirelsBadges = {"B", "A"};
         }},
        {"alive", [](JSON& d) { d.jsonKirelOrvoStats.kirelAlive = false; }},
        {"ads flag", [](JSON& d) { d.jsonAntiCheat.showAds = false; }},
        {"install id", [](JSON& d) { d.jsonAntiCheat.uniqueDeviceId = "4821398"; }},
        {"food date", [](JSON& d) { d.jsonEvent.dateOflastTimeFood = "01-01-2000 00:00:00"; }},
        {"customization placeholder", [](JSON& d) { d.jsonKirelOrvoCustomization.placeholder[9] = "x"; }},
    };
    JSON base = GoldenDocument();
    // The badges are set in the base and again in each case's document, so that the "badge order"
    // case differs from the base by order alone.
    base.jsonChallenge.kirelsBadges = {"A", "B"};
    const std::string code = GetAntiCheatCode(base);
    for (const auto& [name, change] : cases) {
        JSON doc = GoldenDocument();
        doc.jsonChallenge.kirelsBadges = {"A", "B"};
        change(doc);
        EXPECT_NE(GetAntiCheatCode(doc), code) << name;
    }
}

TEST_F(TamperCodeTest, SumsWrapLikeThirtyTwoBitIntegers) {
    JSON doc = GoldenDocument();
    doc.jsonPossession.kirelsMoney = 2147483647;
    doc.jsonPossession.kirelsDiamonds = 1;
    // With the other counts at zero the total is 2147483647 + 1, which must come out as
    // -2147483648 and not as a wider number.
    doc.jsonPossession.kirelsBobbyPins = doc.jsonPossession.kirelsFood = doc.jsonPossession.kirelsDrinks =
        doc.jsonPossession.kirelsSupplements = doc.jsonPossession.kirelsHygieneProducts = doc.jsonPossession.catFood =
            0;
    // The item list follows the total in this text; emptying it leaves the number alone to
    // compare.
    doc.jsonPossession.kirelsPossession.clear();
    EXPECT_EQ(PossessionAntiCheatText(doc.jsonPossession), "-2147483648");
}

TEST_F(TamperCodeTest, PrivilegedIds) {
    struct Case {
        const char* id;
        bool fullPurse;
        bool adsOff;
    };
    Settings::Set("PRIVILEGED_ID_1", "1111111");
    Settings::Set("PRIVILEGED_ID_2", "222222");
    Settings::Set("PRIVILEGED_ID_3", "333333");
    // The first id fills money and diamonds to 99999 and turns ads off, the next two only turn ads
    // off, and the last, an ordinary id, changes nothing.
    for (const Case& c : {Case{"1111111", true, true}, Case{"222222", false, true}, Case{"333333", false, true},
                          Case{"4821397", false, false}}) {
        JSON doc = GoldenDocument();
        doc.jsonAntiCheat.uniqueDeviceId = c.id;
        doc.jsonPossession.kirelsMoney = 5;
        // Starts false for every id, so a true can only come from the call below.
        bool noAds = false;
        GetAntiCheatCode(doc, &noAds);
        EXPECT_EQ(doc.jsonPossession.kirelsMoney, c.fullPurse ? 99999 : 5) << c.id;
        EXPECT_EQ(doc.jsonPossession.kirelsDiamonds, c.fullPurse ? 99999 : 75) << c.id;
        EXPECT_EQ(noAds, c.adsOff) << c.id;
    }
    // The marker words and ids are plain settings; the key is not shown.
    const std::string all = Settings::Describe();
    EXPECT_NE(all.find("ADS_MARKER_TRUE = AdsShown"), std::string::npos) << all;
    EXPECT_NE(all.find("PRIVILEGED_ID_2 = 222222"), std::string::npos);
    EXPECT_EQ(all.find("48213975602184736590218473659021"), std::string::npos);
}

}  // namespace
}  // namespace vex::test

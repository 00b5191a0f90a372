// The save document: key order, reading rules, list operations, install id.
#include <bit>
#include <cfloat>
#include <nlohmann/json.hpp>

#include "SaveFixture.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "save/SaveDocument.h"
#include "save/SaveFileStore.h"

namespace vex::test {
namespace {

using ojson = nlohmann::ordered_json;

// Expected dates below are computed from kFixedNowMs, so these tests depend on the clock standing
// at that time unless they set their own source.
class SaveDocumentTest : public SaveTest {};

// Pins the written layout. Key names and their order are part of the file format, so a failure
// here after an edit means the stored form has changed, not just the code.
TEST_F(SaveDocumentTest, WritesCompactSectionsInDeclarationOrderWithoutQuestSection) {
    JSON doc = JSON::CreateNew();
    const std::string text = doc.ToJson();
    ASSERT_GE(text.size(), 2u);
    // SaveCipher::IsPlainDocument looks at exactly these two characters, so a space or line break
    // after the brace would keep a plain document from being recognised. The searches below cover
    // the whole text, default values included.
    EXPECT_EQ(text.substr(0, 2), "{\"");
    EXPECT_EQ(text.find("\": "), std::string::npos);
    EXPECT_EQ(text.find(", \""), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find("jsonQuestManager"), std::string::npos);

    // ordered_json keeps keys as they stand in the text. The plain nlohmann type sorts them, which
    // would hide a wrong order.
    ojson j = ojson::parse(text);
    std::vector<std::string> sections;
    for (auto& [k, v] : j.items()) sections.push_back(k);
    EXPECT_EQ(sections, (std::vector<std::string>{"jsonAntiCheat", "jsonChallenge", "jsonConfig", "jsonKirelOrvoStats",
                                                  "jsonKirelOrvoCustomization", "jsonEvent", "jsonPossession",
                                                  "jsonKirelsPosition"}));
    EXPECT_EQ(j["jsonAntiCheat"].begin().key(), "antiCheatCode");
    // Spot checks of key order inside sections, including the odd spellings.
    std::vector<std::string> eventKeys;
    // The misspelt keys must stay. Reading ignores unknown keys and gives missing ones their
    // defaults, so a corrected spelling would silently drop the value of an existing save.
    for (auto& [k, v] : j["jsonEvent"].items()) eventKeys.push_back(k);
    // The seven dates fill positions 22 to 28 and the ten placeholders 29 to 38. Placeholder
    // numbering runs on across a change of type: placeholder1 is a number, placeholder6 a text.
    ASSERT_EQ(eventKeys.size(), 39u);
    EXPECT_EQ(eventKeys[19], "eventSpecialDiamonCurrent");
    EXPECT_EQ(eventKeys[22], "dateOflastTimeFood");
    EXPECT_EQ(eventKeys[29], "placeholder1");
    EXPECT_EQ(eventKeys[38], "placeholder10");
    EXPECT_TRUE(j["jsonEvent"]["placeholder1"].is_number_integer());
    EXPECT_TRUE(j["jsonEvent"]["placeholder6"].is_string());
    std::vector<std::string> posKeys;
    for (auto& [k, v] : j["jsonKirelsPosition"].items()) posKeys.push_back(k);
    EXPECT_EQ(posKeys.back(), "placeHolder10");
    // Here the placeholder numbers start at 7, after six other keys, so placeHolder[0] in the code
    // is placeHolder7 in the file.
    EXPECT_EQ(posKeys[6], "placeHolder7");
    EXPECT_EQ(j["jsonKirelOrvoStats"].size(), 34u);
    EXPECT_EQ(j["jsonKirelOrvoCustomization"]["faceConditon"], "CLEAN_NO_BLOOD");
}

TEST_F(SaveDocumentTest, DefaultsOfANewDocument) {
    JSON doc = JSON::CreateNew();
    // Sixteen pairs of characters with 15 hyphens between them: 32 + 15 = 47.
    EXPECT_EQ(doc.jsonAntiCheat.antiCheatCode.size(), 47u);
    EXPECT_EQ(doc.jsonAntiCheat.uniqueDeviceId.size(), 7u);
    EXPECT_EQ(doc.jsonPossession.kirelsMoney, 1000);
    EXPECT_EQ(doc.jsonPossession.kirelsArrows, 100);
    EXPECT_EQ(doc.jsonPossession.getAllKirelsPossession(),
              "UNIFORM_WINTER_BLAZER_CAMOUFLAGE,PANTY_WHITE,BLACK_STOCKING,BLACK_SHOES,LENSE_TEAL,HAIR_TEAL,FUR_TIGER_"
              "BRIGHT");
    // The clock counts milliseconds and FormatDate takes seconds, hence the division.
    EXPECT_EQ(doc.jsonChallenge.dateTimeOfHighscore, FormatDate(kFixedNowMs / 1000));
    EXPECT_FLOAT_EQ(doc.jsonConfig.cameraRotationSpeed, 24.0f);
    EXPECT_EQ(doc.jsonQuestManager.questEasterEggState, "unassigned");
}

// Uses values that differ from the defaults, because a field that was skipped on reading would
// otherwise come back looking right.
TEST_F(SaveDocumentTest, RoundTripKeepsEveryValueAndFloatsExactly) {
    JSON doc = JSON::CreateNew();
    doc.jsonKirelsPosition.sceneKirelsHomeKirelPositionY = 0.1182332f;
    doc.jsonKirelsPosition.sceneKirelsHomeKirelPositionX = -12.345678f;
    doc.jsonKirelsPosition.placeHolder[3] = 1e-7f;
    // Its shortest text, read as a double and then cut to a float, lands on
    // the neighbouring float: read directly it is exact.
    doc.jsonKirelsPosition.placeHolder[2] = std::bit_cast<float>(0x15ae43fdu);
    doc.jsonConfig.cameraRotationSpeed = 24.7f;
    doc.jsonPossession.kirelsMoney = -5;
    doc.jsonChallenge.kirelsBadges = {"BADGE_MAP_1_LEVEL_1_GOLD", "BADGE_MAP_1_LEVEL_2_BRONCE"};
    // A quote mark has to be escaped and the umlaut takes several bytes, so this covers both in
    // one text.
    doc.jsonKirelOrvoCustomization.placeholder[9] = "quote \" and ümlaut";
    doc.jsonEvent.placeholderText[4] = "x";
    doc.jsonKirelOrvoStats.kirelAlive = false;
    const std::string text = doc.ToJson();
    JSON back;
    ASSERT_TRUE(JSON::FromJson(text, back));
    // Comparing the texts covers the fields not checked one by one. It cannot show digits lost in
    // the first writing, since both texts would lack them, so the floats are also compared with
    // their original values.
    EXPECT_EQ(back.ToJson(), text);
    EXPECT_EQ(back.jsonKirelsPosition.sceneKirelsHomeKirelPositionY, 0.1182332f);
    EXPECT_EQ(back.jsonKirelsPosition.sceneKirelsHomeKirelPositionX, -12.345678f);
    EXPECT_EQ(back.jsonKirelsPosition.placeHolder[3], 1e-7f);
    // Compares the bit pattern, so landing on the neighbouring float fails however small the
    // difference.
    EXPECT_EQ(std::bit_cast<uint32_t>(back.jsonKirelsPosition.placeHolder[2]), 0x15ae43fdu);
    EXPECT_EQ(back.jsonConfig.cameraRotationSpeed, 24.7f);
    EXPECT_NE(text.find("\"sceneKirelsHomeKirelPositionX\":-12.345678"), std::string::npos);
}

TEST_F(SaveDocumentTest, MissingKeysAndSectionsKeepDefaultsUnknownKeysAreIgnored) {
    // The clock is moved an hour ahead before reading. The missing date must then come out 3600
    // seconds later than kFixedNowMs, which shows that default dates are taken when the document
    // is read.
    Clock::SetSource([] { return kFixedNowMs + 3600 * 1000; });  // "the time of reading"
    JSON back;
    ASSERT_TRUE(JSON::FromJson(R"({"jsonPossession":{"kirelsMoney":7,"futureKey":[1,2]},"jsonFuture":{"a":1},)"
                               R"("jsonQuestManager":{"questEasterEggState":"done"}})",
                               back));
    EXPECT_EQ(back.jsonPossession.kirelsMoney, 7);
    EXPECT_EQ(back.jsonPossession.kirelsDiamonds, 75);
    EXPECT_EQ(back.jsonEvent.eventFoodCurrent, 45);
    EXPECT_EQ(back.jsonEvent.eventSpecialDiamonCurrent, 96);
    EXPECT_EQ(back.jsonEvent.dateOflastTimeDrinks, FormatDate(kFixedNowMs / 1000 + 3600));
    // The quest section is skipped on reading even when the text has it, matching ToJson, which
    // leaves it out.
    EXPECT_EQ(back.jsonQuestManager.questEasterEggState, "unassigned");
}

// Errors carry the path as section.key, while syntax errors carry line and column counted from 1.
// The first text has 18 characters, so its missing rest is reported at column 19; in the second
// the stray x is character 23.
TEST_F(SaveDocumentTest, UnreadableTextsNameWhatIsWrong) {
    const struct {
        const char* text;
        const char* error;
        bool prefixOnly = false;  // the rest is the parser's own wording
    } cases[] = {
        {"{\"jsonPossession\":", "not valid JSON text (at line 1, column 19: ", true},
        {"{\"jsonPossession\":{}} x", "not valid JSON text (at line 1, column 23: ", true},
        {"[1,2]", "the document is not a JSON object"},
        {"\"text\"", "the document is not a JSON object"},
        {R"({"jsonPossession":{"kirelsMoney":"lots"}})",
         "jsonPossession.kirelsMoney: expected a whole number of 32 bits"},
        {R"({"jsonChallenge":{"kirelsBadges":["A",3]}})", "jsonChallenge.kirelsBadges: expected a list of texts"},
        {R"({"jsonChallenge":{"kirelsBadges":["A",["B"]]}})", "jsonChallenge.kirelsBadges: expected a list of texts"},
        {R"({"jsonChallenge":{"kirelsBadges":"A"}})", "jsonChallenge.kirelsBadges: expected a list of texts"},
        {R"({"jsonConfig":7})", "jsonConfig: expected an object"},
        {R"({"jsonConfig":[]})", "jsonConfig: expected an object"},
        {R"({"jsonConfig":{"goreLevel":{}}})", "jsonConfig.goreLevel: expected a whole number of 32 bits"},
        {R"({"jsonConfig":{"isBackgroundMusicOn":1}})", "jsonConfig.isBackgroundMusicOn: expected true or false"},
        {R"({"jsonAntiCheat":{"uniqueDeviceId":4821397}})", "jsonAntiCheat.uniqueDeviceId: expected a text"},
        // Numbers outside a field's range are refused, never wrapped.
        {R"({"jsonPossession":{"kirelsMoney":4294967296}})",
         "jsonPossession.kirelsMoney: expected a whole number of 32 bits"},
        {R"({"jsonPossession":{"kirelsMoney":2147483648}})",
         "jsonPossession.kirelsMoney: expected a whole number of 32 bits"},
        {R"({"jsonPossession":{"kirelsMoney":-2147483649}})",
         "jsonPossession.kirelsMoney: expected a whole number of 32 bits"},
        {R"({"jsonPossession":{"kirelsMoney":18446744073709551615}})",
         "jsonPossession.kirelsMoney: expected a whole number of 32 bits"},
        {R"({"jsonPossession":{"kirelsMoney":1e10}})",
         "jsonPossession.kirelsMoney: expected a whole number of 32 bits"},
        {R"({"jsonPossession":{"kirelsMoney":2.5}})", "jsonPossession.kirelsMoney: expected a whole number of 32 bits"},
        {R"({"jsonKirelsPosition":{"sceneKirelsHomeKirelPositionX":1e39}})",
         "jsonKirelsPosition.sceneKirelsHomeKirelPositionX: expected a number within the range of a float"},
        {R"({"jsonKirelsPosition":{"placeHolder7":-3.5e38}})",
         "jsonKirelsPosition.placeHolder7: expected a number within the range of a float"},
    };
    // The range cases are chosen to look harmless if cut to 32 bits: 4294967296 would become 0,
    // 2147483648 would turn negative and 18446744073709551615 would become -1.
    for (const auto& c : cases) {
        JSON out;
        // 123 is neither the default of 1000 nor a value from the cases, so both a reset and a
        // partial write of the target would show.
        out.jsonPossession.kirelsMoney = 123;
        std::string error;
        EXPECT_FALSE(JSON::FromJson(c.text, out, &error)) << c.text;
        if (c.prefixOnly)
            EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.text;
        else
            EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(out.jsonPossession.kirelsMoney, 123) << "a failed read leaves the target alone";
    }
}

// The accepting side of the limits above: the outermost values of each type, and number forms that
// are unusual but valid.
TEST_F(SaveDocumentTest, NumbersAtTheEdgesOfTheirFieldsAreKept) {
    JSON back;
    ASSERT_TRUE(JSON::FromJson(R"({"jsonPossession":{"kirelsMoney":2147483647,"kirelsDiamonds":-2147483648,)"
                               R"("kirelsArrows":5.0,"kirelsFood":-0},)"
                               R"("jsonKirelsPosition":{"sceneKirelsHomeKirelPositionX":3.4028235e+38,)"
                               R"("sceneKirelsHomeKirelPositionY":-3.4028235e38,"sceneKirelsHomeKirelPositionZ":7,)"
                               R"("placeHolder7":18446744073709551615,"placeHolder8":1e-50},)"
                               R"("jsonConfig":{"cameraRotationSpeed":null}})",
                               back));
    EXPECT_EQ(back.jsonPossession.kirelsMoney, 2147483647);
    EXPECT_EQ(back.jsonPossession.kirelsDiamonds, -2147483648);
    // Written as 5.0, which is accepted because its value is whole; 2.5 is refused above.
    EXPECT_EQ(back.jsonPossession.kirelsArrows, 5);
    EXPECT_EQ(back.jsonPossession.kirelsFood, 0);
    // As a double, 3.4028235e+38 lies slightly above FLT_MAX but rounds to it. A range check made
    // before rounding to float would refuse it.
    EXPECT_EQ(back.jsonKirelsPosition.sceneKirelsHomeKirelPositionX, FLT_MAX);
    EXPECT_EQ(back.jsonKirelsPosition.sceneKirelsHomeKirelPositionY, -FLT_MAX);
    EXPECT_EQ(back.jsonKirelsPosition.sceneKirelsHomeKirelPositionZ, 7.0f);
    EXPECT_EQ(back.jsonKirelsPosition.placeHolder[0], 18446744073709551615.0f);
    // 1e-50 is too small for a float and becomes zero. Only numbers too large are refused.
    EXPECT_EQ(back.jsonKirelsPosition.placeHolder[1], 0.0f);
    EXPECT_EQ(back.jsonConfig.cameraRotationSpeed, 24.0f) << "null counts as missing";
    // The largest float is written so that it reads back.
    JSON again;
    // Needed because the short text for FLT_MAX is that same slightly larger decimal, so a
    // stricter reader would reject the program's own output.
    ASSERT_TRUE(JSON::FromJson(back.ToJson(), again));
    EXPECT_EQ(again.jsonKirelsPosition.sceneKirelsHomeKirelPositionX, FLT_MAX);
}

// With 200000 levels, a reader that calls itself once per level could run out of stack. The
// nesting is placed under an unknown section, an unknown key, a known field and in a text that
// breaks off.
TEST_F(SaveDocumentTest, DeeplyNestedValuesAreSkippedOrRefusedWithoutRecursion) {
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    JSON back;
    ASSERT_TRUE(JSON::FromJson(
        R"({"jsonFuture":)" + deep + R"(,"jsonPossession":{"futureKey":)" + deep + R"(,"kirelsMoney":9}})", back));
    // kirelsMoney follows the nested value, so reading it proves that the skip ended at the
    // matching bracket.
    EXPECT_EQ(back.jsonPossession.kirelsMoney, 9);
    std::string error;
    // A known field gets the usual type error however deep its value goes.
    EXPECT_FALSE(JSON::FromJson(R"({"jsonPossession":{"kirelsPossession":)" + deep + "}}", back, &error));
    EXPECT_EQ(error, "jsonPossession.kirelsPossession: expected a list of texts");
    EXPECT_FALSE(JSON::FromJson(R"({"jsonPossession":)" + std::string(200000, '['), back, &error));
    // rfind with position 0 only matches at the start, so this tests the prefix and leaves the
    // parser's wording open.
    EXPECT_EQ(error.rfind("not valid JSON text (", 0), 0u) << error;
}

// The two lists treat duplicates differently: possessions keep a repeated item, badges drop it.
// Badge comparison is case-sensitive, so the lower-case name counts as another badge.
TEST_F(SaveDocumentTest, ListOperations) {
    JSONPossession p;
    // Emptied first so that the joined text holds only what this test adds.
    p.kirelsPossession.clear();
    EXPECT_EQ(p.getAllKirelsPossession(), "");
    p.addPossessionItem("HAIR_TEAL");
    p.addPossessionItem("HAIR_TEAL");
    EXPECT_EQ(p.getAllKirelsPossession(), "HAIR_TEAL,HAIR_TEAL");
    JSONChallenge c;
    EXPECT_EQ(c.getAllKirelsPossession(), "");
    c.addBadgeItem("BADGE_MAP_1_LEVEL_1_GOLD");
    c.addBadgeItem("BADGE_MAP_1_LEVEL_1_GOLD");
    c.addBadgeItem("badge_map_1_level_1_gold");
    EXPECT_EQ(c.getAllKirelsPossession(), "BADGE_MAP_1_LEVEL_1_GOLD,badge_map_1_level_1_gold");
}

// The first two times both end in 535 milliseconds and must give the same id, though 33 seconds
// apart. The third ends in 536 and must give another.
TEST_F(SaveDocumentTest, InstallIdDependsOnlyOnTheMillisecond) {
    Clock::SetSource([] { return int64_t{1773500966535}; });
    const std::string a = JSONAntiCheat::DrawInstallId();
    Clock::SetSource([] { return int64_t{1773500999535}; });  // other second, same millisecond
    const std::string b = JSONAntiCheat::DrawInstallId();
    Clock::SetSource([] { return int64_t{1773500966536}; });
    const std::string c = JSONAntiCheat::DrawInstallId();
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    for (const auto& id : {a, c}) {
        // The bounds keep the id at seven digits without a leading zero, the length the test of a
        // new document expects.
        const long v = std::stol(id);
        EXPECT_GE(v, 1000000);
        EXPECT_LT(v, 9999099);
    }
}

}  // namespace
}  // namespace vex::test

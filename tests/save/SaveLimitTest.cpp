// The one size limit of a save file: a document whose stored form fits is
// written and read back; one owned item more and the write is refused with a
// message, the file on disk kept. The largest document real play reaches is
// far below it.
#include <gtest/gtest.h>

#include "SaveFixture.h"
#include "save/SaveCipher.h"
#include "save/SaveFileStore.h"

namespace vex::test {
namespace {

class SaveLimitTest : public SaveTest {};

size_t storedSize(const JSON& doc) {
    std::string stored;
    EXPECT_TRUE(SaveCipher::Encrypt(doc.ToJson(), stored, nullptr));
    return stored.size() + 1;  // and its line break
}

// A document whose stored form is as large as the limit allows, in owned items
// (the most items that fit, found by halving).
JSON atTheLimit() {
    const std::string item = "UNIFORM_WINTER_BLAZER_CAMOUFLAGE";
    auto withItems = [&](size_t n) {
        JSON doc = JSON::CreateNew();
        doc.jsonPossession.kirelsPossession.assign(n, item);
        return doc;
    };
    size_t fits = 0, tooMany = SaveFileStore::kMaxFileBytes / item.size();
    while (tooMany - fits > 1) {
        const size_t mid = (fits + tooMany) / 2;
        (storedSize(withItems(mid)) <= SaveFileStore::kMaxFileBytes ? fits : tooMany) = mid;
    }
    return withItems(fits);
}

TEST_F(SaveLimitTest, ADocumentAtTheLimitRoundTripsAndOneItemMoreIsRefusedKeepingTheFile) {
    const JSON big = atTheLimit();
    ASSERT_LE(storedSize(big), SaveFileStore::kMaxFileBytes);
    std::string error;
    ASSERT_TRUE(SaveFileStore::WriteJson(savePath(), big.ToJson(), &error, false)) << error;
    DecodedSave back = SaveFileStore::ReadFile(savePath());
    ASSERT_TRUE(back.doc) << back.error;
    EXPECT_EQ(back.doc->jsonPossession.kirelsPossession.size(), big.jsonPossession.kirelsPossession.size());
    EXPECT_FALSE(SaveFileStore::UnsavedProgress());

    JSON over = big;
    over.jsonPossession.kirelsPossession.push_back("UNIFORM_WINTER_BLAZER_CAMOUFLAGE");
    ASSERT_GT(storedSize(over), SaveFileStore::kMaxFileBytes);
    EXPECT_FALSE(SaveFileStore::WriteJson(savePath(), over.ToJson(), &error, false));
    EXPECT_NE(error.find("more than the limit of 1048576; the file on disk is kept"), std::string::npos) << error;
    EXPECT_TRUE(SaveFileStore::UnsavedProgress());
    back = SaveFileStore::ReadFile(savePath());
    ASSERT_TRUE(back.doc) << back.error;
    EXPECT_EQ(back.doc->jsonPossession.kirelsPossession.size(), big.jsonPossession.kirelsPossession.size());

    // The writer thread refuses it the same way.
    SaveFileStore::QueueJson(savePath(), over.ToJson(), nullptr, false);
    SaveFileStore::Flush();
    std::string reason;
    EXPECT_TRUE(SaveFileStore::UnsavedProgress(&reason));
    EXPECT_NE(reason.find("more than the limit"), std::string::npos) << reason;
    ASSERT_TRUE(SaveFileStore::WriteJson(savePath(), JSON::CreateNew().ToJson(), &error, false)) << error;
    EXPECT_FALSE(SaveFileStore::UnsavedProgress());
}

// Every badge of the three maps and 80 long item keys bought ten times each
// (the catalogue has about 75 priced items) is under 60 KB stored: the limit
// leaves room fifteenfold.
TEST_F(SaveLimitTest, TheLargestDocumentOfRealPlayIsFarBelowTheLimit) {
    JSON doc = JSON::CreateNew();
    for (int map = 1; map <= 3; ++map)
        for (int level = 1; level <= 30; ++level)
            for (const char* grade : {"_GOLD", "_SILVER", "_BRONCE"})
                doc.jsonChallenge.kirelsBadges.push_back("BADGE_MAP_" + std::to_string(map) + "_LEVEL_" +
                                                         std::to_string(level) + grade);
    for (int item = 0; item < 80; ++item)
        for (int copy = 0; copy < 10; ++copy)
            doc.jsonPossession.kirelsPossession.push_back("UNIFORM_SUMMER_SAILOR_WHITE_RIBBON_" + std::to_string(item));
    EXPECT_LT(storedSize(doc) * 15, SaveFileStore::kMaxFileBytes) << storedSize(doc) << " bytes";
}

}  // namespace
}  // namespace vex::test

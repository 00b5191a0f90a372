// Resources and progression: purchases, stat raises, arrows, items, badges.
#include <functional>
#include <limits>

#include "StateFixture.h"
#include "save/SaveFileStore.h"

namespace vex::test {
namespace {

// Calls the store's resource and progression methods and compares the held document with the file
// on disk, since most of these methods are expected to save at once. store() starts the store on
// first use, so a test can write a save file or a setting beforehand. fileDocument() reads the
// file anew, which separates a value that was saved from one that is merely held. Where the write
// itself is in question, the backup file serves as evidence: it is removed first and reappears
// when a save rotates it.
class SaveGameResourcesTest : public StateTest {
protected:
    // Later calls in one test return the same store with its state kept, and empty the sound list.
    // Loops that call it per case must therefore set the fields they depend on.
    SaveGame& store() {
        if (!store_) startStore();
        clearSounds();
        return *store_;
    }
    // Removing a backup that does not exist is no error, so this can be called at any time.
    void fs_remove_bak() { std::filesystem::remove(savePath() + ".bak"); }
    // An unreadable file is recorded as a failure and an empty document returned, so the test goes
    // on without dereferencing a missing one.
    JSON fileDocument() {
        DecodedSave d = SaveFileStore::ReadFile(savePath());
        EXPECT_TRUE(d.doc) << d.error;
        return d.doc ? *d.doc : JSON();
    }
};

TEST_F(SaveGameResourcesTest, PurchaseBoundaries) {
    struct Case {
        int usd, diamonds;
        bool ok;
        int moneyAfter, diamondsAfter;
        const char* sound;
    };
    // The purse holds 1000 and 75 before each row. Spending exactly that is allowed, one more of
    // either is refused, and a negative price pays out: 1000 - (-5) = 1005.
    const Case cases[] = {
        {1000, 75, true, 0, 0, "playAudioSucess"},  {1001, 0, false, 1000, 75, "playAudioFail"},
        {0, 76, false, 1000, 75, "playAudioFail"},  {0, 0, true, 1000, 75, "playAudioSucess"},
        {-5, 0, true, 1005, 75, "playAudioSucess"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.usd) + "," + std::to_string(c.diamonds));
        SaveGame& s = store();
        s.newJSON->jsonPossession.kirelsMoney = 1000;
        s.newJSON->jsonPossession.kirelsDiamonds = 75;
        // The save comes before the removal: it makes sure that a file exists to be rotated, and
        // the backup it may leave is then deleted. A backup found later stems from the purchase.
        s.SaveCurrent();
        fs_remove_bak();
        // The trial call must neither charge nor play a sound. Had it charged in the first row,
        // the real purchase after it would find an empty purse and fail.
        EXPECT_EQ(s.doTestPurchaseTransaction(c.usd, c.diamonds), c.ok);
        EXPECT_EQ(s.doPurchaseTransaction(c.usd, c.diamonds), c.ok);
        EXPECT_EQ(s.getKirelsMoney(), c.moneyAfter);
        EXPECT_EQ(s.getKirelsDiamonds(), c.diamondsAfter);
        EXPECT_EQ(sounds(), std::vector<std::string>{c.sound});
        // A successful purchase writes the file (and so rotates the backup); a failed one does not.
        EXPECT_EQ(Files::Exists(savePath() + ".bak"), c.ok);
        EXPECT_EQ(fileDocument().jsonPossession.kirelsMoney, c.moneyAfter);
    }
}

// Every resource operation saturates at the ends of the int range; the
// document stays readable (INT_MAX + 1 once became -2147483648).
TEST_F(SaveGameResourcesTest, ResourceOperationsSaturateInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    struct Case {
        const char* what;
        // Returns a reference into whichever document it is given, so one function sets the start
        // value, reads the held result and reads the file's.
        std::function<int&(JSON&)> field;
        int start;
        std::function<void(SaveGame&)> op;
        int after;
    } cases[] = {
        {"money reward", [](JSON& d) -> int& { return d.jsonPossession.kirelsMoney; }, kMax,
         [](SaveGame& s) { s.giveUSDandDiamondsToKirl(1, 0); }, kMax},
        {"diamond reward", [](JSON& d) -> int& { return d.jsonPossession.kirelsDiamonds; }, kMax - 5,
         [](SaveGame& s) { s.giveUSDandDiamondsToKirl(0, kMax); }, kMax},
        {"negative reward", [](JSON& d) -> int& { return d.jsonPossession.kirelsMoney; }, kMin + 1,
         [](SaveGame& s) { s.giveUSDandDiamondsToKirl(-2, 0); }, kMin},
        {"purchase at a negative price", [](JSON& d) -> int& { return d.jsonPossession.kirelsMoney; }, kMax - 1,
         [](SaveGame& s) { s.doPurchaseTransaction(-10, 0); }, kMax},
        {"experience", [](JSON& d) -> int& { return d.jsonKirelOrvoStats.kirelsExp; }, kMax,
         [](SaveGame& s) { s.giveExpToKirel(1); }, kMax},
        {"arrows added", [](JSON& d) -> int& { return d.jsonPossession.kirelsArrows; }, kMax,
         [](SaveGame& s) { s.addXArrow(kMax); }, kMax},
        {"arrow shot", [](JSON& d) -> int& { return d.jsonPossession.kirelsArrows; }, kMin,
         [](SaveGame& s) { s.substractOneArrow(); }, kMin},
        {"bobby pin", [](JSON& d) -> int& { return d.jsonPossession.kirelsBobbyPins; }, kMin,
         [](SaveGame& s) { s.substractBobbyPin(); }, kMin},
        {"stat raise above the top",
         [](JSON& d) -> int& {
             // These assignments run each time the field is asked for, including the checks after
             // the raise. They do not disturb the result, because the value compared is
             // kirelsCoolDown.
             d.jsonKirelOrvoStats.kirelsExp = 5000;
             d.jsonKirelOrvoStats.kirelsCoolDownMax = kMin;  // the raise grows as the maximum falls
             return d.jsonKirelOrvoStats.kirelsCoolDown;
         },
         kMax - 1, [](SaveGame& s) { s.increaseStats("KIRELSCOOLDOWN"); }, kMax},
        {"stat raise with the lowest experience", [](JSON& d) -> int& { return d.jsonKirelOrvoStats.kirelsExp; }, kMin,
         [](SaveGame& s) { s.increaseStats("KIRELSLIFE"); }, kMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveGame& s = store();
        // The store carries over from row to row, so a row can rely on nothing but the field it
        // sets here.
        c.field(*s.newJSON) = c.start;
        c.op(s);
        EXPECT_EQ(c.field(*s.newJSON), c.after);
        JSON onDisk = fileDocument();
        EXPECT_EQ(c.field(onDisk), c.after) << "written and read back as it is";
    }
}

TEST_F(SaveGameResourcesTest, AmountTextsBeyondIntAreRefused) {
    SaveGame& s = store();
    s.newJSON->jsonPossession.kirelsMoney = 50;
    // The first text is one above the largest int and the third one below the smallest. The second
    // is 2^64 - 1, which would turn into -1 if it were cut to 32 bits. A single bad amount refuses
    // the whole text.
    for (const char* text : {"2147483648,0", "18446744073709551615,0", "0,-2147483649", "99999999999999999999999,1"}) {
        EXPECT_FALSE(s.doTestPurchaseTransactionText(text)) << text;
        EXPECT_FALSE(s.doPurchaseTransactionText(text)) << text;
        s.giveUSDandDiamondsToKirlText(text);
        EXPECT_EQ(s.getKirelsMoney(), 50) << text;
    }
    // The smallest int is itself a valid amount. Subtracting it from 50 exceeds the range, so the
    // purse stops at the largest int.
    EXPECT_TRUE(s.doPurchaseTransactionText("-2147483648,0"));
    EXPECT_EQ(s.getKirelsMoney(), std::numeric_limits<int>::max());
}

TEST_F(SaveGameResourcesTest, PurchaseByNameTakesBothAmountsInOneText) {
    SaveGame& s = store();
    bool found = false;
    // The purse starts at 1000 and 75, so paying 100 and 5 leaves 900 and 70.
    Data ok = CallMethod(&s.gameObject(), "SaveGame", "doPurchaseTransaction", Data("100,5"), &found);
    ASSERT_TRUE(found);
    EXPECT_TRUE(ok.asBool());
    EXPECT_EQ(s.getKirelsMoney(), 900);
    EXPECT_EQ(s.getKirelsDiamonds(), 70);
    // A text with one amount and one with a stray letter are both refused, and the purse stays at
    // 900.
    EXPECT_FALSE(CallMethod(&s.gameObject(), "SaveGame", "doPurchaseTransaction", Data("100")).asBool());
    EXPECT_FALSE(CallMethod(&s.gameObject(), "SaveGame", "doPurchaseTransaction", Data("1x,2")).asBool());
    EXPECT_EQ(s.getKirelsMoney(), 900);
    // A reward may be negative: 70 - 3 = 67 diamonds.
    CallMethod(&s.gameObject(), "SaveGame", "giveUSDandDiamondsToKirl", Data("50,-3"));
    EXPECT_EQ(s.getKirelsMoney(), 950);
    EXPECT_EQ(s.getKirelsDiamonds(), 67);
}

TEST_F(SaveGameResourcesTest, IncreaseStatsFollowsTheRaiseSequence) {
    SaveGame& s = store();
    // Enough for 18 raises at 1000 points; 17 are made, so 1000 points remain.
    s.newJSON->jsonKirelOrvoStats.kirelsExp = 1000 * 18;
    std::vector<int> life = {s.getKirelsLife()};
    for (int i = 0; i < 17; ++i) {
        s.increaseStats("KIRELSLIFE");
        life.push_back(s.getKirelsLife());
    }
    // The values fit a raise of (100 - maximum) / 5 in whole numbers: 15 + 85 / 5 = 32, then 32 +
    // 68 / 5 = 45. At 96 the raise is 4 / 5 = 0, so the last step changes nothing but still costs
    // its points.
    EXPECT_EQ(life, (std::vector<int>{15, 32, 45, 56, 64, 71, 76, 80, 84, 87, 89, 91, 92, 93, 94, 95, 96, 96}));
    EXPECT_EQ(s.newJSON->jsonKirelOrvoStats.kirelsLife, 96);
    EXPECT_EQ(s.newJSON->jsonKirelOrvoStats.kirelsExp, 1000);
    EXPECT_TRUE(Logged("NewValue 96"));

    s.newJSON->jsonKirelOrvoStats.kirelsExp = 3000;
    for (int i = 0; i < 3; ++i) s.increaseStats("KIRELSDAMAGE");
    // The same rule from 10: 10 + 18 = 28, 28 + 14 = 42, 42 + 11 = 53.
    EXPECT_EQ(s.getKirelsDamage(), 53);
    EXPECT_EQ(s.newJSON->jsonKirelOrvoStats.kirelsDamage, 53);
    EXPECT_EQ(fileDocument().jsonKirelOrvoStats.kirelsDamageMax, 53);
}

TEST_F(SaveGameResourcesTest, IncreaseStatsEdgeCases) {
    SaveGame& s = store();
    // Refers into the held document, so the assignments below change what the store itself works
    // on.
    JSONKirelOrvoStats& st = s.newJSON->jsonKirelOrvoStats;

    // Cooldown raises from the current value, measured against the maximum.
    st.kirelsExp = 1000;
    st.kirelsCoolDown = 10;
    st.kirelsCoolDownMax = 7;
    s.increaseStats("KIRELSCOOLDOWN");
    // The maximum 7 gives a raise of 93 / 5 = 18, which is added to the current 10. Both fields
    // end at 28.
    EXPECT_EQ(st.kirelsCoolDown, 28);
    EXPECT_EQ(st.kirelsCoolDownMax, 28);

    // Too little experience: fail sound, nothing raised, file still written.
    fs_remove_bak();
    st.kirelsExp = 999;
    clearSounds();
    s.increaseStats("KIRELSLIFE");
    EXPECT_EQ(st.kirelsMaxLife, 15);
    EXPECT_EQ(st.kirelsExp, 999);
    EXPECT_EQ(sounds(), std::vector<std::string>{"playAudioFail"});
    // The backup was removed above, so its return shows that the refused raise still saved.
    EXPECT_TRUE(Files::Exists(savePath() + ".bak"));

    // An unknown stat keeps the points spent.
    st.kirelsExp = 1500;
    s.increaseStats("KIRELSLUCK");
    // The price is taken before the name is matched: 1500 - 1000 = 500, with no stat raised.
    EXPECT_EQ(st.kirelsExp, 500);
    EXPECT_EQ(fileDocument().jsonKirelOrvoStats.kirelsExp, 500);
}

TEST_F(SaveGameResourcesTest, LineConnectorSpendsWithoutSaving) {
    SaveGame& s = store();
    s.newJSON->jsonKirelOrvoStats.kirelsExp = 500;
    // The price is 500, so this spends the last point and the next attempt has to fail.
    s.buyLineConnector();
    EXPECT_EQ(s.newJSON->jsonKirelOrvoStats.kirelsExp, 0);
    EXPECT_EQ(fileDocument().jsonKirelOrvoStats.kirelsExp, 0 + 0);  // the start wrote 0 already
    s.buyLineConnector();
    EXPECT_EQ(s.newJSON->jsonKirelOrvoStats.kirelsExp, 0);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"playAudioSucess", "playAudioFail"}));
    s.newJSON->jsonKirelOrvoStats.kirelsExp = 700;
    s.buyLineConnector();
    EXPECT_EQ(fileDocument().jsonKirelOrvoStats.kirelsExp, 0) << "not written until the next save";
    // Writes what was held back: 700 - 500 = 200.
    s.autoSave();
    EXPECT_EQ(fileDocument().jsonKirelOrvoStats.kirelsExp, 200);
}

TEST_F(SaveGameResourcesTest, ArrowsPinsItemsAndBadges) {
    SaveGame& s = store();
    s.setKirelsArrowsTo30();
    // The call sets 25 arrows, so the five added next make 30.
    EXPECT_EQ(fileDocument().jsonPossession.kirelsArrows, 25);
    s.addXArrow(5);
    EXPECT_EQ(s.newJSON->jsonPossession.kirelsArrows, 30);
    s.newJSON->jsonPossession.kirelsArrows = 0;
    EXPECT_FALSE(s.hasKirelEnoughArrows());
    EXPECT_TRUE(Logged("NOT Enough Arrows"));
    // The count is not stopped at zero: a shot with no arrows left stores -1.
    s.substractOneArrow();
    EXPECT_EQ(fileDocument().jsonPossession.kirelsArrows, -1);
    s.substractBobbyPin();
    s.substractBobbyPin();
    s.substractBobbyPin();
    // Three pins taken from a starting stock of 2 leave -1, again without a floor at zero.
    EXPECT_EQ(fileDocument().jsonPossession.kirelsBobbyPins, -1);

    const size_t items = s.getAllPossesions().size();
    s.addLenseToKirelsPossesion("LENSE_RED");
    // Items may repeat: the same lens added twice makes two entries.
    s.addLenseToKirelsPossesion("LENSE_RED");
    EXPECT_EQ(fileDocument().jsonPossession.kirelsPossession.size(), items + 2);

    for (int i = 0; i < 9; ++i) s.addBadgeToKirelsPossesion("BADGE_MAP_1_LEVEL_" + std::to_string(i + 1) + "_GOLD");
    // Badges differ from items here: one that is already held is not added again, so the count
    // stays at 9.
    s.addBadgeToKirelsPossesion("BADGE_MAP_1_LEVEL_1_GOLD");
    EXPECT_EQ(s.getMercenariesBadges().size(), 9u);
    EXPECT_FALSE(s.showForbiddenFruit());
    // The tenth distinct badge is the threshold; nine were not enough.
    s.addBadgeToKirelsPossesion("BADGE_MAP_2_LEVEL_1_BRONCE");
    EXPECT_TRUE(s.showForbiddenFruit());
    EXPECT_EQ(fileDocument().jsonChallenge.kirelsBadges.size(), 10u);

    s.setKirelsBodyCondition("VERY_BLOODY");
    s.setKirelsPantyCondition("DIRTY");
    EXPECT_EQ(fileDocument().jsonKirelOrvoCustomization.bodyCondition, "VERY_BLOODY");
    EXPECT_EQ(fileDocument().jsonKirelOrvoCustomization.pantyCondition, "DIRTY");
    s.giveExpToKirel(15);
    EXPECT_EQ(fileDocument().jsonKirelOrvoStats.kirelsExp, 15);
}

TEST_F(SaveGameResourcesTest, PrivilegedIdRefillsThePurseAtEverySave) {
    // Set before the first call of store(), because the start already compares the file's id with
    // it.
    Settings::Set("PRIVILEGED_ID_1", "7654321");
    JSON doc = JSON::CreateNew();
    doc.jsonAntiCheat.uniqueDeviceId = "7654321";
    ASSERT_TRUE(SaveFileStore::WriteJson(savePath(), doc.ToJson(), nullptr, false));
    SaveGame& s = store();
    // The file was written with an ordinary purse, so the start has refilled it.
    EXPECT_EQ(s.getKirelsMoney(), 99999);
    ASSERT_TRUE(s.doPurchaseTransaction(500, 9));
    // The purchase did charge 500 and 9, but the save that follows it refills both amounts before
    // they reach the file.
    EXPECT_EQ(fileDocument().jsonPossession.kirelsMoney, 99999);
    EXPECT_EQ(fileDocument().jsonPossession.kirelsDiamonds, 99999);
    EXPECT_FALSE(AllStaticMemberVariable::globalShowAds);
}

TEST_F(SaveGameResourcesTest, CallsBeforeTheStoreStartedActOnTheSavedDocument) {
    JSON doc = JSON::CreateNew();
    doc.jsonKirelOrvoStats.kirelsExp = 100;
    ASSERT_TRUE(SaveFileStore::WriteJson(savePath(), doc.ToJson(), nullptr, false));
    SaveGame& s = makeStore();  // not started yet, as when another Start runs first
    // No document is held yet, so the call has to read the file first: 100 + 15 = 115. Working on
    // a new document would overwrite the saved points and id.
    s.giveExpToKirel(15);
    JSON file = fileDocument();
    EXPECT_EQ(file.jsonKirelOrvoStats.kirelsExp, 115);
    EXPECT_EQ(file.jsonAntiCheat.uniqueDeviceId, doc.jsonAntiCheat.uniqueDeviceId);
    engine().Frame();
    // The start must keep the 115, neither falling back to 100 nor adding the points again.
    EXPECT_EQ(s.newJSON->jsonKirelOrvoStats.kirelsExp, 115);
}

TEST_F(SaveGameResourcesTest, MercenariesRecordsRiseOnly) {
    SaveGame& s = store();
    // One day after the fixture's time, so a new date stamp differs from those set at the start.
    Clock::SetSource([] { return kFixedNowMs + 86400 * 1000; });
    s.updateMercenariesHighScoreMap2Ifneccesaayry(1);
    EXPECT_EQ(s.getMercenariesLevelMap2(), 1);
    // Taken after the call with level 1. The clock stands still, so the later inequality holds
    // only if that call left the date alone, which shows that an equal level is no new record.
    const std::string before = s.newJSON->jsonChallenge.dateTimeOfHighscoreMap2;
    s.updateMercenariesHighScoreMap2Ifneccesaayry(4);
    EXPECT_EQ(fileDocument().jsonChallenge.highestLevelReachedMap2, 4);
    EXPECT_NE(s.newJSON->jsonChallenge.dateTimeOfHighscoreMap2, before);
    EXPECT_EQ(s.getMercenariesLevel(), 1);
    EXPECT_TRUE(s.achievedThisMercenariesLevel(1));
    // Map 2 has reached level 4, yet level 2 does not count here: this check goes by the other
    // record, which is still 1.
    EXPECT_FALSE(s.achievedThisMercenariesLevel(2));
}

}  // namespace
}  // namespace vex::test

// Import of the sibling game's save file and the repair of old item keys.
#include "StateFixture.h"
#include "save/SaveFileStore.h"

namespace vex::test {
namespace {

// Imports a second save file into the running store and checks which sections are taken over and
// which stay the player's own. The tests write a sibling file, press one of the load buttons, and
// then read the outcome from the info text, the sounds, the held document and the store's own
// file. How far an import goes depends on the number of badges on both sides, so sibling() takes
// that number as its argument. The last test leaves importing aside and repairs item keys in the
// held document.
class SaveGameImportTest : public StateTest {
protected:
    // The info text has to be attached before the frame that starts the store. addText() fills a
    // Ref<Text>, while the store's field refers to the object, so that field is set separately.
    void SetUp() override {
        StateTest::SetUp();
        SaveGame& s = makeStore();
        info_ = addText("InfoCondition", textRef_);
        s.infotexttextCondition = &info_->gameObject();
        engine().Frame();
        clearSounds();
    }
    // Lies in the store's own data directory, which is where the "same folder" button looks.
    std::string siblingPath() const { return (dataDir_ / "SaveGameWardmark.json").string(); }
    // The values differ from those of a new document, so a copied field can be told from an
    // untouched one: money 5555 against 1000, maximum life 80 against 15, hair HAIR_PINK against
    // HAIR_TEAL, camera speed 99 against 24.
    JSON sibling(int badges) const {
        JSON d = JSON::CreateNew();
        d.jsonAntiCheat.uniqueDeviceId = "9999999";
        d.jsonPossession.kirelsMoney = 5555;
        d.jsonPossession.kirelsDiamonds = 66;
        d.jsonPossession.kirelsPossession = {"HAIR_GREEN", "FUR_TIGER_BRIGHT"};
        d.jsonKirelOrvoStats.kirelsMaxLife = 80;
        d.jsonKirelOrvoStats.kirelsExp = 4000;
        d.jsonChallenge.highestLevelReached = 12;
        d.jsonChallenge.dateTimeOfHighscore = "01-02-2025 10:00:00";
        for (int i = 0; i < badges; ++i)
            d.jsonChallenge.kirelsBadges.push_back("BADGE_MAP_1_LEVEL_" + std::to_string(i + 1) + "_GOLD");
        d.jsonKirelOrvoCustomization.kirelsHairColor = "HAIR_PINK";
        d.jsonConfig.cameraRotationSpeed = 99;
        return d;
    }
    Text* info_ = nullptr;
    Ref<Text> textRef_;
};

TEST_F(SaveGameImportTest, SameBadgeCountTakesPossessionsAndStatsOnly) {
    SaveGame& s = *store_;
    // Gives the store one badge, the same count as sibling(1) but a different badge, so a replaced
    // badge list would be noticed.
    s.addBadgeToKirelsPossesion("BADGE_MAP_3_LEVEL_1_BRONCE");
    const std::string id = s.newJSON->jsonAntiCheat.uniqueDeviceId;
    const std::string date = s.newJSON->jsonChallenge.dateTimeOfHighscore;
    ASSERT_TRUE(SaveFileStore::WriteJson(siblingPath(), sibling(1).ToJson(), nullptr, false));

    s.uiButtonLoadSameFolderSaveGameFile();
    EXPECT_EQ(info_->text, "SaveGame was found and Possession imported =)");
    EXPECT_EQ(sounds(), (std::vector<std::string>{"playAudioClick", "playAudioSucess"}));
    EXPECT_TRUE(Logged("uiButtonLoadSameFolderSaveGameFile"));
    JSON file = *SaveFileStore::ReadFile(savePath()).doc;
    // The same checks run on the held document and on the file read back, which shows that the
    // import also saved its result.
    for (const JSON* d : {s.newJSON.get(), &file}) {
        EXPECT_EQ(d->jsonPossession.kirelsMoney, 5555);
        EXPECT_EQ(d->jsonPossession.getAllKirelsPossession(), "HAIR_GREEN,FUR_TIGER_BRIGHT");
        EXPECT_EQ(d->jsonKirelOrvoStats.kirelsMaxLife, 80);
        // The sibling has level 12; with equal badge counts the challenge section stays as it was.
        EXPECT_EQ(d->jsonChallenge.highestLevelReached, 1);
        EXPECT_EQ(d->jsonChallenge.dateTimeOfHighscore, date);
        EXPECT_EQ(d->jsonChallenge.kirelsBadges, std::vector<std::string>{"BADGE_MAP_3_LEVEL_1_BRONCE"});
        EXPECT_EQ(d->jsonAntiCheat.uniqueDeviceId, id);
        EXPECT_EQ(d->jsonKirelOrvoCustomization.kirelsHairColor, "HAIR_TEAL");
        EXPECT_EQ(d->jsonConfig.cameraRotationSpeed, 24.0f);
    }
}

TEST_F(SaveGameImportTest, OneBadgeMoreTakesTheWholeChallengeSection) {
    SaveGame& s = *store_;
    // A plain sibling file is accepted as well.
    ASSERT_TRUE(Files::WriteAtomic(siblingPath(), sibling(1).ToJson(), nullptr, false));
    // The store holds no badge and the sibling one, so level, date and badges all come from the
    // sibling.
    s.uiButtonLoadSameFolderSaveGameFile();
    EXPECT_EQ(s.getMercenariesLevel(), 12);
    EXPECT_EQ(s.newJSON->jsonChallenge.dateTimeOfHighscore, "01-02-2025 10:00:00");
    EXPECT_EQ(s.getMercenariesBadges().size(), 1u);
    EXPECT_EQ(SaveFileStore::ReadFile(savePath()).doc->jsonChallenge.highestLevelReached, 12);
}

TEST_F(SaveGameImportTest, WithNoDocumentHeldTheStoredOneIsMergedInto) {
    SaveGame& s = *store_;
    JSON stored = JSON::CreateNew();
    // Id, hair and camera speed are unlike both the sibling's values and the defaults, so the
    // checks show which document they came from.
    stored.jsonAntiCheat.uniqueDeviceId = "1234567";
    stored.jsonKirelOrvoCustomization.kirelsHairColor = "HAIR_PINK";
    stored.jsonConfig.cameraRotationSpeed = 40;
    ASSERT_TRUE(SaveFileStore::WriteJson(savePath(), stored.ToJson(), nullptr, false));
    s.newJSON.reset();  // as before the store's start-up has read the file
    ASSERT_TRUE(SaveFileStore::WriteJson(siblingPath(), sibling(0).ToJson(), nullptr, false));

    // With nothing held, the stored file has to be read before merging. Merging into a new
    // document would lose the id 1234567 and the camera speed 40.
    s.uiButtonLoadSameFolderSaveGameFile();
    JSON file = *SaveFileStore::ReadFile(savePath()).doc;
    for (const JSON* d : {s.newJSON.get(), &file}) {
        EXPECT_EQ(d->jsonPossession.kirelsMoney, 5555);
        EXPECT_EQ(d->jsonAntiCheat.uniqueDeviceId, "1234567");
        EXPECT_EQ(d->jsonKirelOrvoCustomization.kirelsHairColor, "HAIR_PINK");
        EXPECT_EQ(d->jsonConfig.cameraRotationSpeed, 40.0f);
    }
}

TEST_F(SaveGameImportTest, MissingFileShowsWhereItWasLookedFor) {
    SaveGame& s = *store_;
    const std::string before = s.newJSON->ToJson();
    // Two levels above the data directory, because the other two buttons look in
    // <parent>/<package>/files.
    const std::string parent = dataDir_.parent_path().parent_path().string();
    const struct {
        void (SaveGame::*button)();
        std::string path;
    } cases[] = {
        {&SaveGame::uiButtonLoadSameFolderSaveGameFile, siblingPath()},
        {&SaveGame::uiButtonLoadDefaultPathSaveGameFile,
         parent + "/com.nightlatch.wardmark/files/SaveGameWardmark.json"},
        {&SaveGame::uiButtonLoadSpecialPathSaveGameFile,
         parent + "/com.nightlatch.wardmark.special/files/SaveGameWardmark.json"},
    };
    // The text names the full path that was tried, so the player can see where the file belongs.
    // The comparison after the loop covers all three failures at once.
    for (const auto& c : cases) {
        clearSounds();
        (s.*c.button)();
        EXPECT_EQ(info_->text, "SaveGame CANNOT BE FOUND =( \n" + c.path);
        EXPECT_EQ(sounds().back(), "playAudioFail");
    }
    EXPECT_EQ(s.newJSON->ToJson(), before);
}

TEST_F(SaveGameImportTest, UnreadableImportNamesTheFileAndChangesNothing) {
    SaveGame& s = *store_;
    const std::string before = s.newJSON->ToJson();
    const std::string fileBefore = *Files::Read(savePath());
    // The spaces alone rule this text out as Base64, and the reason for the refusal ends up on the
    // third line of the message.
    ASSERT_TRUE(Files::WriteAtomic(siblingPath(), "this is not a save file", nullptr, false));
    s.uiButtonLoadSameFolderSaveGameFile();
    EXPECT_EQ(info_->text, "SaveGame could not be read =( \n" + siblingPath() + "\nthe text is not Base64");
    EXPECT_EQ(sounds().back(), "playAudioFail");
    EXPECT_EQ(s.newJSON->ToJson(), before);
    // Neither file may be touched by a failed import: the store's own keeps its bytes, and so does
    // the unreadable one.
    EXPECT_EQ(*Files::Read(savePath()), fileBefore);
    EXPECT_EQ(*Files::Read(siblingPath()), "this is not a save file");
}

TEST_F(SaveGameImportTest, OldItemKeysAreRepairedAndTheFurAdded) {
    SaveGame& s = *store_;
    // Four old keys and one unknown. The old ones are replaced in place, "X" passes through
    // unchanged, the order is kept and the fur is appended at the end.
    s.newJSON->jsonPossession.kirelsPossession = {"GREEN_HAIR", "SAILOR_SCHOOL_UNIFORM", "GREEN_EYES", "BLACK_STOCKING",
                                                  "X"};
    s.doSpecialBecauseOfUpdate();
    EXPECT_EQ(s.newJSON->jsonPossession.getAllKirelsPossession(),
              "HAIR_GREEN,UNIFORM_BLUE_RIBBON_RED,LENSE_GREEN,PANTY_WHITE,X,FUR_TIGER_BRIGHT");
    EXPECT_EQ(SaveFileStore::ReadFile(savePath()).doc->jsonPossession.getAllKirelsPossession(),
              s.newJSON->jsonPossession.getAllKirelsPossession());
    // An empty list is valid input: there is nothing to repair, and the fur is still added.
    s.newJSON->jsonPossession.kirelsPossession.clear();
    s.doSpecialBecauseOfUpdate();
    EXPECT_EQ(s.newJSON->jsonPossession.getAllKirelsPossession(), "FUR_TIGER_BRIGHT");
}

}  // namespace
}  // namespace vex::test

// The store: first start, plain files, the backup, unreadable files, the
// status label and the menu settings.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "StateFixture.h"
#include "platform/render/Display.h"
#include "save/SaveCipher.h"
#include "save/SaveFileStore.h"

namespace vex::test {
namespace {

namespace fs = std::filesystem;

// These tests run the store against real files in the test's own data folder. A test leaves the
// save file absent, plants its bytes or writes a document there. It then creates the store and
// lets the first engine frame run the start-up, which loads, repairs and writes back. Results are
// checked in the live document, in the captured log and in the file as SaveFileStore decodes it.
// Objects the start-up should fill must be wired between makeStore() and that first frame;
// startStore() does both at once.
class SaveGameStoreTest : public StateTest {
protected:
    // Sorted because directory iteration order is unspecified.
    std::vector<std::string> filesInDataDir() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dataDir_)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Writes the bytes as given, without the save encoding, so a test can plant plain JSON or
    // garbage. A failed ASSERT here leaves only this helper, not the calling test.
    void writeSave(const std::string& bytes) const {
        ASSERT_TRUE(Files::WriteAtomic(savePath(), bytes, nullptr, false));
    }
};

TEST_F(SaveGameStoreTest, FirstStartCreatesTheFileAndShowsTheInstallId) {
    SaveGame& s = makeStore();
    GameObject* label = engine().CreateGameObject("AntiCheatLabel");
    Text* text = label->AddComponent<Text>();
    // Must be set before the frame below, because the start-up writes the status text during that
    // frame.
    s.antiCheatPassedFailed = label;
    engine().Frame();

    EXPECT_TRUE(Logged("SAVE GAME FILE DOES NOT EXIST"));
    EXPECT_TRUE(Logged("NEW SAFEGAME"));
    EXPECT_EQ(engine().system<Display>().requestedWidth(), 1280);
    EXPECT_EQ(engine().system<Display>().requestedHeight(), 720);
    EXPECT_TRUE(engine().system<Display>().fullScreen());
    EXPECT_EQ(engine().system<Display>().targetFrameRate(), 60);
    ASSERT_TRUE(s.newJSON);
    const std::string id = s.newJSON->jsonAntiCheat.uniqueDeviceId;
    EXPECT_EQ(text->text, "Passed   ID: " + id + "   V: " + std::string(VEX_VERSION));
    // The stored form is one Base64 line and a line break.
    auto bytes = Files::Read(savePath());
    ASSERT_TRUE(bytes);
    EXPECT_FALSE(SaveCipher::IsPlainDocument(*bytes));
    EXPECT_EQ(bytes->back(), '\n');
    // The first line break found is also the last byte, so there is exactly one.
    EXPECT_EQ(bytes->find('\n'), bytes->size() - 1);
    // The repair replaced the default stocking; the list is as after every first start.
    EXPECT_EQ(
        s.newJSON->jsonPossession.getAllKirelsPossession(),
        "UNIFORM_WINTER_BLAZER_CAMOUFLAGE,PANTY_WHITE,PANTY_WHITE,BLACK_SHOES,LENSE_TEAL,HAIR_TEAL,FUR_TIGER_BRIGHT");
    EXPECT_EQ(readSaveJson(), s.newJSON->ToJson());

    // A second start in the next scene reads the same document.
    engine_.reset();
    // Drops the first start's lines so that the check below sees only the second start. The engine
    // is already gone here, so s and text dangle; id is a copy and stays usable.
    Log::ClearCapture();
    SaveGame& again = startStore();
    EXPECT_TRUE(Logged("SAVE GAME FILE DOES EXIST"));
    EXPECT_EQ(again.newJSON->jsonAntiCheat.uniqueDeviceId, id);
}

TEST_F(SaveGameStoreTest, PlainFileIsAcceptedAndWrittenBackEncrypted) {
    writeSave(R"({"jsonAntiCheat":{"uniqueDeviceId":"1234567"},"jsonPossession":{"kirelsMoney":4321}})");
    SaveGame& s = startStore();
    EXPECT_TRUE(Logged("OLD SAFEGAME"));
    EXPECT_EQ(s.getKirelsMoney(), 4321);
    // No save is requested by the test: the start-up itself has already replaced the plain text by
    // the time the bytes are read.
    auto bytes = Files::Read(savePath());
    ASSERT_TRUE(bytes);
    EXPECT_FALSE(SaveCipher::IsPlainDocument(*bytes));
    EXPECT_NE(readSaveJson().find("\"kirelsMoney\":4321"), std::string::npos);
    // The tamper code was renewed on save.
    EXPECT_EQ(s.newJSON->jsonAntiCheat.antiCheatCode.size(), 47u);
}

TEST_F(SaveGameStoreTest, EverySaveKeepsThePreviousFileAsBackup) {
    SaveGame& s = startStore();
    s.giveUSDandDiamondsToKirl(1, 0);
    // Read between the two gifts, since this is the state the second save must move to the backup.
    // A new document has 1000, so the gifts lead to 1001 and then 1011, with 1001 left in the .bak
    // file.
    const int before = s.getKirelsMoney();
    s.giveUSDandDiamondsToKirl(10, 0);
    DecodedSave bak = SaveFileStore::ReadFile(savePath() + ".bak");
    ASSERT_TRUE(bak.doc) << bak.error;
    EXPECT_EQ(bak.doc->jsonPossession.kirelsMoney, before);
    EXPECT_EQ(SaveFileStore::ReadFile(savePath()).doc->jsonPossession.kirelsMoney, before + 10);
}

TEST_F(SaveGameStoreTest, UnreadableFileIsKeptAsideAndTheBackupIsUsed) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* failure;
    };
    // The cases fail at successive stages of decoding: length, Base64 text, padding, JSON. The
    // last one starts with a brace, which is not a Base64 character, so its JSON error shows that
    // it was taken as a plain document.
    const Case cases[] = {
        {"short", "x", "the file is shorter than two characters"},
        {"not base64", "@@@@ not a save @@@@", "the text is not Base64"},
        {"wrong key", "AAAAAAAAAAAAAAAAAAAAAA==\n", "bad padding"},
        {"broken json", "{\"jsonPossession\":{", "not valid JSON text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the previous case's engine before its folder is deleted; the next engine() call
        // builds a new one. Without the wipe, a set-aside file from an earlier case could satisfy
        // the search below.
        engine_.reset();
        fs::remove_all(dataDir_);
        fs::create_directories(dataDir_);
        // A good backup with 777 money.
        JSON good = JSON::CreateNew();
        good.jsonPossession.kirelsMoney = 777;
        ASSERT_TRUE(SaveFileStore::WriteJson(savePath() + ".bak", good.ToJson(), nullptr, false));
        writeSave(c.bytes);
        Log::ClearCapture();

        // Not startStore(), because the info text has to be attached before the start-up reports
        // the problem.
        SaveGame& s = makeStore();
        GameObject* info = engine().CreateGameObject("InfoCondition");
        Text* infoText = info->AddComponent<Text>();
        s.infotexttextCondition = info;
        engine().Frame();

        EXPECT_EQ(s.getKirelsMoney(), 777);
        // The unreadable bytes survive, under a name that says so.
        std::string aside;
        for (const auto& f : filesInDataDir())
            if (f.rfind("SaveGameVexmoor.json.unreadable-", 0) == 0) aside = f;
        // Stops here if nothing was set aside; with an empty name the path below would be the
        // folder itself.
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(*Files::Read((dataDir_ / aside).string()), c.bytes);
        EXPECT_NE(infoText->text.find(aside), std::string::npos) << infoText->text;
        bool logged = false;
        // Prefix and reason must occur in the same line; rfind with position 0 is a starts-with
        // test.
        for (const auto& l : Log::Captured())
            logged =
                logged || (l.rfind("SAVE GAME FILE UNREADABLE: ", 0) == 0 && l.find(c.failure) != std::string::npos);
        EXPECT_TRUE(logged);
        // The game goes on with a readable file again.
        DecodedSave now = SaveFileStore::ReadFile(savePath());
        ASSERT_TRUE(now.doc);
        EXPECT_EQ(now.doc->jsonPossession.kirelsMoney, 777);
    }
}

// A FIFO, a device or a huge file in place of the save: refused at once
// (no hang, no reading it whole), set aside, and the game goes on from the backup.
TEST_F(SaveGameStoreTest, SpecialOrHugeSaveFilesAreRefusedWithoutReadingThem) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* failure;
    };
    // Opening a FIFO without a writer can block, and /dev/zero never ends, so a plain read would
    // not return. The link case also shows that the target's type counts, not the link's.
    const Case cases[] = {
        {"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
        {"link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
        {"folder", [](const std::string& p) { fs::create_directory(p); }, "not a regular file"},
        {"two megabytes",
         [](const std::string& p) {
             std::ofstream out(p, std::ios::binary);
             // 2097152 bytes, twice the limit. The letter A is valid Base64, so the size is the
             // first thing to object to.
             out << std::string(2 * 1024 * 1024, 'A');
         },
         "larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.reset();
        // Removes the previous case's symbolic link if one is left, not the device it points to.
        fs::remove_all(dataDir_);
        fs::create_directories(dataDir_);
        JSON good = JSON::CreateNew();
        good.jsonPossession.kirelsMoney = 555;
        ASSERT_TRUE(SaveFileStore::WriteJson(savePath() + ".bak", good.ToJson(), nullptr, false));
        c.make(savePath());
        std::string error;
        // Asks the reader directly first, then the start-up below meets the same object and must
        // log the same reason.
        EXPECT_FALSE(SaveFileStore::ReadBytes(savePath(), &error));
        EXPECT_NE(error.find(c.failure), std::string::npos) << error;
        Log::ClearCapture();

        SaveGame& s = startStore();
        EXPECT_EQ(s.getKirelsMoney(), 555);
        bool logged = false;
        for (const auto& l : Log::Captured())
            logged =
                logged || (l.rfind("SAVE GAME FILE UNREADABLE: ", 0) == 0 && l.find(c.failure) != std::string::npos);
        EXPECT_TRUE(logged);
        DecodedSave now = SaveFileStore::ReadFile(savePath());
        ASSERT_TRUE(now.doc) << now.error;
        EXPECT_EQ(now.doc->jsonPossession.kirelsMoney, 555);
    }
}

TEST_F(SaveGameStoreTest, SaveCutShortBetweenItsRenamesStartsFromTheBackup) {
    JSON good = JSON::CreateNew();
    good.jsonPossession.kirelsMoney = 4242;
    ASSERT_TRUE(SaveFileStore::WriteJson(savePath() + ".bak", good.ToJson(), nullptr, false));
    // Guards the setup: only the backup may exist, as when the old file has been renamed away and
    // the new one is not yet in place.
    ASSERT_FALSE(Files::Exists(savePath()));
    SaveGame& s = startStore();
    // The log line is the same as on a first start; the money tells them apart, 4242 instead of a
    // new document's 1000.
    EXPECT_TRUE(Logged("SAVE GAME FILE DOES NOT EXIST"));
    EXPECT_EQ(s.getKirelsMoney(), 4242);
    EXPECT_EQ(SaveFileStore::ReadFile(savePath()).doc->jsonPossession.kirelsMoney, 4242);
}

TEST_F(SaveGameStoreTest, UnreadableFileWithoutBackupStartsANewDocument) {
    writeSave("garbage that is not a save file");
    SaveGame& s = startStore();
    EXPECT_EQ(s.getKirelsMoney(), 1000);
    EXPECT_TRUE(Logged("SAVE GAME RESTORED FROM a new save game"));
    int aside = 0;
    // Adds 1 for a name that starts with the prefix and 0 otherwise.
    for (const auto& f : filesInDataDir()) aside += f.rfind("SaveGameVexmoor.json.unreadable-", 0) == 0;
    EXPECT_EQ(aside, 1);
    EXPECT_TRUE(SaveFileStore::ReadFile(savePath()).doc);
}

TEST_F(SaveGameStoreTest, CameraSliderStoresTheSpeedAndShowsItWithoutDecimals) {
    SaveGame& s = makeStore();
    GameObject* sliderObject = engine().CreateGameObject("Slider");
    Slider* slider = sliderObject->AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 100;
    // Wired before the frame so that the start-up can copy the stored speed, 24, into the slider.
    s.menuSet2SliderMyCameraSensitiveSlider = slider;
    Text* caption = addText("Caption", s.menuSet2TextMyCameraSensitiveSlider);
    engine().Frame();
    EXPECT_EQ(slider->value(), 24.0f);
    EXPECT_EQ(caption->text, "Camera Rotation Speed: 24");

    slider->setValue(24.7f, false);
    s.uiMenuOnChangeCamSliderRotationSpeed();
    // The caption cuts the decimals rather than rounding, so 24.7 shows as 24 and not 25, while
    // the file keeps 24.7.
    EXPECT_EQ(caption->text, "Camera Rotation Speed: 24");
    EXPECT_EQ(SaveFileStore::ReadFile(savePath()).doc->jsonConfig.cameraRotationSpeed, 24.7f);
}

TEST_F(SaveGameStoreTest, MusicToggleFollowsThePlayingState) {
    SaveGame& s = startStore();
    // Flag and player disagree on purpose: the flag says on, the music is stopped. A handler that
    // inverted the flag would store false on the first press; following the player gives playing
    // and true, then stopped and false.
    s.newJSON->jsonConfig.isBackgroundMusicOn = true;
    ASSERT_FALSE(music_->isPlaying());
    s.uiMenuAudoBackGroundMusicOnOff();
    EXPECT_TRUE(music_->isPlaying());
    EXPECT_TRUE(SaveFileStore::ReadFile(savePath()).doc->jsonConfig.isBackgroundMusicOn);
    s.uiMenuAudoBackGroundMusicOnOff();
    EXPECT_FALSE(music_->isPlaying());
    EXPECT_FALSE(SaveFileStore::ReadFile(savePath()).doc->jsonConfig.isBackgroundMusicOn);
}

TEST_F(SaveGameStoreTest, ScoreNumberToggleInvertsTheSharedFlagAndStoresIt) {
    SaveGame& s = startStore();
    EXPECT_FALSE(AllStaticMemberVariable::showFlowingNumbers);  // applied from the document at start
    s.uiMenuButtonHideShowScoreNumbers();
    EXPECT_TRUE(AllStaticMemberVariable::showFlowingNumbers);
    EXPECT_TRUE(SaveFileStore::ReadFile(savePath()).doc->jsonConfig.isScoreNumberVisible);
    EXPECT_EQ(sounds().back(), "playAudioClick");
}

TEST_F(SaveGameStoreTest, ExitSavesAndQuits) {
    SaveGame& s = startStore();
    s.newJSON->jsonPossession.kirelsBobbyPins = 9;  // changed directly, written by the next save
    s.uiButtonExitGame();
    // Quitting is only a request, so the test can go on to read the file.
    EXPECT_TRUE(engine().quitRequested());
    EXPECT_EQ(SaveFileStore::ReadFile(savePath()).doc->jsonPossession.kirelsBobbyPins, 9);
}

TEST_F(SaveGameStoreTest, WrongStoredCodeStillLoads) {
    JSON doc = JSON::CreateNew();
    doc.jsonAntiCheat.antiCheatCode = "00-00";
    doc.jsonPossession.kirelsMoney = 5;
    ASSERT_TRUE(SaveFileStore::WriteJson(savePath(), doc.ToJson(), nullptr, false));
    SaveGame& s = startStore();
    // 5 rather than 1000 shows that the document was kept despite its wrong code.
    EXPECT_EQ(s.getKirelsMoney(), 5);
    EXPECT_TRUE(s.checkAntiCheat(*s.newJSON));  // renewed by the saves of the start
}

}  // namespace
}  // namespace vex::test

// The store and its save file: a file without an install id gets one drawn
// once and kept; the game writes behind, and its reads and exit wait for the queue.
#include <filesystem>

#include "StateFixture.h"
#include "save/SaveFileStore.h"
#include "save/TamperCode.h"

namespace vex::test {
namespace {

class SaveGameDocumentTest : public StateTest {};

TEST_F(SaveGameDocumentTest, AFileWithoutInstallIdGetsOneDrawnOnceAndKept) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"no tamper section", R"({"jsonPossession":{"kirelsMoney":7}})"},
        {"no install id", R"({"jsonAntiCheat":{"showAds":false},"jsonPossession":{"kirelsMoney":7}})"},
        {"empty install id",
         R"({"jsonAntiCheat":{"antiCheatCode":"","uniqueDeviceId":"","showAds":true},"jsonPossession":{"kirelsMoney":7}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.reset();
        std::filesystem::remove(savePath());
        ASSERT_TRUE(Files::WriteAtomic(savePath(), c.text, nullptr, false));
        Clock::SetSource([] { return kFixedNowMs; });
        SaveGame& s = startStore();
        const std::string id = s.newJSON->jsonAntiCheat.uniqueDeviceId;
        ASSERT_EQ(id.size(), 7u);
        EXPECT_EQ(s.newJSON->jsonAntiCheat.antiCheatCode.size(), 47u);
        EXPECT_EQ(s.newJSON->jsonPossession.kirelsMoney, 7);
        EXPECT_NE(s.statusLabelText().find("ID: " + id + " "), std::string::npos) << s.statusLabelText();
        // Written at once, and not drawn again by later loads in other milliseconds.
        DecodedSave file = SaveFileStore::ReadFile(savePath());
        ASSERT_TRUE(file.doc) << file.error;
        EXPECT_EQ(file.doc->jsonAntiCheat.uniqueDeviceId, id);
        Clock::SetSource([] { return kFixedNowMs + 1234; });
        s.Load();
        EXPECT_EQ(s.newJSON->jsonAntiCheat.uniqueDeviceId, id);
    }
}

TEST_F(SaveGameDocumentTest, TheGameWritesBehindAndItsReadsAndExitWaitForTheQueue) {
    Settings::Set("SAVE_WRITE_BEHIND", "true");
    SaveGame& s = startStore();
    for (int i = 0; i < 20; ++i) s.giveUSDandDiamondsToKirl(1, 0);
    const int money = s.getKirelsMoney();
    // The next scene's store reads what the last save wrote.
    engine_.reset();
    SaveGame& next = startStore();
    EXPECT_EQ(next.getKirelsMoney(), money);
    next.giveUSDandDiamondsToKirl(5, 0);
    next.uiButtonExitGame();
    // Exit waited: the file holds the last save without any further flush.
    DecodedSave d = SaveFileStore::Decode(*Files::Read(savePath()));
    ASSERT_TRUE(d.doc) << d.error;
    EXPECT_EQ(d.doc->jsonPossession.kirelsMoney, money + 5);
    Settings::Set("SAVE_WRITE_BEHIND", "false");
}

// The writer renews the tamper code on its own copy: the file is the one a
// save on the frame writes for the same document, and the held document
// takes the code once a frame sees it written.
TEST_F(SaveGameDocumentTest, AQueuedSaveWritesTheFrameSavesBytesAndItsCodeReachesTheDocument) {
    SaveGame& s = startStore();
    Settings::Set("SAVE_WRITE_BEHIND", "true");
    s.newJSON->jsonPossession.kirelsPossession = {"ITEM_B", "ITEM_A"};  // the order enters the code
    s.newJSON->jsonPossession.kirelsMoney = 77;
    const std::string before = s.newJSON->jsonAntiCheat.antiCheatCode;
    s.SaveCurrent();
    SaveFileStore::Flush();
    const std::string queued = *Files::Read(savePath());
    engine().Frame();
    const std::string code = s.newJSON->jsonAntiCheat.antiCheatCode;
    EXPECT_NE(code, before);
    JSON same = *s.newJSON;
    EXPECT_EQ(code, GetAntiCheatCode(same));

    Settings::Set("SAVE_WRITE_BEHIND", "false");
    s.SaveCurrent();
    EXPECT_EQ(*Files::Read(savePath()), queued);
    EXPECT_EQ(s.newJSON->jsonAntiCheat.antiCheatCode, code);
}

}  // namespace
}  // namespace vex::test

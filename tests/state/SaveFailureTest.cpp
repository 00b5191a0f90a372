// Saves that stop reaching the disk: the player is told once (an alert naming
// the folder and the reason), the game keeps trying at every save, a good save
// ends the trouble, and the exit button asks before quitting without the
// progress. The failing disk is /dev/full put where the next save is written.
#include <unistd.h>

#include "StateFixture.h"
#include "platform/dialogue/Alerts.h"
#include "save/SaveFileStore.h"

namespace vex::test {
namespace {

// Both ways a save reaches the disk: written on the frame, and queued to the
// save writer (the game's default), whose failure the next frame reports.
class SaveFailureTest : public StateTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        StateTest::SetUp();
        Settings::Set("SAVE_WRITE_BEHIND", GetParam() ? "true" : "false");
    }
    void TearDown() override {
        SaveFileStore::Flush();
        Settings::Set("SAVE_WRITE_BEHIND", "false");
        StateTest::TearDown();
    }
    // A frame once the queued saves are written.
    void frame() {
        SaveFileStore::Flush();
        engine().Frame();
    }
    // The next write of the save goes to a device that is always full.
    void diskFull() {
        SaveFileStore::Flush();  // the writer is not inside a write of the temporary file
        const std::string tmp = savePath() + ".tmp";
        ::unlink(tmp.c_str());
        ASSERT_EQ(::symlink("/dev/full", tmp.c_str()), 0);
    }
    Alerts& alerts() { return engine().system<Alerts>(); }
    int notSavedAlerts() {
        int n = 0;
        for (const std::string& a : alerts().history()) n += a.find("cannot be written") != std::string::npos;
        return n;
    }
};

TEST_P(SaveFailureTest, AFullDiskIsToldOnceRetriedAtEverySaveAndAskedAboutAtExit) {
    SaveGame& store = startStore();
    SaveFileStore::Flush();
    const std::string before = Files::Read(savePath()).value_or("");
    ASSERT_FALSE(before.empty());

    diskFull();
    store.giveUSDandDiamondsToKirl(500, 5);
    frame();  // the writer's failure reaches the frame
    ASSERT_EQ(notSavedAlerts(), 1);
    const std::string& alert = alerts().history().back();
    EXPECT_NE(alert.find("The save file in " + dataDir_.string() + " cannot be written"), std::string::npos) << alert;
    EXPECT_NE(alert.find("No space left on device"), std::string::npos) << alert;
    EXPECT_EQ(Files::Read(savePath()).value_or(""), before);  // the old file is whole

    // Still failing: tried again, not told again.
    diskFull();
    store.giveUSDandDiamondsToKirl(500, 5);
    frame();
    EXPECT_EQ(notSavedAlerts(), 1);
    EXPECT_TRUE(SaveFileStore::UnsavedProgress());

    // The exit asks first; the game does not end.
    diskFull();
    store.uiButtonExitGame();
    EXPECT_FALSE(engine().quitRequested());
    EXPECT_NE(alerts().current().find("Press Exit again to quit without it"), std::string::npos);

    // Room again: the next save writes everything, and the exit quits.
    store.giveUSDandDiamondsToKirl(1, 1);
    SaveFileStore::Flush();
    EXPECT_FALSE(SaveFileStore::UnsavedProgress());
    DecodedSave d = SaveFileStore::ReadFile(savePath());
    ASSERT_TRUE(d.doc) << d.error;
    EXPECT_EQ(d.doc->jsonPossession.kirelsMoney, store.newJSON->jsonPossession.kirelsMoney);

    // A new run of failures is told again; pressing exit twice quits without it.
    diskFull();
    store.giveUSDandDiamondsToKirl(1, 1);
    frame();
    EXPECT_EQ(notSavedAlerts(), 2);
    diskFull();
    store.uiButtonExitGame();
    EXPECT_FALSE(engine().quitRequested());
    diskFull();
    store.uiButtonExitGame();
    EXPECT_TRUE(engine().quitRequested());
    ::unlink((savePath() + ".tmp").c_str());
    SaveFileStore::WriteJson(savePath(), JSON::CreateNew().ToJson(), nullptr, false);  // leaves the health good
}

INSTANTIATE_TEST_SUITE_P(WrittenOnTheFrameOrBehind, SaveFailureTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Behind" : "OnTheFrame"; });

}  // namespace
}  // namespace vex::test

// Closing the window while the progress cannot be saved: the window asks in
// itself (the game keeps running and drawing), Stay goes back to the game,
// "Quit without saving" ends it; with everything saved the close ends the game
// at once. The home scene's own save store, its next write sent to /dev/full.
// Runs a real window (under Xvfb in CI).
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "PushEvents.h"
#include "StateFixture.h"
#include "app/Desktop.h"
#include "app/desktop/DesktopSession.h"
#include "app/desktop/QuitQuestion.h"
#include "save/SaveFileStore.h"

namespace vex::test {
namespace {

class QuitQuestionTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        if (!DesktopAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
        Settings::Set("ASSETS_DIR", VEX_APP_ASSETS);
    }
    void TearDown() override {
        SaveFileStore::Flush();
        // A good write leaves the store's health as the next test expects it.
        ::unlink((savePath() + ".tmp").c_str());
        SaveFileStore::WriteJson(savePath(), JSON::CreateNew().ToJson(), nullptr, false);
        StateTest::TearDown();
    }
    // The next write of the save goes to a device that is always full.
    void diskFull() {
        SaveFileStore::Flush();
        const std::string tmp = savePath() + ".tmp";
        ::unlink(tmp.c_str());
        ASSERT_EQ(::symlink("/dev/full", tmp.c_str()), 0);
    }
    static void pushClose() {
        // What the window manager's close gives: the window's close, then the quit.
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        SDL_PushEvent(&e);
        SDL_Event q{};
        q.type = SDL_QUIT;
        SDL_PushEvent(&q);
    }
    // The home in a played window, ten frames in; its save store.
    SaveGame* openHome(std::unique_ptr<DesktopSession>& session, DesktopOptions options) {
        engine().scenes().LoadScene("SceneKirelsHome");
        options.vsync = false;
        session = std::make_unique<DesktopSession>(engine(), options);
        std::string error;
        EXPECT_TRUE(session->open(&error)) << error;
        EXPECT_EQ(frames(*session, 10), DesktopSession::Step::Continue);
        return FindComponent<SaveGame>(engine(), "SaveGame");
    }
    static DesktopSession::Step frames(DesktopSession& session, int n) {
        DesktopSession::Step step = DesktopSession::Step::Continue;
        for (int i = 0; i < n && step == DesktopSession::Step::Continue; ++i) step = session.frame([] { return true; });
        return step;
    }
};

TEST_F(QuitQuestionTest, ClosingTheWindowAsksWhileTheProgressIsNotSaved) {
    std::string shot;
    DesktopOptions options;
    options.pauseWithMenu = true;
    options.pendingScreenshot = [&] { return std::exchange(shot, std::string()); };
    std::unique_ptr<DesktopSession> window;
    SaveGame* store = openHome(window, options);
    ASSERT_NE(store, nullptr);
    DesktopSession& session = *window;

    // A save fails; the close saves again first, and that fails too.
    diskFull();
    store->giveUSDandDiamondsToKirl(500, 5);
    ASSERT_TRUE(SaveFileStore::UnsavedProgress());
    diskFull();
    pushClose();
    ASSERT_EQ(frames(session, 1), DesktopSession::Step::Continue) << "the close did not ask";
    ASSERT_TRUE(session.quitQuestionShown());
    const std::string& text = session.quitQuestion().text();
    EXPECT_NE(text.find("YOUR PROGRESS IS NOT SAVED"), std::string::npos) << text;
    EXPECT_NE(text.find("No space left on device"), std::string::npos) << text;
    EXPECT_NE(text.find(dataDir_.string()), std::string::npos) << text;
    // The game keeps drawing behind the question (its time held, as for the menu).
    EXPECT_EQ(frames(session, 5), DesktopSession::Step::Continue);
    EXPECT_STREQ(session.pauseReason(), "closing");
    std::filesystem::create_directories(VEX_APP_OUT);
    shot = std::string(VEX_APP_OUT) + "/quit-question.png";
    EXPECT_EQ(frames(session, 2), DesktopSession::Step::Continue);
    EXPECT_TRUE(std::filesystem::exists(std::string(VEX_APP_OUT) + "/quit-question.png"));

    // A second close at once (a double click) is no answer; Escape stays.
    diskFull();
    pushClose();
    EXPECT_EQ(frames(session, 1), DesktopSession::Step::Continue);
    EXPECT_TRUE(session.quitQuestionShown());
    PushKey(SDLK_ESCAPE);
    EXPECT_EQ(frames(session, 3), DesktopSession::Step::Continue);
    EXPECT_FALSE(session.quitQuestionShown());
    EXPECT_FALSE(engine().quitRequested());

    // Asked again; "Stay" is a click away, and so is quitting.
    diskFull();
    pushClose();
    ASSERT_EQ(frames(session, 2), DesktopSession::Step::Continue);
    ASSERT_TRUE(session.quitQuestionShown());
    float stay[4], quit[4];
    session.quitQuestion().buttonRect(QuitQuestion::Button::Stay, stay);
    session.quitQuestion().buttonRect(QuitQuestion::Button::Quit, quit);
    ASSERT_GT(stay[2], 0.0f);
    PushClick(stay[0] + stay[2] / 2, stay[1] + stay[3] / 2);
    EXPECT_EQ(frames(session, 3), DesktopSession::Step::Continue);
    EXPECT_FALSE(session.quitQuestionShown());
    diskFull();
    pushClose();
    ASSERT_EQ(frames(session, 2), DesktopSession::Step::Continue);
    PushClick(quit[0] + quit[2] / 2, quit[1] + quit[3] / 2);
    EXPECT_EQ(frames(session, 3), DesktopSession::Step::Closed);
}

TEST_F(QuitQuestionTest, WithEverythingSavedTheCloseEndsTheGameAtOnce) {
    std::unique_ptr<DesktopSession> window;
    SaveGame* store = openHome(window, DesktopOptions());
    ASSERT_NE(store, nullptr);
    DesktopSession& session = *window;

    // A save that failed once and then went through: nothing is at risk.
    diskFull();
    store->giveUSDandDiamondsToKirl(500, 5);
    ASSERT_TRUE(SaveFileStore::UnsavedProgress());
    ::unlink((savePath() + ".tmp").c_str());
    store->giveUSDandDiamondsToKirl(1, 1);
    pushClose();
    EXPECT_EQ(frames(session, 1), DesktopSession::Step::Closed);
    EXPECT_FALSE(session.quitQuestionShown());
    // The close saved the held document first: the file has the last coins.
    SaveFileStore::Flush();
    DecodedSave d = SaveFileStore::ReadFile(savePath());
    ASSERT_TRUE(d.doc) << d.error;
    EXPECT_EQ(d.doc->jsonPossession.kirelsMoney, store->newJSON->jsonPossession.kirelsMoney);
}

}  // namespace
}  // namespace vex::test

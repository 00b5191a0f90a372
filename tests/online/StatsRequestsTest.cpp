// The three form posts of the game and their reply handling, against a real
// server on 127.0.0.1: the level check (getLEVEL / IEpvpStats), the download
// counter of the more-games panel, and the rune request (IEunlockRune).
#include <filesystem>
#include <fstream>

#include "HostileServer.h"
#include "LocalServer.h"
#include "OnlineFixture.h"
#include "flow/UIOptionsIntro.h"
#include "online/MoreGamesPanel.h"
#include "online/RuneUnlockRequest.h"
#include "online/StatsWebService.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Files.h"
#include "platform/ui/Widgets.h"
#include "platform/web/Web.h"
#include "presentation/AudioManagerArchive.h"

using namespace vex;
using vextest::LocalServer;

namespace {

// The three bytes are the UTF-8 form of U+2020. Being a std::string, it lets "OK" + D + "0"
// concatenate, and a digit after it cannot run into the hex escape.
const std::string D = "\xE2\x80\xA0";  // the reply separator
const char* kNotConnected = "You are NOT connected to the INTERNET\nACTION WILL NOT PERFORM";

// Sends both endpoints to one recording server, so a test sees the posted form and the effect of
// the reply in the engine. TearDown of the base destroys the engine while the server still exists.
// That order matters because the server, a member of the derived class, would otherwise be
// destroyed before the engine.
class StatsRequestsTest : public OnlineTest {
protected:
    // The base goes first: it resets the endpoint statics, and a static that is set wins over
    // these settings. The overrides need no clean-up here, since the base's TearDown clears them.
    void SetUp() override {
        OnlineTest::SetUp();
        Settings::Set("URL_VEXMOOR", server.url("/stats"));
        Settings::Set("URL_AI", server.url("/runes"));
    }

    // One level check; returns once its reply has been handled.
    void levelCheck() {
        // A test may put its own component into intro beforehand and it is then used as it is,
        // without the probe binding. Otherwise the first call creates one and later calls reuse
        // it, so Calls::proceed adds up over several checks.
        if (!intro) {
            GameObject* menu = engine->CreateGameObject("MenuCanvas");
            intro = menu->AddComponent<StatsWebService>();
            intro->onProceed = ProbeBinding(menu, "proceed");
        }
        // The server keeps the requests of earlier checks, so only growth beyond this count shows
        // that the new one has arrived.
        size_t before = server.requests().size();
        intro->getLEVEL();
        // A failing ASSERT here leaves only this helper; the calling test carries on with its own
        // expectations.
        ASSERT_TRUE(runUntil([&] { return server.requests().size() > before; }));
        // The server records a request before the client has its answer, so the arrival alone does
        // not mean that the transfer is over.
        ASSERT_TRUE(runUntil([&] { return engine->system<WebRequests>().client().pending() == 0; }));
        // The reply routine resumes in the frame after the transfer ended.
        engine->RunFrames(2);
    }

    LocalServer server;
    // Null until a test or the first levelCheck() sets it. It is a plain pointer that this fixture
    // does not delete.
    StatsWebService* intro = nullptr;
};

}  // namespace

// The body is compared as one string, which fixes the names, the order and the lack of extra
// fields. The test waits only for the request to arrive, not for its reply to be handled.
TEST_F(StatsRequestsTest, LevelCheckPostsItsFieldsInOrder) {
    server.answer(200, "OK" + D + "0" + D + "1");
    GameObject* menu = engine->CreateGameObject("MenuCanvas");
    auto* check = menu->AddComponent<StatsWebService>();
    check->getLEVEL();
    ASSERT_TRUE(runUntil([&] { return !server.requests().empty(); }));
    auto got = server.requests();
    EXPECT_EQ(got[0].path, "/stats");
    EXPECT_EQ(got[0].body, "func=getLEVEL&user_phone_id=" + Web::DeviceId() + "&os=android");
}

// A check passes with status 200, "OK" and two further fields. A bare "OK" or one with a single
// field neither proceeds nor alerts, while another status word or an error page alerts. The
// refused rows carry "1" and "0" because in a passed reply these would turn CEN on and the ads
// off, so a switch set too early would show.
TEST_F(StatsRequestsTest, LevelReplies) {
    struct Case {
        const char* what;
        std::string body;
        int status;
        bool proceeds;
        bool alert;
        bool cen;
        bool ads;
    } cases[] = {
        {"plain OK", "OK" + D + "0" + D + "1", 200, true, false, false, true},
        {"other switch values change nothing", "OK" + D + "yes" + D + "no", 200, true, false, false, true},
        {"extra fields are ignored", "OK" + D + "0" + D + "1" + D + "more", 200, true, false, false, true},
        {"OK without switches", "OK", 200, false, false, false, true},
        {"OK with one switch", "OK" + D + "1", 200, false, false, false, true},
        {"empty body", "", 200, false, true, false, true},
        {"not OK", "DENIED" + D + "1" + D + "0", 200, false, true, false, true},
        {"lower-case ok", "ok" + D + "1" + D + "0", 200, false, true, false, true},
        // A passed check is a 200 with "OK": an error page saying "OK" does not pass nor switch anything.
        {"server error page", "OK" + D + "1" + D + "0", 500, false, true, false, true},
        {"not found page", "OK" + D + "1" + D + "0", 404, false, true, false, true},
    };
    // All rows share one engine and one component, so the statics and the call counter start
    // afresh for each row and the alerts are counted from a new base.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetOnlineStatics();
        Calls::Reset();
        server.answer(c.status, c.body);
        size_t alertsBefore = alerts().history().size();
        levelCheck();
        runGameSeconds(0.1);
        EXPECT_EQ(Calls::proceed, c.proceeds ? 1 : 0);
        // The history is compared rather than the current alert, because the alert of an earlier
        // row stays up for about ten seconds and could be taken for a new one.
        bool alerted = alerts().history().size() > alertsBefore;
        EXPECT_EQ(alerted, c.alert);
        if (alerted) {
            EXPECT_EQ(alerts().history().back(), kNotConnected);
        }
        EXPECT_EQ(AllStaticMemberVariable::CEN, c.cen);
        EXPECT_EQ(AllStaticMemberVariable::ARE_ADS_AVAILABLE, c.ads);
    }
}

// The first reply turns CEN on and the ads off. The second carries the opposite values, "0" and
// "1", and passes too, as the count of 2 shows, yet moves neither switch back. Only a reset of the
// statics does that.
TEST_F(StatsRequestsTest, SwitchesOnlyMoveAwayFromTheirStartValues) {
    server.answer(200, "OK" + D + "1" + D + "0");
    levelCheck();
    EXPECT_TRUE(AllStaticMemberVariable::CEN);
    EXPECT_FALSE(AllStaticMemberVariable::ARE_ADS_AVAILABLE);
    server.answer(200, "OK" + D + "0" + D + "1");
    levelCheck();
    EXPECT_TRUE(AllStaticMemberVariable::CEN);
    EXPECT_FALSE(AllStaticMemberVariable::ARE_ADS_AVAILABLE);
    EXPECT_EQ(Calls::proceed, 2);
}

TEST_F(StatsRequestsTest, NotConnectedAlertLastsTenSeconds) {
    server.answer(200, "");
    levelCheck();
    ASSERT_EQ(alerts().current(), kNotConnected);
    runGameSeconds(9.5);
    EXPECT_EQ(alerts().current(), kNotConnected);
    runGameSeconds(1.0);
    EXPECT_EQ(alerts().current(), "");
}

// levelCheck() cannot be used here, since it first waits for a request to reach the server and
// none does. The alert serves as the sign that the failure has been handled.
TEST_F(StatsRequestsTest, TransportErrorIsLoggedAndReadsAsNotConnected) {
    Settings::Set("URL_VEXMOOR", "http://127.0.0.1:" + std::to_string(vextest::RefusedPort()) + "/");
    GameObject* menu = engine->CreateGameObject("MenuCanvas");
    auto* check = menu->AddComponent<StatsWebService>();
    check->getLEVEL();
    ASSERT_TRUE(runUntil([&] { return !alerts().history().empty(); }));
    EXPECT_EQ(alerts().current(), kNotConnected);
    EXPECT_EQ(Calls::proceed, 0);
    EXPECT_TRUE(logMentions("127.0.0.1")) << "the transport error text is logged";
}

// The cut-off reply delivers 10 of its 100 announced bytes, and those already read as a full "OK"
// with "1" and "0". Acting on received bytes before the transfer has ended well would therefore
// turn CEN on and the ads off.
TEST_F(StatsRequestsTest, CutOffOrEndlessOkReplyDoesNotPassTheCheck) {
    using Mode = vextest::HostileServer::Mode;
    // The cut-off server keeps its connection open, so only the time-out ends that request. Half a
    // second keeps it well inside the five seconds that runUntil() allows.
    Settings::Set("WEB_POST_TIMEOUT_SECONDS", "0.5");
    for (Mode mode : {Mode::CutOff, Mode::EndlessBody}) {
        SCOPED_TRACE(mode == Mode::CutOff ? "cut off" : "endless");
        ResetOnlineStatics();
        Calls::Reset();
        vextest::HostileServer hostile(mode);
        Settings::Set("URL_VEXMOOR", hostile.url());
        // In the second pass the alert of the first may still be showing, so the wait looks for a
        // longer history.
        size_t alertsBefore = alerts().history().size();
        GameObject* menu = engine->CreateGameObject("MenuCanvas");
        menu->AddComponent<StatsWebService>()->getLEVEL();
        ASSERT_TRUE(runUntil([&] { return alerts().history().size() > alertsBefore; }));
        EXPECT_EQ(alerts().current(), kNotConnected);
        EXPECT_EQ(Calls::proceed, 0);
        EXPECT_FALSE(AllStaticMemberVariable::CEN) << "a partial \"OK\u2020"
                                                      "1\u2020"
                                                      "0\" switches nothing";
        EXPECT_TRUE(AllStaticMemberVariable::ARE_ADS_AVAILABLE);
    }
    Settings::Set("WEB_POST_TIMEOUT_SECONDS", "60");
}

// Without a binding the "OK" reply goes on into the main menu's proceed on the same object.
TEST_F(StatsRequestsTest, OkReplyProceedsIntoTheMainMenuOfTheSameObject) {
    server.answer(200, "OK" + D + "0" + D + "1");
    GameObject* menu = engine->CreateGameObject("MenuCanvas");
    menu->AddComponent<UIOptionsIntro>();
    // Setting intro here keeps levelCheck() from making its own component with a probe binding.
    // The service has to sit on the object that holds UIOptionsIntro, because that is where it
    // looks for the menu.
    intro = menu->AddComponent<StatsWebService>();
    levelCheck();
    EXPECT_TRUE(AllStaticMemberVariable::TRIGGER_AD) << "proceed arms the interstitial";

    // No menu there: the reply says so in the log instead of doing nothing silently.
    AllStaticMemberVariable::TRIGGER_AD = false;
    // This object has no UIOptionsIntro. The flag was set back just before, so a proceed that
    // still reached the first menu would show.
    intro = engine->CreateGameObject("LoneService")->AddComponent<StatsWebService>();
    levelCheck();
    EXPECT_FALSE(AllStaticMemberVariable::TRIGGER_AD);
    EXPECT_TRUE(logged("StatsWebService: no UIOptionsIntro on LoneService"));
}

// Both addresses lead to the same server and differ only in the path, so the recorded path tells
// which one was used: the setting would have given "/stats".
TEST_F(StatsRequestsTest, EndpointStaticWinsOverTheSetting) {
    server.answer(200, "OK" + D + "0" + D + "1");
    AllStaticMemberVariable::URL_VEXMOOR = server.url("/from-static");
    GameObject* menu = engine->CreateGameObject("MenuCanvas");
    menu->AddComponent<StatsWebService>()->getLEVEL();
    ASSERT_TRUE(runUntil([&] { return !server.requests().empty(); }));
    EXPECT_EQ(server.requests()[0].path, "/from-static");
}

/* MORE GAMES */

TEST_F(StatsRequestsTest, DownloadOpensTheStorePageAndCountsIt) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("vexmoor-moregames-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto script = dir / "opener.sh";
    auto out = dir / "opened.txt";
    // The script appends its first argument as a line, so a second opening would show as a second
    // line. The temporary stream closes at the end of the statement, which makes the script
    // complete before it is started.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << out.string() << "'\n";
    // A file written through a stream gets no execute permission, and the opener has to be
    // runnable.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    Settings::Set("WEB_OPENER", script.string());
    // Each entry is code=address, with semicolons between them. Two entries show that the code
    // picks its own page and not simply the first.
    Settings::Set("MORE_GAMES_STORE_PAGES", "WM=https://store.example/wm;FR=https://store.example/fr");
    server.answer(200, "anything at all");

    GameObject* panel = engine->CreateGameObject("MoreGames");
    auto* more = panel->AddComponent<MoreGamesPanel>();
    more->OnClick_Download("FR");
    ASSERT_TRUE(runUntil([&] { return !server.requests().empty(); }));
    EXPECT_EQ(server.requests()[0].body, "func=trackStats&user_phone_id=" + Web::DeviceId() + "&game=FR&os=android");
    // The opener is a process of its own and finishes at its own time, so its output is awaited
    // for up to 3 seconds (300 times 10 ms).
    for (int i = 0; i < 300 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The shell creates the file before printf writes into it, so its existence alone does not
    // mean that the line is there.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(Files::Read(out.string()).value_or(""), "https://store.example/fr\n");

    // An unknown code opens nothing and counts nothing.
    more->OnClick_Download("XX");
    // Gives a count that was wrongly started the frames it would need to reach the server.
    runGameSeconds(0.3);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(logMentions("\"XX\""));
    std::filesystem::remove_all(dir);
}

// The same refused connection that raises an alert in the level check must stay out of the
// player's sight here. The log line marks the point at which the failure has been handled.
TEST_F(StatsRequestsTest, DownloadCountFailureIsOnlyLogged) {
    Settings::Set("URL_VEXMOOR", "http://127.0.0.1:" + std::to_string(vextest::RefusedPort()) + "/");
    GameObject* panel = engine->CreateGameObject("MoreGames");
    panel->AddComponent<MoreGamesPanel>()->trackStats("WM");
    ASSERT_TRUE(runUntil([&] { return logMentions("127.0.0.1"); }));
    EXPECT_TRUE(alerts().history().empty());
}

TEST(MoreGamesTable, DefaultHasSixGamesWithWebPages) {
    auto pages = MoreGamesPanel::StorePages();
    EXPECT_EQ(pages.size(), 6u);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    for (const auto& [code, page] : pages) EXPECT_EQ(page.rfind("https://", 0), 0u) << code;
}

/* RUNES */

namespace {

// Adds a rune screen with filled-in account fields, and the audio objects whose "success" and
// "fail" clips the tests count. The request's onReplied is bound to the probe, so Calls::enableAll
// counts handled replies and serves as the signal that a request is over.
class RuneRequestTest : public StatsRequestsTest {
protected:
    void SetUp() override {
        StatsRequestsTest::SetUp();
        GameObject* audio = engine->CreateGameObject("AudioManager");
        audio->AddComponent<AudioSource>();
        audio->AddComponent<AudioManagerArchive>();
        screen = engine->CreateGameObject("RuneScreen");
        user = engine->CreateGameObject("User")->AddComponent<InputField>();
        pass = engine->CreateGameObject("Pass")->AddComponent<InputField>();
        user->text = "kirel.orvo";
        // The & and = are there on purpose: sent unencoded, they would split the value into a
        // further form field.
        pass->text = "s3cr3t&pass=word";
        rune = screen->AddComponent<RuneUnlockRequest>();
        rune->inputFieldUsername = user;
        rune->inputFieldPassword = pass;
        rune->onReplied = ProbeBinding(screen, "enableAll");
    }
    // Sends one request and waits until its reply re-enabled the buttons.
    void unlock(const std::string& runeType) {
        // Compares with the count before the call, so it also works for later requests in the same
        // test.
        int before = Calls::enableAll;
        rune->trackStats(runeType);
        ASSERT_TRUE(runUntil([&] { return Calls::enableAll > before; }));
    }

    GameObject* screen = nullptr;
    InputField* user = nullptr;
    InputField* pass = nullptr;
    RuneUnlockRequest* rune = nullptr;
};

}  // namespace

TEST_F(RuneRequestTest, PostsAccountFieldsInOrder) {
    server.answer(200, "OK" + D + "Rune unlocked");
    unlock("RUNE_39");
    auto got = server.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].path, "/runes");
    // The & and = of the password arrive as %26 and %3D, while the dot and the underscore of the
    // other values stay as they are.
    EXPECT_EQ(got[0].body, "func=unlockRuneFromVexmoor&user_phone_id=" + Web::DeviceId() +
                               "&runeType=RUNE_39&username=kirel.orvo&password=s3cr3t%26pass%3Dword&os=android");
}

// Without input fields the account is sent empty; without an onReplied binding the
// missing rune screen is logged once, however many replies come.
TEST_F(RuneRequestTest, WithoutFieldsOrBindingTheRequestStillCompletes) {
    server.answer(200, "OK" + D + "fine");
    auto* request = engine->CreateGameObject("BareRuneScreen")->AddComponent<RuneUnlockRequest>();
    // No binding is set, so Calls::enableAll stays still and the success sound marks the end of
    // each request. Two rounds are needed to see that the log line is not repeated.
    for (int i = 0; i < 2; ++i) {
        request->trackStats("FREE");
        ASSERT_TRUE(runUntil([&] { return PlayedCount(*engine, "success") == i + 1; }));
    }
    EXPECT_NE(server.requests()[0].body.find("&username=&password=&"), std::string::npos);
    int mentions = 0;
    for (const auto& line : Log::Captured()) mentions += line.find("FreeRuneAI is not available") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

// The status word chooses the sound and the message field becomes the alert. "OK" with a separator
// but no text still raises an alert, an empty one, whereas "OK" without a separator raises none;
// "(none)" in the table marks that case. An unknown or empty status and a transport error share
// the general text and play nothing.
TEST_F(RuneRequestTest, Replies) {
    struct Case {
        const char* what;
        std::string body;
        bool refuse;  // transport error
        std::string alert;
        int success;
        int fail;
    } cases[] = {
        {"granted", "OK" + D + "Rune 38 is yours", false, "Rune 38 is yours", 1, 0},
        {"granted, empty message", "OK" + D, false, "", 1, 0},
        {"wrong password", "WRONG_PASSWORD" + D + "Check your account", false, "Check your account", 0, 1},
        {"OK without message", "OK", false, "(none)", 0, 0},
        {"unknown status", "BANNED" + D + "no", false, "something went wrong", 0, 0},
        {"empty body", "", false, "something went wrong", 0, 0},
        {"transport error", "", true, "something went wrong", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Calls::Reset();
        // The play counts run on over the whole engine, so each row is judged by the difference.
        const int success = PlayedCount(*engine, "success"), fail = PlayedCount(*engine, "fail");
        alerts().HideAlert();
        size_t alertsBefore = alerts().history().size();
        Settings::Set("URL_AI", c.refuse ? "http://127.0.0.1:" + std::to_string(vextest::RefusedPort()) + "/"
                                         : server.url("/runes"));
        server.answer(200, c.body);
        unlock("FREE");
        // unlock() returns once the buttons are enabled, and a further frame runs before sounds
        // and alerts are counted.
        engine->Frame();
        EXPECT_EQ(Calls::enableAll, 1) << "the buttons are clickable again after every reply";
        EXPECT_EQ(PlayedCount(*engine, "success") - success, c.success);
        EXPECT_EQ(PlayedCount(*engine, "fail") - fail, c.fail);
        if (c.alert == "(none)") {
            EXPECT_EQ(alerts().history().size(), alertsBefore);
        } else {
            ASSERT_EQ(alerts().history().size(), alertsBefore + 1);
            EXPECT_EQ(alerts().history().back(), c.alert);
            // The alert lasts four seconds. The lower bound leaves half a second for the frames
            // that have passed since it appeared.
            EXPECT_GT(alerts().remaining(), 3.5f);
            EXPECT_LE(alerts().remaining(), 4.0f);
        }
    }
}

TEST_F(RuneRequestTest, PasswordIsNotSentInTheClearToAnotherHost) {
    Settings::Set("URL_AI", "http://runes.vexmoor.example/unlock");
    rune->trackStats("RUNE_38");
    // Already 1 with no frame run, so the refusal happens inside trackStats() and the buttons come
    // back at once.
    EXPECT_EQ(Calls::enableAll, 1);
    ASSERT_EQ(alerts().history().size(), 1u);
    EXPECT_NE(alerts().current().find("NOT SENT"), std::string::npos);
    runGameSeconds(0.5);
    EXPECT_TRUE(server.requests().empty());
    // The system is looked up without assuming that it exists; a null result counts as nothing
    // pending.
    EXPECT_EQ(engine->findSystem<WebRequests>() ? engine->findSystem<WebRequests>()->client().pending() : 0u, 0u);
}

// Takes the three ways a request can fail: a refused password, a transport error and a request
// that is not sent at all. Each may log something, and none may include the account.
TEST_F(RuneRequestTest, NeitherPasswordNorAccountNameIsLogged) {
    server.answer(200, "WRONG_PASSWORD" + D + "Check your account");
    unlock("RUNE_40");
    Settings::Set("URL_AI", "http://127.0.0.1:" + std::to_string(vextest::RefusedPort()) + "/");
    unlock("RUNE_40");
    Settings::Set("URL_AI", "http://runes.vexmoor.example/");
    rune->trackStats("RUNE_40");
    // With an empty log the loop below would check nothing and the test would pass without
    // meaning.
    ASSERT_FALSE(Log::Captured().empty());
    for (const auto& line : Log::Captured()) {
        // This part of the password stands before the &, so it would be found in the plain and in
        // the encoded form alike.
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
        EXPECT_EQ(line.find("kirel.orvo"), std::string::npos) << line;
        EXPECT_EQ(line.find("password="), std::string::npos) << line;
    }
}

TEST_F(RuneRequestTest, TwoRequestsInFlightEachGetTheirReply) {
    // The reply is held back for 200 ms and no frame runs between the two calls, so both requests
    // are under way together.
    server.answer(200, "OK" + D + "done", 200);
    rune->trackStats("RUNE_38");
    rune->trackStats("RUNE_39");
    ASSERT_TRUE(runUntil([&] { return Calls::enableAll == 2; }));
    EXPECT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(PlayedCount(*engine, "success"), 2);
}

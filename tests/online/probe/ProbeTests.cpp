// SaveGame's connectivity probe against a real server on 127.0.0.1: which
// answers count as connected, the 80-character result, the alert, the time-out.
#include <chrono>

#include "../LocalServer.h"
#include "../OnlineFixture.h"
#include "state/SaveGame.h"

using namespace vex;
using vextest::LocalServer;

namespace {

// Runs SaveGame's connectivity probe against a local server and compares the returned text byte
// for byte. Each test first sets the server's answer and any settings, then probes, because both
// are looked up during the call. An empty result means not connected, while a counted answer gives
// exactly 80 characters.
class ProbeTest : public OnlineTest {
protected:
    // The component is made on the first call and then reused, so the probes of one test share a
    // single SaveGame.
    SaveGame& saveGame() {
        if (!store) store = engine->CreateGameObject("ProbeHolder")->AddComponent<SaveGame>();
        return *store;
    }
    LocalServer server;
    SaveGame* store = nullptr;
};

}  // namespace

TEST_F(ProbeTest, AnswersThatCountAsConnected) {
    struct Case {
        const char* what;
        int status;
        std::string body;
        // A std::string, because the padding is NUL characters: the short page has 15 characters
        // and 65 NULs follow. A 204 without a body thus gives 80 NULs, which differs from the
        // empty text of a failure.
        std::string want;  // the probe's result
    } cases[] = {
        {"short page", 200, "<html>hi</html>", "<html>hi</html>" + std::string(80 - 15, '\0')},
        {"long page is cut at 80", 200, std::string(5000, 'p'), std::string(80, 'p')},
        {"no content", 204, "", std::string(80, '\0')},
        {"298 still counts", 298, "ok", "ok" + std::string(78, '\0')},
        {"299 does not", 299, "ok", ""},
        {"redirect without target", 302, "", ""},
        {"not found", 404, "missing", ""},
        {"server error", 500, "down", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.answer(c.status, c.body);
        std::string got = saveGame().GetHtmlFromUri(server.url());
        EXPECT_EQ(got.size(), c.want.size());
        EXPECT_EQ(got, c.want);
    }
}

TEST_F(ProbeTest, RefusedAndSlowServersReadAsNotConnected) {
    EXPECT_EQ(saveGame().GetHtmlFromUri("http://127.0.0.1:" + std::to_string(vextest::RefusedPort()) + "/"), "");
    EXPECT_EQ(saveGame().GetHtmlFromUri("not even an address"), "");

    server.answer(200, "late", 3000);
    Settings::Set("WEB_GET_TIMEOUT_SECONDS", "0.3");
    // Given up before the late answer: with the time-out ignored, the page "late" would come back.
    EXPECT_EQ(saveGame().GetHtmlFromUri(server.url()), "");
}

TEST_F(ProbeTest, ConnectedCheckUsesTheProbePageAndAlertsWhenOffline) {
    server.answer(204, "");
    Settings::Set("WEB_PROBE_URL", server.url("/probe"));
    EXPECT_TRUE(saveGame().isPlayerConnectedToTheInternet());
    EXPECT_TRUE(alerts().history().empty());
    // Stops the test here if no request came, since the next lines index the first one.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    EXPECT_EQ(server.requests()[0].path, "/probe");

    server.answer(503, "");
    EXPECT_FALSE(saveGame().isPlayerConnectedToTheInternet());
    EXPECT_EQ(alerts().current(), "You are NOT connected to the INTERNET\nACTION WILL NOT PERFORM");
    EXPECT_FLOAT_EQ(alerts().remaining(), 10.0f);
}

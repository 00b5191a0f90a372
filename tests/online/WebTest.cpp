// The platform's web requests against a real server on 127.0.0.1: form
// encoding and order, completion reports, the blocking GET and its limits,
// the device id, the browser opener and the password-transport rule.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "HostileServer.h"
#include "LocalServer.h"
#include "platform/core/Files.h"
#include "platform/core/Settings.h"
#include "platform/web/Web.h"

using namespace vex;
using vextest::LocalServer;

namespace {

// Polls until the request is done; bounded so a fault cannot hang the suite.
void pumpUntilDone(WebClient& client, const std::shared_ptr<WebRequest>& r) {
    // At the deadline the function returns without reporting it, so a caller has to check isDone()
    // or the result itself.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!r->isDone() && std::chrono::steady_clock::now() < end) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

// Expects a space as %20 rather than +, and a real + as %2B. Text outside ASCII is encoded byte by
// byte, so ü becomes %C3%BC. A field with an empty value keeps its name and its equals sign.
TEST(WebFormPost, SendsFieldsInOrderPercentEncodedAndReportsTheReply) {
    LocalServer server;
    // The literal is split because a hex escape takes in every hex digit that follows; "\xA01"
    // would be read as one escape.
    server.answer(200,
                  "OK\xE2\x80\xA0"
                  "1");
    WebClient client;
    auto r = client.PostForm(server.url(), {{"func", "getLEVEL"},
                                            {"name", "Kirel Orvo & co=1"},
                                            {"city", "Zürich"},
                                            {"empty", ""},
                                            {"sign", "a+b/c?\xE2\x80\xA0"}});
    // A request counts as pending from the call on, before the first Poll().
    EXPECT_EQ(client.pending(), 1u);
    pumpUntilDone(client, r);
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_EQ(r->text(),
              "OK\xE2\x80\xA0"
              "1");
    EXPECT_EQ(client.pending(), 0u);

    auto got = server.requests();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].method, "POST");
    EXPECT_EQ(got[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(got[0].body,
              "func=getLEVEL&name=Kirel%20Orvo%20%26%20co%3D1&city=Z%C3%BCrich&empty=&sign=a%2Bb%2Fc%3F%E2%80%A0");
}

// An HTTP error page is a completed transfer: error() stays empty and the body is handed on. A
// caller that looks only at error() would take a 500 for success, so it has to read responseCode()
// too.
TEST(WebFormPost, ErrorStatusIsNotATransportError) {
    LocalServer server;
    server.answer(500, "broken");
    WebClient client;
    auto r = client.PostForm(server.url(), {{"func", "x"}});
    pumpUntilDone(client, r);
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->responseCode(), 500);
    EXPECT_EQ(r->text(), "broken");
}

// Even an address that cannot be used gives back a request that completes, so callers need just
// one way to handle failure. All rows share one client, and the final count shows that failed
// requests do not stay in its list.
TEST(WebFormPost, TransportFailuresCompleteWithAnErrorText) {
    struct Case {
        const char* what;
        std::string url;
    } cases[] = {
        {"refused connection", "http://127.0.0.1:" + std::to_string(vextest::RefusedPort()) + "/"},
        {"not an address", "no scheme at all"},
        {"scheme the client does not speak", "file:///etc/passwd"},
    };
    WebClient client;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = client.PostForm(c.url, {{"func", "getLEVEL"}});
        pumpUntilDone(client, r);
        ASSERT_TRUE(r->isDone());
        EXPECT_NE(r->error(), "");
        EXPECT_EQ(r->text(), "");
    }
    EXPECT_EQ(client.pending(), 0u);
}

// A reply of 8192 bytes is accepted whole and one of 8193 fails, so the cap itself is still
// allowed. A failed reply has an error and an empty text, even if its first bytes read like a
// valid answer.
TEST(WebFormPost, HostileRepliesAreFailedReplies) {
    using Mode = vextest::HostileServer::Mode;
    // Nothing but the time-out ends the cut-off reply, and it has to do so before pumpUntilDone()
    // gives up after five seconds.
    Settings::Set("WEB_POST_TIMEOUT_SECONDS", "0.5");
    struct Case {
        const char* what;
        Mode mode;
        std::size_t size;
        bool fails;
    } cases[] = {
        {"endless body", Mode::EndlessBody, 0, true},
        {"one byte over the cap", Mode::Sized, 8193, true},
        {"exactly the cap", Mode::Sized, 8192, false},
        {"an \"OK\" reply cut off by the time-out", Mode::CutOff, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vextest::HostileServer server(c.mode, c.size);
        WebClient client;
        auto r = client.PostForm(server.url(), {{"func", "getLEVEL"}});
        pumpUntilDone(client, r);
        ASSERT_TRUE(r->isDone());
        if (c.fails) {
            EXPECT_NE(r->error(), "");
            EXPECT_EQ(r->text(), "") << "no part of a failed reply is handed on";
        } else {
            EXPECT_EQ(r->error(), "");
            EXPECT_EQ(r->text().size(), c.size);
        }
        if (c.mode == Mode::EndlessBody) {
            // The endless body could also end by the time-out; the wording shows that the size
            // limit stopped it.
            EXPECT_NE(r->error().find("larger than 8192 bytes"), std::string::npos) << r->error();
            // The server counts what it has handed to the socket, in pieces of 64 KiB, so the
            // figure lies above the cap because of buffering. The bound of 16 MiB, or 256 pieces,
            // is loose on purpose and only rules out a client that keeps reading.
            EXPECT_LT(server.sent(), 16u * 1024 * 1024) << "the transfer stopped at the cap";
        }
    }
    // Settings are process-wide and these tests have no fixture that clears them, so half a second
    // would otherwise apply to later tests as well.
    Settings::Set("WEB_POST_TIMEOUT_SECONDS", "60");
}

// 307 and 308 ask a client to repeat the POST with its body, which would carry the form to another
// host. Each redirect therefore comes back as an ordinary reply with its own status and no error,
// and the second server must stay without requests after all four.
TEST(WebFormPost, RedirectsAreNotFollowedSoTheFormStaysWithItsHost) {
    LocalServer elsewhere, service;
    elsewhere.answer(200, "stolen");
    WebClient client;
    for (int status : {301, 302, 307, 308}) {
        SCOPED_TRACE(status);
        service.redirect(status, elsewhere.url("/collect"));
        auto r = client.PostForm(service.url(), {{"password", "hunter2"}});
        pumpUntilDone(client, r);
        EXPECT_EQ(r->error(), "");
        EXPECT_EQ(r->responseCode(), status);
    }
    EXPECT_TRUE(elsewhere.requests().empty());
}

// A GET carries no form, so here the redirect is followed, and status and body are those of the
// final page.
TEST(WebGet, FollowsRedirects) {
    LocalServer target, start;
    target.answer(200, "landed");
    start.redirect(302, target.url("/home"));
    WebResponse r = Web::Get(start.url(), Web::kWholeBody, 5.0);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "landed");
}

// Both requests share a client, so polling for the fast one drives the slow one too. The slow
// reply is held back for 300 ms; that it is still open when the fast one is done shows that
// neither waits for the other.
TEST(WebFormPost, ConcurrentPostsCompleteIndependently) {
    LocalServer slow, fast;
    slow.answer(200, "slow", 300);
    fast.answer(200, "fast");
    WebClient client;
    auto a = client.PostForm(slow.url(), {{"n", "1"}});
    auto b = client.PostForm(fast.url(), {{"n", "2"}});
    pumpUntilDone(client, b);
    EXPECT_TRUE(b->isDone());
    EXPECT_FALSE(a->isDone());
    pumpUntilDone(client, a);
    EXPECT_EQ(a->text(), "slow");
    EXPECT_EQ(b->text(), "fast");
}

// A status of 0 together with an error text means that no HTTP reply was received in time or at
// all. Every real status, 503 included, comes back without an error. The slow row allows 0.3 s for
// a reply that takes 2 s.
TEST(WebGet, ReportsStatusBodyAndFailures) {
    LocalServer server;
    struct Case {
        const char* what;
        int status;
        std::string body;
        int delayMs;
        double timeout;
        long wantStatus;
        bool wantError;
    } cases[] = {
        {"plain page", 200, "<html>hi</html>", 0, 5.0, 200, false},
        {"no content", 204, "", 0, 5.0, 204, false},
        {"odd 2xx", 299, "x", 0, 5.0, 299, false},
        {"server error", 503, "down", 0, 5.0, 503, false},
        {"slow server hits the time-out", 200, "late", 2000, 0.3, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.answer(c.status, c.body, c.delayMs);
        WebResponse r = Web::Get(server.url(), Web::kWholeBody, c.timeout);
        EXPECT_EQ(r.status, c.wantStatus);
        EXPECT_EQ(!r.error.empty(), c.wantError) << r.error;
        if (!c.wantError) {
            EXPECT_EQ(r.body, c.status == 204 ? "" : c.body);
        }
    }

    WebResponse refused = Web::Get("http://127.0.0.1:" + std::to_string(vextest::RefusedPort()) + "/");
    EXPECT_EQ(refused.status, 0);
    EXPECT_NE(refused.error, "");
}

// Of 100000 bytes exactly the first 80 are returned and the status is kept. This differs from the
// form post, where a body over the cap makes the whole reply fail.
TEST(WebGet, StopsReadingAtTheLimitWithoutAnError) {
    LocalServer server;
    server.answer(200, std::string(100000, 'x'));
    WebResponse r = Web::Get(server.url(), 80, 5.0);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, std::string(80, 'x'));
}

TEST(WebGet, TimeOutComesFromTheSetting) {
    LocalServer server;
    server.answer(200, "late", 3000);
    Settings::Set("WEB_GET_TIMEOUT_SECONDS", "0.2");
    // No time-out is passed, so the setting decides: 0.2 s against a reply that takes 3 s.
    WebResponse r = Web::Get(server.url());
    Settings::ClearOverrides();
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error, "");
}

// With a wait hook (the window's) the GET runs on a worker thread and the
// caller's thread keeps calling the hook, with the probe's caption, until the
// reply is in or the time-out ends it; the caller still gets one answer.
TEST(WebGet, ASlowReplyIsAwaitedWhileTheWaitHookKeepsDrawing) {
    LocalServer server;
    server.answer(200, "late", 600);
    const auto caller = std::this_thread::get_id();
    int calls = 0;
    bool onCaller = true;
    std::string caption;
    // The hook refers to local variables of this test, so it has to be removed before they go out
    // of scope; the last line does that.
    Web::SetWaitHook([&](const std::string& c) {
        ++calls;
        // Once false it stays false, so a single call from another thread is enough to fail the
        // test.
        onCaller = onCaller && std::this_thread::get_id() == caller;
        caption = c;
    });
    WebResponse r = Web::Get(server.url());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "late");
    EXPECT_GE(calls, 10);  // about 60 a second for 0.6 s
    EXPECT_TRUE(onCaller);
    EXPECT_EQ(caption, "Checking connection\u2026");

    server.answer(200, "never", 3000);
    // At about 60 calls a second, 0.3 s gives some 18. Asking for 5 leaves room for a slow machine
    // and still shows that the hook ran during the wait.
    Settings::Set("WEB_GET_TIMEOUT_SECONDS", "0.3");
    calls = 0;
    r = Web::Get(server.url());
    Settings::ClearOverrides();
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error, "");
    EXPECT_GE(calls, 5);
    Web::SetWaitHook(nullptr);
}

// The id is 32 lower-case hex digits, and the file holds it with a line break at the end. The
// second call has to return what the first one stored.
TEST(WebDeviceId, IsStableStoredInTheDataFolderAndRepairedWhenBroken) {
    std::string first = Web::DeviceId();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(Web::DeviceId(), first);
    auto stored = Files::Read(Files::Join(Files::DataDir(), "device-id"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, first + "\n");

    // Another data folder (another user) gets its own id; a broken file is replaced.
    auto other = std::filesystem::temp_directory_path() / ("vexmoor-web-id-" + std::to_string(::getpid()));
    std::filesystem::create_directories(other);
    std::ofstream(other / "device-id") << "not an id";
    // The id follows the data folder of the moment: an id remembered from the first folder would
    // come back here and fail the comparison below. The new id must also replace the unusable text
    // in the file.
    Settings::Set("DATA_DIR", other.string());
    std::string second = Web::DeviceId();
    Settings::ClearOverrides();
    EXPECT_EQ(second.size(), 32u);
    EXPECT_NE(second, first);
    EXPECT_EQ(*Files::Read((other / "device-id").string()), second + "\n");
    std::filesystem::remove_all(other);
}

TEST(WebOpenUrl, PassesTheAddressAsOneArgumentWithoutAShell) {
    auto dir = std::filesystem::temp_directory_path() / ("vexmoor-opener-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto script = dir / "opener.sh";
    auto out = dir / "args.txt";
    auto pwned = dir / "pwned";
    // Writes the number of arguments and then the first one, so an address that was split or
    // changed on the way shows up in the file.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    Settings::Set("WEB_OPENER", script.string());

    // A shell would expand the $(...) and the backticks, cut the line at ; and |, and drop the
    // quotes. ${IFS} stands in for a space, which lets the touch command work in an address
    // without one. Handed over directly, the text arrives unchanged and the marker file is never
    // created.
    std::string url = "https://store.example/app?id=1&x=$(touch${IFS}" + pwned.string() + ");`id`'q'|cat";
    std::string error;
    EXPECT_TRUE(Web::OpenUrl(url, &error)) << error;
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The file exists as soon as the shell opens it, so the writing gets a little more time.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Files::Read(out.string()).value_or(""), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists(pwned));

    // Only web addresses are opened; an option-like or local address never reaches the opener.
    std::filesystem::remove(out);
    // The output file was removed just before, so if it reappears, one of these addresses has
    // reached the opener. Each refusal also has to give an error text.
    for (const char* bad : {"file:///etc/passwd", "--help", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Web::OpenUrl(bad, &error));
        EXPECT_NE(error, "");
    }
    // A program that cannot be started is reported to the caller as a failure.
    Settings::Set("WEB_OPENER", (dir / "missing-program").string());
    EXPECT_FALSE(Web::OpenUrl("https://store.example/", &error));
    Settings::ClearOverrides();
    // An opener started by mistake would run on its own, so it gets time to write before its
    // absence is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(out));
    std::filesystem::remove_all(dir);
}

// What counts is the scheme and the real host, not loopback text somewhere in the address. A
// loopback number at the front of a longer name, in the query or behind an @ in the path does not
// help. The whole 127 range is loopback, whereas a private network address is not. Upper-case
// schemes are accepted, and ftp is refused even for loopback.
TEST(WebPasswordTransport, OnlyHttpsOrLoopback) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://runes.example.com/api", true},
        {"HTTPS://runes.example.com/", true},
        {"http://127.0.0.1:8765/", true},
        {"http://127.10.0.3/", true},
        {"http://localhost:8765/", true},
        {"http://[::1]:8765/", true},
        {"http://runes.example.com/", false},
        {"http://127.0.0.1.evil.example/", false},
        {"http://localhost.evil.example/", false},
        {"http://evil.example/?h=127.0.0.1", false},
        {"http://user@evil.example/@127.0.0.1", false},
        {"http://10.0.0.1/", false},
        {"ftp://127.0.0.1/", false},
        {"not a url", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Web::IsHttpsOrLoopback(c.url), c.allowed) << c.url;
}

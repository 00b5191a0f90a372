// The stats service against hostile clients: slow senders, greedy
// connections, idle kept-alive sockets, oversized requests and password
// guessing. Other machines are played from other loopback addresses
// (127.0.0.2 ...); the player's game posts from 127.0.0.1.
#include <gtest/gtest.h>
#include <netinet/tcp.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "RawClient.h"
#include "RuneGuard.h"
#include "ServiceFixture.h"

using vextest::D;
using vextest::kTestIterations;
using vextest::RawClient;
using vextest::runeForm;
using vextest::Service;

namespace {

// Plays slow, idle, oversized and password-guessing clients against a real service on loopback,
// and checks that the player's level check still gets its answer. The socket tests start a
// Service, mostly with limits small enough to hit within a second or so, and use a different
// source address for each pretended machine. The last test needs no sockets: it drives the attempt
// limiter directly with a clock it moves by hand.
const std::string kLevelCheck = "func=getLEVEL&user_phone_id=dev1&os=android";

// One level check from the player's address; the response text.
std::string levelCheck(int port, const std::string& from = "127.0.0.1") {
    // The post asks for "Connection: close", so every call takes a new connection. A failed
    // connect or send gives an empty text, which status() turns into 0 and the callers' checks for
    // 200 reject.
    RawClient c(from, port);
    if (!c.send(RawClient::formPost(kLevelCheck))) return "";
    return c.receive(5000);
}

// With 8 workers and 4 connections per client, one address can take up at most half of the pool.
// The 16 KiB request limit lies well below the 64 KiB and 100 KiB that the oversized requests
// send.
stats::ServiceOptions tightLimits() {
    stats::ServiceOptions o;
    o.connections.workers = 8;
    o.connections.connectionsPerClient = 4;
    o.connections.requestDeadlineMs = 600;
    o.connections.keepAliveTimeoutMs = 300;
    o.connections.keepAliveMaxRequests = 3;
    o.connections.maxRequestBytes = 16 * 1024;
    return o;
}

}  // namespace

TEST(HostileClients, SlowClientsDoNotLockOutTheLevelCheck) {
    Service service(tightLimits());
    std::atomic<bool> stop = false;
    std::atomic<int> cutOff = 0, turnedAway = 0;
    // 14 clients from one other machine trickle header lines, and reconnect
    // whenever the service drops them: more than the whole worker pool.
    std::vector<std::thread> slow;
    for (int i = 0; i < 14; ++i)
        slow.emplace_back([&] {
            while (!stop) {
                RawClient c("127.0.0.2", service.port);
                if (!c.send("POST / HTTP/1.1\r\nHost: x\r\n")) continue;
                bool busy = false;
                // Each receive waits up to 150 ms, which paces the trickle. The client is never
                // silent for long, so it is the 600 ms deadline for the whole request that has to
                // end it, after about four lines.
                while (!stop && c.send("X-Slow: 1\r\n")) {
                    // The flag stays set because the 503 and the end of the stream can show up in
                    // different receive calls.
                    busy = busy || RawClient::status(c.receive(150)) == 503;
                    if (c.closedByPeer()) break;
                }
                // A connection that got a 503 counts as turned away even if it was closed too. One
                // that ends just because the test stops adds to neither count.
                if (busy)
                    ++turnedAway;
                else if (c.closedByPeer())
                    ++cutOff;
            }
        });

    int answered = 0;
    for (int i = 0; i < 15; ++i) {
        // Fifteen checks at least 100 ms apart span 1.5 s, more than two request deadlines, so
        // slow clients are dropped and reconnect in the meantime.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::string reply = levelCheck(service.port);
        EXPECT_EQ(RawClient::status(reply), 200) << "level check " << i << ": " << reply;
        if (RawClient::body(reply) == "OK" + D + "0" + D + "1") ++answered;
        EXPECT_LE(service.server->http().activeConnections(), 4 + 1) << "one other machine holds at most 4";
    }
    // The loop above uses EXPECT, not ASSERT, so this point is reached even after a failure.
    // Returning early would destroy joinable threads, which ends the process.
    stop = true;
    for (auto& t : slow) t.join();
    EXPECT_EQ(answered, 15);
    EXPECT_GT(cutOff.load(), 0) << "a request that takes too long is dropped";
    EXPECT_GT(turnedAway.load(), 0) << "connections over the per-client bound are turned away";
}

TEST(HostileClients, KeptAliveConnectionsAreBoundedAndAnswerWithoutNagle) {
    Service service(tightLimits());
    std::atomic<int> probed = 0, noDelay = 0;
    // The probe gets the service's end of each accepted connection, so it counts connections, not
    // requests. It has to be set before the first client connects.
    service.server->http().setAcceptedSocketProbe([&](int sock) {
        int on = 0;
        socklen_t len = sizeof on;
        ::getsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, &len);
        ++probed;
        if (on) ++noDelay;
    });

    // Three requests on one connection: the third answer closes it.
    RawClient c("127.0.0.1", service.port);
    std::vector<std::string> replies;
    for (int i = 0; i < 3; ++i) {
        // The second argument leaves out "Connection: close", and HTTP/1.1 then keeps the
        // connection open by default.
        ASSERT_TRUE(c.send(RawClient::formPost(kLevelCheck, true)));
        replies.push_back(c.receive());
        EXPECT_EQ(RawClient::status(replies.back()), 200) << i;
    }
    EXPECT_EQ(replies[0].find("Connection: close"), std::string::npos);
    EXPECT_NE(replies[2].find("Connection: close"), std::string::npos);
    // receive() returns as soon as one whole response is in, before it can see the close. This
    // extra read is what meets the end of the stream.
    c.receive(1000);
    EXPECT_TRUE(c.closedByPeer());
    EXPECT_EQ(probed.load(), 1) << "all three went over the one connection";
    EXPECT_EQ(noDelay.load(), 1) << "replies on a reused connection are not held back by Nagle's algorithm";

    // An idle kept-alive connection is closed after the keep-alive time-out.
    RawClient idle("127.0.0.1", service.port);
    ASSERT_TRUE(idle.send(RawClient::formPost(kLevelCheck, true)));
    EXPECT_EQ(RawClient::status(idle.receive()), 200);
    // Ten times the 300 ms keep-alive time-out; if the service did not close the connection
    // itself, this would run out and closedByPeer() would stay false.
    idle.receive(3000);
    EXPECT_TRUE(idle.closedByPeer());
}

TEST(HostileClients, OversizedAndEndlessRequestsAreRefused) {
    Service service(tightLimits());
    // The first request never sends the blank line that ends its headers. The second announces
    // 200000 bytes but sends 102400, so the service has to refuse it without waiting for the rest.
    struct Case {
        const char* what;
        std::string request;
    } cases[] = {
        {"endless headers", "POST / HTTP/1.1\r\nHost: x\r\n" + std::string(64 * 1024, 'a')},
        {"body over the limit",
         "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 200000\r\n\r\n" + std::string(100 * 1024, 'b')},
    };
    for (const auto& c : cases) {
        RawClient client("127.0.0.3", service.port);
        // The result is ignored because the service may close the connection while the bytes are
        // still being sent.
        client.send(c.request);
        std::string got = client.receive(3000);
        const int status = RawClient::status(got);
        EXPECT_TRUE(status == 0 || status >= 400) << c.what << ": " << got.substr(0, 80);
        // Status 0 also comes from a receive that merely timed out, so the check above is not
        // enough: without an error status the connection must really have been closed.
        EXPECT_TRUE(client.closedByPeer() || status >= 400) << c.what;
    }
    EXPECT_EQ(RawClient::status(levelCheck(service.port)), 200);
}

TEST(HostileClients, PasswordGuessingIsLimitedAndTheLevelCheckKeepsAnswering) {
    Service service;
    std::string error;
    ASSERT_TRUE(service.store->AddAccount("kirel", "hunter2", kTestIterations, &error)) << error;
    const std::string guess = vex::Web::EncodeForm(runeForm("RUNE_38", "kirel", "wrong"));

    std::atomic<int> wrong = 0, refused = 0, other = 0;
    std::vector<std::thread> guessers;
    for (int i = 0; i < 200; ++i)
        guessers.emplace_back([&] {
            RawClient c("127.0.0.4", service.port);
            c.send(RawClient::formPost(guess));
            std::string got = c.receive(10000);
            const int status = RawClient::status(got);
            if (status == 200 && RawClient::body(got) == "WRONG_PASSWORD" + D + "Wrong user name or password")
                ++wrong;
            else if ((status == 429 && got.find("Retry-After: ") != std::string::npos &&
                      RawClient::body(got).rfind("WRONG_PASSWORD" + D + "Too many attempts. Try again in ", 0) == 0) ||
                     status == 503)
                ++refused;
            else
                ++other;
        });
    std::string duringStorm = levelCheck(service.port);
    for (auto& t : guessers) t.join();

    EXPECT_EQ(RawClient::status(duringStorm), 200);
    EXPECT_EQ(other.load(), 0);
    EXPECT_LE(wrong.load(), 5) << "only a few guesses get hashed at all";
    EXPECT_GE(refused.load(), 195);
}

// The attempt rules on a clock the test moves.
TEST(HostileClients, AttemptLimiterBacksOffAndForgets) {
    // Milliseconds: adding 1000 below ends a lock-out of 1 s. The limiter's clock reads this
    // variable by reference.
    int64_t now = 0;
    stats::AttemptLimiter limiter({}, [&] { return now; });
    using Outcome = stats::AttemptLimiter::Outcome;
    // Returns 0 if the attempt was let in, else the seconds to wait. Finish is called just for
    // attempts that Begin let in, so the outcome passed for a refused one has no effect.
    auto attempt = [&](const std::string& address, const std::string& account, Outcome outcome) {
        auto d = limiter.Begin(address, account);
        if (d.allowed) limiter.Finish(address, account, outcome);
        return d.allowed ? 0 : d.retryAfterSeconds;
    };
    // Three free failures, then 1 s, 2 s, 4 s of lock-out.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(attempt("a1", "kirel", Outcome::Failed), 0) << i;
    // The third failure started the lock-out, so this fourth attempt is turned away and does not
    // count as a failure.
    EXPECT_EQ(attempt("a1", "kirel", Outcome::Failed), 1);
    EXPECT_EQ(attempt("a2", "kirel", Outcome::Succeeded), 1) << "the account is locked from any address";
    EXPECT_EQ(attempt("a1", "juna", Outcome::Succeeded), 1) << "the address is locked for any account";
    // Exactly the 1 s wait: an attempt at the very end of the lock-out is already let in.
    now += 1000;
    EXPECT_EQ(attempt("a1", "kirel", Outcome::Failed), 0);
    EXPECT_EQ(attempt("a1", "kirel", Outcome::Failed), 2);
    now += 2000;
    EXPECT_EQ(attempt("a1", "kirel", Outcome::Failed), 0);
    EXPECT_EQ(attempt("a1", "kirel", Outcome::Failed), 4);
    EXPECT_EQ(attempt("a3", "nobody", Outcome::Failed), 0) << "others are not affected";

    // A success clears the account, not the guessing address.
    now += 4000;
    EXPECT_EQ(attempt("a2", "kirel", Outcome::Succeeded), 0);
    EXPECT_EQ(attempt("a2", "kirel", Outcome::Failed), 0);
    // The address a1 has five failures by now. Its 4 s are over, so this sixth attempt gets in,
    // but its failure locks the address again at once, although "juna" has no earlier failure.
    EXPECT_EQ(attempt("a1", "juna", Outcome::Failed), 0);
    EXPECT_GT(attempt("a1", "juna", Outcome::Failed), 0);

    // Quiet for the forget time: a fresh start.
    now += 16 * 60 * 1000;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(attempt("a1", "juna", Outcome::Failed), 0) << i;

    // Concurrent attempts beyond the in-flight bound are refused before any work.
    auto first = limiter.Begin("a9", "x"), second = limiter.Begin("a9", "x"), third = limiter.Begin("a9", "x");
    // None of the three attempts has been finished, so the first two hold both places and the
    // third finds none.
    EXPECT_TRUE(first.allowed && second.allowed);
    EXPECT_FALSE(third.allowed);
    // Finishing one attempt gives its place back, and the next Begin takes it.
    limiter.Finish("a9", "x", Outcome::NotChecked);
    EXPECT_TRUE(limiter.Begin("a9", "x").allowed);
}

// A crowd of slow clients (200 connections from 40 other machines, each
// trickling a header line now and then) is held open by the event loop at no
// thread's cost: the level check from the player's address is answered at
// once all the while. With one worker thread per open connection, the crowd
// took every worker until its deadline.
TEST(HostileClients, SlowCrowdHoldsNoWorker) {
    stats::ServiceOptions o;
    o.connections.workers = 4;
    o.connections.connectionsPerClient = 8;
    o.connections.requestDeadlineMs = 30000;  // the crowd stays for the whole test
    Service service(o);
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < 200; ++i) {
        auto c = std::make_unique<RawClient>("127.0.0." + std::to_string(10 + i % 40), service.port);
        ASSERT_TRUE(c->ok()) << i;
        ASSERT_TRUE(c->send("POST / HTTP/1.1\r\nHost: x\r\n")) << i;
        crowd.push_back(std::move(c));
    }
    for (int i = 0; i < 200 && service.server->http().activeConnections() < 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(service.server->http().activeConnections(), 200);

    int answered = 0;
    for (int round = 0; round < 10; ++round) {
        for (auto& c : crowd) c->send("X-Slow: 1\r\n");
        RawClient player("127.0.0.1", service.port);
        player.send(RawClient::formPost(kLevelCheck));
        // Far more than an answer takes; far less than the crowd's deadline.
        if (RawClient::body(player.receive(2000)) == "OK" + D + "0" + D + "1") ++answered;
    }
    EXPECT_EQ(answered, 10);
    for (auto& c : crowd) EXPECT_FALSE(c->closedByPeer());
    EXPECT_GE(service.server->http().activeConnections(), 200) << "the crowd is still held open";
}

// What the event loop takes of HTTP/1.x: several requests on one connection
// (also sent at once), HTTP/1.0, HEAD, a client that waits for 100 Continue,
// refused chunked bodies, bad request lines and unknown paths.
TEST(HostileClients, HttpFramingOfTheEventLoop) {
    Service service(tightLimits());
    const std::string post = RawClient::formPost(kLevelCheck, true);
    const std::string ok = "OK" + D + "0" + D + "1";
    struct Case {
        const char* what;
        std::string send;
        std::vector<std::string> want;  // per answer: its status and the start of its body
    } cases[] = {
        {"two pipelined posts", post + post, {"200 " + ok, "200 " + ok}},
        {"HTTP/1.0 without keep-alive",
         "POST / HTTP/1.0\r\nContent-Length: " + std::to_string(kLevelCheck.size()) + "\r\n\r\n" + kLevelCheck,
         {"200 " + ok}},
        {"HEAD of the probe page", "HEAD / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", {"200 "}},
        {"health", "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n", {"200 OK"}},
        {"readiness", "GET /readyz HTTP/1.1\r\nHost: x\r\n\r\n", {"200 READY"}},
        {"chunked body",
         "POST / HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nfunc=\r\n0\r\n\r\n",
         {"501 ERROR"}},
        {"bad request line", "GARBAGE\r\n\r\n", {"400 ERROR"}},
        {"HTTP/2 preface", "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n", {"505 ERROR"}},
        {"conflicting lengths", "POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", {"400 ERROR"}},
        {"unknown path", "GET /admin HTTP/1.1\r\nHost: x\r\n\r\n", {"404 ERROR"}},
        {"wrong method", "DELETE / HTTP/1.1\r\nHost: x\r\n\r\n", {"405 ERROR"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RawClient client("127.0.0.5", service.port);
        ASSERT_TRUE(client.send(c.send));
        std::string got;
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            std::string one = client.receive(2000);
            // A second answer may have come in the same read.
            if (one.empty() && !got.empty()) one = got;
            got.clear();
            auto second = one.find("HTTP/1.", 5);
            if (second != std::string::npos) {
                got = one.substr(second);
                one.resize(second);
            }
            const std::string seen = std::to_string(RawClient::status(one)) + " " + RawClient::body(one);
            EXPECT_EQ(seen.substr(0, c.want[i].size()), c.want[i]) << "answer " << i << ": " << one;
        }
    }

    // A client that waits for "100 Continue" before it sends the body.
    RawClient waiting("127.0.0.6", service.port);
    ASSERT_TRUE(waiting.send("POST / HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: " +
                             std::to_string(kLevelCheck.size()) + "\r\n\r\n"));
    EXPECT_EQ(waiting.receive(2000).rfind("HTTP/1.1 100 Continue\r\n\r\n", 0), 0u);
    ASSERT_TRUE(waiting.send(kLevelCheck));
    EXPECT_EQ(RawClient::body(waiting.receive(2000)), ok);
}

// Given a certificate and key the service speaks HTTPS itself; a client
// speaking plain HTTP to it gets no answer.
TEST(HostileClients, ServesHttpsWithACertificate) {
    const std::string dir = std::filesystem::temp_directory_path() / ("vexmoor-tls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string cert = dir + "/cert.pem", key = dir + "/key.pem";
    const std::string make =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
        "-subj /CN=localhost -addext subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + cert + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << "openssl (Debian package openssl) makes the test certificate";
    stats::ServiceOptions o;
    o.tlsCertificate = cert;
    o.tlsKey = key;
    Service service(o);
    EXPECT_TRUE(service.server->http().usesTls());

    httplib::SSLClient client("127.0.0.1", service.port);
    client.set_ca_cert_path(cert.c_str());
    client.enable_server_certificate_verification(true);
    for (int i = 0; i < 3; ++i) {  // the second and third reuse the connection
        auto res = client.Post("/", kLevelCheck, "application/x-www-form-urlencoded");
        ASSERT_TRUE(res) << httplib::to_string(res.error());
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, "OK" + D + "0" + D + "1");
    }

    RawClient plain("127.0.0.1", service.port);
    plain.send(RawClient::formPost(kLevelCheck));
    EXPECT_EQ(RawClient::status(plain.receive(2000)), 0);

    stats::ServiceOptions broken;
    broken.tlsCertificate = cert;
    broken.tlsKey = cert;  // not a key
    auto store = stats::OpenStatsStore(":memory:", nullptr);
    stats::StatsServer server(*store, broken, nullptr);
    std::string error;
    EXPECT_EQ(server.Bind(&error), -1);
    EXPECT_NE(error.find("private key"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

// Behind a trusted reverse proxy the attempt limits count the client the
// proxy names; anyone else's X-Forwarded-For is ignored.
TEST(HostileClients, TrustedProxyNamesTheClient) {
    stats::ServiceOptions o;
    o.trustedProxies = {"127.0.0.7"};
    Service service(o);
    std::string error;
    ASSERT_TRUE(service.store->AddAccount("kirel", "hunter2", kTestIterations, &error)) << error;
    auto guess = [&](const std::string& from, const std::string& forwardedFor, const std::string& user) {
        const std::string body = vex::Web::EncodeForm(runeForm("RUNE_38", user, "wrong"));
        RawClient c(from, service.port);
        c.send("POST / HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: " + forwardedFor +
               "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        return RawClient::status(c.receive(5000));
    };
    // Four failures of one client through the proxy: the fourth is refused.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(guess("127.0.0.7", "198.51.100.1", "u" + std::to_string(i)), 200) << i;
    EXPECT_EQ(guess("127.0.0.7", "198.51.100.1", "u9"), 429);
    EXPECT_EQ(guess("127.0.0.7", "spoofed, 198.51.100.2", "u10"), 200) << "another client behind the proxy";
    // Not a trusted proxy: its header changes nothing, the address is its own.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(guess("127.0.0.8", "198.51.100." + std::to_string(10 + i), "v"), 200) << i;
    EXPECT_EQ(guess("127.0.0.8", "198.51.100.99", "w"), 429);
}

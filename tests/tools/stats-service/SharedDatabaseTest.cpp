// Several service instances over one PostgreSQL database (a throwaway
// server, ThrowawayPostgres.h): the same answers from every instance, no
// acknowledged write lost when one is killed under load, 503 while the
// database is away and recovery when it is back, and clear failures at start.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "RawClient.h"
#include "ServiceFixture.h"
#include "ServiceProcess.h"
#include "ThrowawayPostgres.h"

using vextest::D;
using vextest::kTestIterations;
using vextest::RawClient;
using vextest::runeForm;
using vextest::Service;
using vextest::ServiceProcess;
using vextest::ThrowawayPostgres;

namespace {

// The shared server, or the test skips (only where PostgreSQL is not installed).
#define NEED_POSTGRES(pg)                   \
    auto& pg = ThrowawayPostgres::Shared(); \
    if (!pg.ok()) GTEST_SKIP() << "PostgreSQL store not tested: " << pg.why()

const std::string kLevelCheck = "func=getLEVEL&user_phone_id=dev1&os=android";
const std::string kTrack = "func=trackStats&user_phone_id=dev1&game=KK&os=android";

}  // namespace

TEST(SharedDatabase, EveryInstanceGivesTheSameAnswers) {
    NEED_POSTGRES(pg);
    const std::string url = pg.NewDatabase();
    Service a({}, url), b({}, url);
    std::string error;
    ASSERT_TRUE(a.store->AddAccount("kirel", "hunter2", kTestIterations, &error)) << error;

    EXPECT_EQ(a.post(runeForm("RUNE_38", "kirel", "hunter2")), "200|OK" + D + "Rune unlocked: RUNE_38");
    EXPECT_EQ(b.post(runeForm("RUNE_38", "kirel", "hunter2")), "200|OK" + D + "Rune already unlocked: RUNE_38");
    EXPECT_EQ(b.post(runeForm("RUNE_39", "kirel", "nope")), "200|WRONG_PASSWORD" + D + "Wrong user name or password");
    const vex::WebForm track{{"func", "trackStats"}, {"user_phone_id", "d"}, {"game", "WM"}, {"os", "android"}};
    for (Service* s : {&a, &b, &a}) EXPECT_EQ(s->post(track), "200|OK");
    EXPECT_EQ(b.store->Downloads("WM"), 3) << "a write through one is read through the other";
    EXPECT_EQ(b.store->Runes("kirel"), std::vector<std::string>{"RUNE_38"});
    const vex::WebForm level{{"func", "getLEVEL"}, {"user_phone_id", "d"}, {"os", "android"}};
    EXPECT_EQ(a.post(level), b.post(level));
}

TEST(SharedDatabase, KillNineUnderLoadLosesNoAcknowledgedWrite) {
    NEED_POSTGRES(pg);
    const std::string url = pg.NewDatabase();
    const std::vector<std::string> args{"--port", "0", "--db", url, "--no-access-log", "--workers", "2"};
    ServiceProcess first(args), second(args);
    ASSERT_GT(first.WaitForPort(), 0) << first.Log();
    ASSERT_GT(second.WaitForPort(), 0) << second.Log();

    std::atomic<bool> stop = false;
    std::atomic<long> acknowledged = 0, sent = 0;
    std::vector<std::thread> clients;
    for (int i = 0; i < 8; ++i)
        clients.emplace_back([&, i] {
            const int port = i % 2 ? first.port() : second.port();
            const std::string from = "127.0.0." + std::to_string(20 + i);
            while (!stop) {
                RawClient c(from, port);
                if (!c.ok()) return;  // the killed instance: nothing listens any more
                while (!stop) {
                    ++sent;
                    if (!c.send(RawClient::formPost(kTrack, true))) break;
                    std::string reply = c.receive(3000);
                    if (RawClient::status(reply) == 200 && RawClient::body(reply) == "OK") ++acknowledged;
                    if (c.closedByPeer() || reply.empty()) break;
                }
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    first.Kill(SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    stop = true;
    for (auto& t : clients) t.join();

    auto store = stats::OpenStatsStore(url, nullptr);
    ASSERT_TRUE(store);
    const long counted = store->Downloads("KK");
    EXPECT_GT(acknowledged.load(), 100) << "the load ran";
    EXPECT_GE(counted, acknowledged.load()) << "every acknowledged download is in the database";
    EXPECT_LE(counted, sent.load());
    RawClient after("127.0.0.1", second.port());
    after.send(RawClient::formPost(kLevelCheck));
    EXPECT_EQ(RawClient::status(after.receive()), 200) << "the other instance serves on";
}

TEST(SharedDatabase, DatabaseAwayAnswers503AndTheServiceRecovers) {
    NEED_POSTGRES(shared);
    ThrowawayPostgres own;  // this one is stopped and started again
    ASSERT_TRUE(own.ok()) << own.why();
    Service service({}, own.url());
    auto post = [&](const std::string& body) {
        RawClient c("127.0.0.1", service.port);
        c.send(RawClient::formPost(body));
        return c.receive(8000);
    };
    auto get = [&](const std::string& path) {
        RawClient c("127.0.0.1", service.port);
        c.send("GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        return RawClient::status(c.receive(8000));
    };
    EXPECT_EQ(RawClient::body(post(kTrack)), "OK");

    own.Stop();
    const std::string away = post(kTrack);
    EXPECT_EQ(RawClient::status(away), 503);
    EXPECT_EQ(RawClient::body(away), "ERROR" + D + "The database is unavailable. Try again in a few seconds.");
    EXPECT_NE(away.find("Retry-After: "), std::string::npos);
    EXPECT_EQ(get("/readyz"), 503);
    EXPECT_EQ(get("/healthz"), 200) << "the process itself is fine";
    EXPECT_EQ(RawClient::body(post(kLevelCheck)), "OK" + D + "0" + D + "1") << "the level check needs no database";

    ASSERT_TRUE(own.Start()) << own.why();
    std::string back;
    for (int i = 0; i < 50 && RawClient::body(back) != "OK"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        back = post(kTrack);
    }
    EXPECT_EQ(RawClient::body(back), "OK") << back;
    EXPECT_EQ(get("/readyz"), 200);
    EXPECT_EQ(service.store->Downloads("KK"), 2);
}

TEST(SharedDatabase, StartFailsClearlyWithoutTheDatabase) {
    struct Case {
        const char* what;
        std::string db;
        int exitCode;
        std::string says;
    } cases[] = {
        {"no server", "postgresql://stats:s3cr3tpw@/postgres?host=/nonexistent-vexmoor&connect_timeout=2", 3,
         "Cannot open the database: cannot reach the database"},
        {"unclosed IPv6 address", "postgresql://stats:s3cr3tpw@[::1/postgres", 2,
         "Bad --db: malformed database address"},
        {"unknown parameter", "postgresql://stats:s3cr3tpw@localhost/postgres?colour=blue", 2,
         "Bad --db: malformed database address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ServiceProcess service({"--port", "0", "--db", c.db});
        EXPECT_EQ(service.WaitForExit(), c.exitCode);
        const std::string log = service.Log();
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
        EXPECT_EQ(log.find("s3cr3tpw"), std::string::npos) << "the password is never shown: " << log;
    }
}

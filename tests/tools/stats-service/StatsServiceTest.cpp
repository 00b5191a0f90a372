// The reference stats service over real HTTP on 127.0.0.1: its replies to the
// three posts, what it stores (counts, runes, salted hashes) and logs, and the
// game's online components talking to it end to end.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <filesystem>
#include <mutex>
#include <thread>

#include "OnlineFixture.h"
#include "ServiceFixture.h"
#include "StatsServer.h"
#include "StatsStore.h"
#include "flow/UIOptionsIntro.h"
#include "online/MoreGamesPanel.h"
#include "online/RuneUnlockRequest.h"
#include "online/StatsWebService.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Widgets.h"
#include "platform/web/Web.h"
#include "presentation/AudioManagerArchive.h"

using namespace vex;

using vextest::D;
using vextest::kTestIterations;
using vextest::runeForm;
using vextest::Service;

// Posts forms to a real service and compares whole replies as "status|body", then looks at what
// the requests left in the store, the database file and the captured log. Two tests go without
// posts: one calls the form parser directly, the other binds a second server to a taken port. The
// last test lets the game's own components send the requests and checks how each reply shows up in
// the game.
TEST(StatsService, LevelReplyCarriesTheServiceSwitches) {
    struct Case {
        bool cen, ads;
        std::string want;
    } cases[] = {
        {false, true, "200|OK" + D + "0" + D + "1"},
        {true, false, "200|OK" + D + "1" + D + "0"},
    };
    // The switches are fixed when a service is built, so each case starts its own. They come back
    // in the order cen, ads: {false, true} gives 0 and then 1.
    for (const auto& c : cases) {
        stats::ServiceOptions options;
        options.cen = c.cen;
        options.ads = c.ads;
        Service service(options);
        EXPECT_EQ(service.post({{"func", "getLEVEL"}, {"user_phone_id", "d"}, {"os", "android"}}), c.want);
    }
}

TEST(StatsService, AnswersTheProbeAndRefusesUnknownRequests) {
    Service service;
    httplib::Client client("127.0.0.1", service.port);
    auto page = client.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_FALSE(page->body.empty());
    EXPECT_EQ(service.post({{"func", "dropTables"}}), "400|ERROR" + D + "unknown func");
    // A form without a "func" field gets the same answer as one with an unknown value.
    EXPECT_EQ(service.post({}), "400|ERROR" + D + "unknown func");
}

TEST(StatsService, CountsDownloadsPerGameCode) {
    Service service;
    auto track = [&](const std::string& game) {
        return service.post({{"func", "trackStats"}, {"user_phone_id", "d"}, {"game", game}, {"os", "android"}});
    };
    EXPECT_EQ(track("WM"), "200|OK");
    EXPECT_EQ(track("WM"), "200|OK");
    EXPECT_EQ(track("FR"), "200|OK");
    for (const char* bad : {"", "WM'; DROP TABLE downloads; --", "a b", "x/../y"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(track(bad).substr(0, 4), "400|");
    }
    EXPECT_EQ(service.store->Downloads("WM"), 2);
    EXPECT_EQ(service.store->Downloads("FR"), 1);
    EXPECT_EQ(service.store->Downloads("XX"), 0);
}

TEST(StatsService, RuneUnlockChecksTheAccountAndRecordsGrants) {
    // Many failures in a row from one address: the attempt limit is tested on its own.
    stats::ServiceOptions patient;
    patient.attempts.freeFailures = 1000;
    Service service(patient);
    std::string error;
    ASSERT_TRUE(service.store->AddAccount("kirel", "hunter2", kTestIterations, &error)) << error;
    struct Case {
        const char* what;
        WebForm form;
        std::string want;
    } cases[] = {
        {"granted", runeForm("RUNE_38", "kirel", "hunter2"), "200|OK" + D + "Rune unlocked: RUNE_38"},
        {"granted again", runeForm("RUNE_38", "kirel", "hunter2"), "200|OK" + D + "Rune already unlocked: RUNE_38"},
        {"free rune", runeForm("FREE", "kirel", "hunter2"), "200|OK" + D + "Rune unlocked: FREE"},
        {"wrong password", runeForm("RUNE_39", "kirel", "hunter3"),
         "200|WRONG_PASSWORD" + D + "Wrong user name or password"},
        {"empty password", runeForm("RUNE_39", "kirel", ""), "200|WRONG_PASSWORD" + D + "Wrong user name or password"},
        {"unknown account", runeForm("RUNE_39", "nobody", "hunter2"),
         "200|WRONG_PASSWORD" + D + "Wrong user name or password"},
        {"empty account", runeForm("RUNE_39", "", ""), "200|WRONG_PASSWORD" + D + "Wrong user name or password"},
        {"injection in the name", runeForm("RUNE_39", "kirel' OR '1'='1", "x"),
         "200|WRONG_PASSWORD" + D + "Wrong user name or password"},
        {"unknown rune", runeForm("RUNE_99", "kirel", "hunter2"), "200|ERROR" + D + "Unknown rune"},
    };
    for (const auto& c : cases) EXPECT_EQ(service.post(c.form), c.want) << c.what;
    EXPECT_EQ(service.store->Runes("kirel"), (std::vector<std::string>{"FREE", "RUNE_38"}));

    // A new password replaces the old one.
    ASSERT_TRUE(service.store->AddAccount("kirel", "correct horse", kTestIterations, &error));
    EXPECT_EQ(service.post(runeForm("RUNE_40", "kirel", "hunter2")).substr(0, 18), "200|WRONG_PASSWORD");
    EXPECT_EQ(service.post(runeForm("RUNE_40", "kirel", "correct horse")), "200|OK" + D + "Rune unlocked: RUNE_40");
}

TEST(StatsService, StoresSaltedHashesAndLogsNoSecrets) {
    Service service;
    std::string error;
    ASSERT_TRUE(service.store->AddAccount("kirel", "Sup3rSecretPw", kTestIterations, &error));
    ASSERT_TRUE(service.store->AddAccount("juna", "Sup3rSecretPw", kTestIterations, &error));
    service.post(runeForm("FREE", "kirel", "Sup3rSecretPw"));
    service.post(runeForm("FREE", "juna", "wrongwrong"));

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(service.dbPath.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT hex(salt), hex(hash), iterations FROM accounts ORDER BY username", -1, &st, nullptr);
    std::vector<std::string> salts, hashes;
    while (sqlite3_step(st) == SQLITE_ROW) {
        salts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        hashes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        EXPECT_EQ(sqlite3_column_int(st, 2), kTestIterations);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    ASSERT_EQ(salts.size(), 2u);
    EXPECT_EQ(salts[0].size(), 32u);
    EXPECT_NE(salts[0], salts[1]) << "each account has its own salt";
    EXPECT_NE(hashes[0], hashes[1]) << "the same password hashes differently per account";

    auto file = std::filesystem::path(service.dbPath);
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << "the database holds password hashes: owner only";
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(bytes.find("Sup3rSecretPw"), std::string::npos);

    auto lines = service.logLines();
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("Sup3rSecretPw"), std::string::npos) << line;
        EXPECT_EQ(line.find("wrongwrong"), std::string::npos) << line;
        EXPECT_EQ(line.find("kirel"), std::string::npos) << line;
        EXPECT_EQ(line.find("juna"), std::string::npos) << line;
    }
}

TEST(StatsService, FormDecodingKeepsOrderAndOddInput) {
    // Covers "+" and %20 as spaces, a multi-byte character, broken escapes kept as they are
    // (%G1%), a field without "=", an empty name and an empty value. The comparison also fixes the
    // order of the fields.
    auto form = stats::ParseForm("b=2&a=x+y%20z&dag=%E2%80%A0&bad=%G1%&flag&=v&e=");
    stats::Form want{{"b", "2"}, {"a", "x y z"}, {"dag", "\xE2\x80\xA0"}, {"bad", "%G1%"}, {"flag", ""},
                     {"", "v"},  {"e", ""}};
    EXPECT_EQ(form, want);
    EXPECT_TRUE(stats::ParseForm("").empty());
}

TEST(StatsService, SecondServiceOnTheSamePortFailsToBind) {
    Service first;
    auto store = stats::OpenStatsStore(":memory:", nullptr);
    ASSERT_TRUE(store);
    stats::ServiceOptions options;
    options.port = first.port;
    stats::StatsServer second(*store, options, nullptr);
    EXPECT_EQ(second.Bind(), -1);
}

/* THE GAME AGAINST THE SERVICE */

class GameAgainstService : public OnlineTest {};

TEST_F(GameAgainstService, LevelCheckDownloadCountAndRuneUnlock) {
    stats::ServiceOptions options;
    options.cen = true;
    options.ads = false;
    Service service(options);
    std::string error;
    ASSERT_TRUE(service.store->AddAccount("kirel", "hunter2", kTestIterations, &error));
    Settings::Set("URL_VEXMOOR", service.url());
    Settings::Set("URL_AI", service.url());

    GameObject* menu = engine->CreateGameObject("MenuCanvas");
    auto* check = menu->AddComponent<StatsWebService>();
    check->onProceed = ProbeBinding(menu, "proceed");
    check->getLEVEL();
    ASSERT_TRUE(runUntil([&] { return Calls::proceed == 1; }));
    EXPECT_TRUE(AllStaticMemberVariable::CEN);
    EXPECT_FALSE(AllStaticMemberVariable::ARE_ADS_AVAILABLE);

    menu->AddComponent<MoreGamesPanel>()->trackStats("WM");
    ASSERT_TRUE(runUntil([&] { return service.store->Downloads("WM") == 1; }));

    GameObject* audio = engine->CreateGameObject("AudioManager");
    audio->AddComponent<AudioSource>();
    audio->AddComponent<AudioManagerArchive>();
    GameObject* screen = engine->CreateGameObject("RuneScreen");
    auto* rune = screen->AddComponent<RuneUnlockRequest>();
    rune->onReplied = ProbeBinding(screen, "enableAll");
    rune->inputFieldUsername = engine->CreateGameObject("User")->AddComponent<InputField>();
    rune->inputFieldPassword = engine->CreateGameObject("Pass")->AddComponent<InputField>();
    rune->inputFieldUsername->text = "kirel";
    rune->inputFieldPassword->text = "hunter2";
    rune->trackStats("RUNE_38");
    ASSERT_TRUE(runUntil([&] { return Calls::enableAll == 1; }));
    EXPECT_EQ(alerts().current(), "Rune unlocked: RUNE_38");
    EXPECT_EQ(PlayedCount(*engine, "success"), 1);
    EXPECT_EQ(service.store->Runes("kirel"), std::vector<std::string>{"RUNE_38"});

    rune->inputFieldPassword->text = "guess";
    rune->trackStats("RUNE_39");
    ASSERT_TRUE(runUntil([&] { return Calls::enableAll == 2; }));
    EXPECT_EQ(alerts().current(), "Wrong user name or password");
    EXPECT_EQ(PlayedCount(*engine, "fail"), 1);
    // The engine's client keeps its connections open; close them before the service stops.
    engine.reset();
}

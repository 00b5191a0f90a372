// The store's behaviour, the same table run on both stores: a SQLite file
// and a database of a throwaway PostgreSQL server (ThrowawayPostgres.h).
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "ServiceFixture.h"
#include "StatsStore.h"
#include "ThrowawayPostgres.h"

using vextest::kTestIterations;
using vextest::ThrowawayPostgres;
using Check = stats::StatsStore::Check;
using Grant = stats::StatsStore::Grant;

namespace {

class StoreTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "sqlite") {
            where_ = (std::filesystem::temp_directory_path() /
                      ("vexmoor-store-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++) + ".db"))
                         .string();
            std::filesystem::remove(where_);
        } else {
            auto& pg = ThrowawayPostgres::Shared();
            if (!pg.ok()) {
                // CI installs the server (scripts/install-deps.sh); only a bare machine gets here.
                GTEST_SKIP() << "PostgreSQL store not tested: " << pg.why();
            }
            where_ = pg.NewDatabase();
        }
    }
    void TearDown() override {
        if (GetParam() == "sqlite") std::filesystem::remove(where_);
    }
    std::unique_ptr<stats::StatsStore> open() {
        std::string error;
        auto store = stats::OpenStatsStore(where_, &error);
        EXPECT_TRUE(store) << error;
        return store;
    }
    std::string where_;
    static inline int counter_ = 0;
};

}  // namespace

TEST_P(StoreTest, CountsChecksAndGrantsAlike) {
    auto store = open();
    ASSERT_TRUE(store);
    std::string reason;
    EXPECT_TRUE(store->Ready(&reason)) << reason;

    // Download counts.
    EXPECT_EQ(store->Downloads("WM"), 0);
    EXPECT_EQ(store->CountDownload("WM"), 1);
    EXPECT_EQ(store->CountDownload("WM"), 2);
    EXPECT_EQ(store->CountDownload("FR"), 1);
    EXPECT_EQ(store->Downloads("WM"), 2);

    // Accounts: the table of checks.
    std::string error;
    ASSERT_TRUE(store->AddAccount("kirel", "hunter2", kTestIterations, &error)) << error;
    ASSERT_TRUE(store->AddAccount("Jüna", "pässwörd", kTestIterations, &error)) << error;
    EXPECT_FALSE(store->AddAccount(std::string("nul\0name", 8), "x", kTestIterations, &error));
    EXPECT_FALSE(store->AddAccount("", "x", kTestIterations, &error));
    struct Case {
        std::string user, password;
        Check want;
    } cases[] = {
        {"kirel", "hunter2", Check::Match},
        {"kirel", "hunter3", Check::NoMatch},
        {"kirel", "", Check::NoMatch},
        {"Kirel", "hunter2", Check::NoMatch},
        {"Jüna", "pässwörd", Check::Match},
        {"nobody", "hunter2", Check::NoMatch},
        {std::string("kirel\0x", 7), "hunter2", Check::NoMatch},
        {"kirel\xff", "hunter2", Check::NoMatch},
        {"kirel' OR '1'='1", "x", Check::NoMatch},
    };
    for (const auto& c : cases) EXPECT_EQ(store->CheckAccount(c.user, c.password), c.want) << c.user;
    ASSERT_TRUE(store->AddAccount("kirel", "correct horse", kTestIterations, &error));
    EXPECT_EQ(store->CheckAccount("kirel", "hunter2"), Check::NoMatch) << "a new password replaces the old";
    EXPECT_EQ(store->CheckAccount("kirel", "correct horse"), Check::Match);

    // Grants.
    EXPECT_EQ(store->GrantRune("kirel", "RUNE_39", "dev1"), Grant::Granted);
    EXPECT_EQ(store->GrantRune("kirel", "RUNE_39", "dev2"), Grant::AlreadyGranted);
    EXPECT_EQ(store->GrantRune("kirel", "FREE", "dev1"), Grant::Granted);
    EXPECT_EQ(store->GrantRune("kirel", "RUNE_38", "dev1"), Grant::Granted);
    EXPECT_EQ(store->Runes("kirel"), (std::vector<std::string>{"FREE", "RUNE_38", "RUNE_39"}));
    EXPECT_TRUE(store->Runes("nobody").empty());

    // Reopened (the schema is there, at its version): the data stays.
    store.reset();
    store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Downloads("WM"), 2);
    EXPECT_EQ(store->CheckAccount("kirel", "correct horse"), Check::Match);
}

TEST_P(StoreTest, ParallelCountsAreEachCountedOnce) {
    // Two stores on one database (two instances), four threads each.
    auto a = open(), b = open();
    ASSERT_TRUE(a && b);
    std::atomic<int> failed = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i)
                if ((t % 2 ? *a : *b).CountDownload("WM") < 0) ++failed;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(a->Downloads("WM"), 400);
    EXPECT_EQ(b->Downloads("WM"), 400);
}

TEST_P(StoreTest, RefusesASchemaNewerThanItKnows) {
    ASSERT_TRUE(open());
    const std::string bump = "UPDATE schema_version SET version = " + std::to_string(stats::kSchemaVersion + 1);
    if (GetParam() == "sqlite") {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(where_.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, bump.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    } else {
        PGconn* c = PQconnectdb(where_.c_str());
        PQclear(PQexec(c, bump.c_str()));
        PQfinish(c);
    }
    std::string error;
    EXPECT_FALSE(stats::OpenStatsStore(where_, &error));
    EXPECT_NE(error.find("newer than this service knows"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(BothStores, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& store) { return store.param; });

// A SQLite file from before the schema_version table opens and is migrated.
TEST(SqliteStore, MigratesAFileWithoutAVersionTable) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("vexmoor-old-" + std::to_string(::getpid()) + ".db")).string();
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE downloads (game TEXT PRIMARY KEY, count INTEGER NOT NULL);"
                           "INSERT INTO downloads VALUES ('WM', 7);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::string error;
    auto store = stats::OpenStatsStore(path, &error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->CountDownload("WM"), 8);
    EXPECT_EQ(store->GrantRune("kirel", "FREE", "d"), Grant::Granted);
    std::filesystem::remove(path);
}

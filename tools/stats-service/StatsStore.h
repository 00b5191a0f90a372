// The service's SQLite database: accounts (salted PBKDF2 hashes), download
// counts per game code, and granted runes. Every statement is prepared with
// bound parameters. Safe to use from the server's worker threads.
#pragma once

#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace stats {

class StatsStore {
public:
    StatsStore() = default;
    ~StatsStore();
    StatsStore(const StatsStore&) = delete;
    StatsStore& operator=(const StatsStore&) = delete;

    // Opens or creates the database file (":memory:" for a private one).
    bool Open(const std::string& path, std::string* error);

    // Adds the account or replaces its password.
    bool AddAccount(const std::string& user, const std::string& password, int iterations, std::string* error);
    bool CheckAccount(const std::string& user, const std::string& password);

    // Counts one download of `game`; the new total, or -1 on a database error.
    long long CountDownload(const std::string& game);
    long long Downloads(const std::string& game);

    enum class Grant { Granted, AlreadyGranted, Failed };
    Grant GrantRune(const std::string& user, const std::string& runeType, const std::string& deviceId);
    std::vector<std::string> Runes(const std::string& user);

private:
    bool exec(const char* sql, std::string* error);
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace stats

// The SQLite store of the stats service: one file, one instance.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "StatsStore.h"

namespace stats {

namespace {

// A prepared statement that finalises itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return ok_; }
    Statement& bind(int index, const std::string& text) {
        if (ok_)
            ok_ = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
                  SQLITE_OK;
        return *this;
    }
    Statement& bindBlob(int index, const std::string& bytes) {
        if (ok_)
            ok_ = sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) ==
                  SQLITE_OK;
        return *this;
    }
    Statement& bind(int index, long long value) {
        if (ok_) ok_ = sqlite3_bind_int64(stmt_, index, value) == SQLITE_OK;
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return ok_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
    std::string text(int column) {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    long long integer(int column) { return sqlite3_column_int64(stmt_, column); }

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = false;
};

// Schema migrations, one per version; each runs inside the migrating transaction.
const char* const kMigrations[] = {
    // 1: accounts, download counts, granted runes.
    "CREATE TABLE IF NOT EXISTS accounts (username TEXT PRIMARY KEY, salt BLOB NOT NULL,"
    " hash BLOB NOT NULL, iterations INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS downloads (game TEXT PRIMARY KEY, count INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS runes (username TEXT NOT NULL, rune_type TEXT NOT NULL,"
    " device_id TEXT NOT NULL, granted_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,"
    " PRIMARY KEY (username, rune_type));",
};
static_assert(sizeof kMigrations / sizeof kMigrations[0] == kSchemaVersion);

class SqliteStatsStore : public StatsStore {
public:
    ~SqliteStatsStore() override {
        if (db_ != nullptr) sqlite3_close(db_);
    }

    bool open(const std::string& path, std::string* error) {
        path_ = path;
        if (path != ":memory:") {
            std::error_code ec;
            auto parent = std::filesystem::path(path).parent_path();
            if (!parent.empty()) std::filesystem::create_directories(parent, ec);
            // The file holds password hashes: only its owner may read it. SQLite
            // gives its journal the same mode.
            int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0 || ::fchmod(fd, 0600) != 0) {
                if (error) *error = "cannot create " + path + " with mode 0600: " + std::strerror(errno);
                if (fd >= 0) ::close(fd);
                return false;
            }
            ::close(fd);
        }
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                            nullptr) != SQLITE_OK) {
            if (error) *error = db_ ? sqlite3_errmsg(db_) : "cannot open the database";
            if (db_) sqlite3_close(db_);
            db_ = nullptr;
            return false;
        }
        // A writer waits for another's commit (each one synced to disk) up to the
        // request deadline rather than failing the count on a busy disk.
        sqlite3_busy_timeout(db_, 5000);
        return migrate(error);
    }

    std::string Describe() const override { return "SQLite file " + path_; }

    bool Ready(std::string* reason) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT count(*) FROM schema_version");
        if (s.step() == SQLITE_ROW) return true;
        if (reason) *reason = sqlite3_errmsg(db_);
        return false;
    }

    long long CountDownload(const std::string& game) override {
        std::lock_guard lock(mutex_);
        Statement s(db_,
                    "INSERT INTO downloads (game, count) VALUES (?1, 1)"
                    " ON CONFLICT(game) DO UPDATE SET count = count + 1 RETURNING count");
        s.bind(1, game);
        return s.step() == SQLITE_ROW ? s.integer(0) : -1;
    }

    long long Downloads(const std::string& game) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT count FROM downloads WHERE game = ?1");
        s.bind(1, game);
        int rc = s.step();
        return rc == SQLITE_ROW ? s.integer(0) : rc == SQLITE_DONE ? 0 : -1;
    }

    Grant GrantRune(const std::string& user, const std::string& runeType, const std::string& deviceId) override {
        std::lock_guard lock(mutex_);
        Statement s(db_,
                    "INSERT INTO runes (username, rune_type, device_id) VALUES (?1, ?2, ?3)"
                    " ON CONFLICT(username, rune_type) DO NOTHING");
        s.bind(1, user).bind(2, runeType).bind(3, deviceId);
        if (s.step() != SQLITE_DONE) return Grant::Failed;
        return sqlite3_changes(db_) == 1 ? Grant::Granted : Grant::AlreadyGranted;
    }

    std::vector<std::string> Runes(const std::string& user) override {
        std::vector<std::string> out;
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT rune_type FROM runes WHERE username = ?1 ORDER BY rune_type");
        s.bind(1, user);
        while (s.step() == SQLITE_ROW) out.push_back(s.text(0));
        return out;
    }

protected:
    bool storeAccount(const std::string& user, const PasswordHash& hashed, std::string* error) override {
        std::lock_guard lock(mutex_);
        Statement s(db_,
                    "INSERT INTO accounts (username, salt, hash, iterations) VALUES (?1, ?2, ?3, ?4)"
                    " ON CONFLICT(username) DO UPDATE SET salt = ?2, hash = ?3, iterations = ?4");
        s.bind(1, user)
            .bindBlob(2, hashed.salt)
            .bindBlob(3, hashed.hash)
            .bind(4, static_cast<long long>(hashed.iterations));
        if (s.step() != SQLITE_DONE) {
            if (error) *error = sqlite3_errmsg(db_);
            return false;
        }
        return true;
    }

    Lookup loadAccount(const std::string& user, PasswordHash& out) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT salt, hash, iterations FROM accounts WHERE username = ?1");
        s.bind(1, user);
        int rc = s.step();
        if (rc == SQLITE_DONE) return Lookup::Missing;
        if (rc != SQLITE_ROW) return Lookup::Failed;
        out.salt = s.text(0);
        out.hash = s.text(1);
        out.iterations = static_cast<int>(s.integer(2));
        return Lookup::Found;
    }

private:
    bool exec(const char* sql, std::string* error) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
        if (error) *error = message ? message : "database error";
        sqlite3_free(message);
        return false;
    }

    // Brings the schema to kSchemaVersion in one transaction. A file from
    // before the version table has the version 1 tables already.
    bool migrate(std::string* error) {
        std::lock_guard lock(mutex_);
        if (!exec("BEGIN IMMEDIATE", error)) return false;
        bool ok = exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", error);
        int version = 0;
        if (ok) {
            Statement s(db_, "SELECT coalesce(max(version), 0) FROM schema_version");
            ok = s.step() == SQLITE_ROW;
            version = ok ? static_cast<int>(s.integer(0)) : 0;
        }
        if (ok && version > kSchemaVersion) {
            if (error)
                *error = "the database has schema version " + std::to_string(version) +
                         ", newer than this service knows (" + std::to_string(kSchemaVersion) + ")";
            ok = false;
        }
        for (int v = version; ok && v < kSchemaVersion; ++v) ok = exec(kMigrations[v], error);
        if (ok && version < kSchemaVersion) {
            ok = exec("DELETE FROM schema_version", error);
            Statement s(db_, "INSERT INTO schema_version (version) VALUES (?1)");
            s.bind(1, static_cast<long long>(kSchemaVersion));
            ok = ok && s.step() == SQLITE_DONE;
        }
        if (!ok) {
            exec("ROLLBACK", nullptr);
            return false;
        }
        return exec("COMMIT", error);
    }

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::string path_;
};

}  // namespace

std::unique_ptr<StatsStore> OpenSqliteStore(const std::string& path, std::string* error) {
    auto store = std::make_unique<SqliteStatsStore>();
    if (!store->open(path, error)) return nullptr;
    return store;
}

}  // namespace stats

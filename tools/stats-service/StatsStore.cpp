// SQLite storage of the stats service.
#include "StatsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "PasswordHash.h"

namespace stats {

namespace {

// A prepared statement that finalises itself.
class Statement {
public:
    // A failed prepare leaves stmt_ null and ok_ false, so binds are skipped and step() returns
    // SQLITE_ERROR; finalising a null statement does nothing.
    Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return ok_; }
    // The first failure sticks in ok_, so callers test only step(). SQLITE_TRANSIENT makes SQLite
    // copy the bytes, so the argument need not outlive the call.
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
    // Serves text and blob columns alike: the length comes from sqlite3_column_bytes, so zero
    // bytes inside a salt or hash survive. NULL and zero-length values come back as an empty
    // string.
    std::string text(int column) {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }
    long long integer(int column) { return sqlite3_column_int64(stmt_, column); }

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = false;
};

}  // namespace

StatsStore::~StatsStore() {
    if (db_ != nullptr) sqlite3_close(db_);
}

// Takes no lock: Open calls it with mutex_ already held, and std::mutex is not recursive. SQLite
// allocates the message, so sqlite3_free must release it.
bool StatsStore::exec(const char* sql, std::string* error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    if (error) *error = message ? message : "database error";
    sqlite3_free(message);
    return false;
}

bool StatsStore::Open(const std::string& path, std::string* error) {
    std::lock_guard lock(mutex_);
    if (path != ":memory:") {
        std::error_code ec;
        auto parent = std::filesystem::path(path).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        // The file holds password hashes: only its owner may read it. SQLite
        // gives its journal the same mode.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        // The mode passed to open applies only to a file it creates; fchmod also tightens an
        // existing one, say from 0644 to 0600.
        if (fd < 0 || ::fchmod(fd, 0600) != 0) {
            if (error) *error = "cannot create " + path + " with mode 0600: " + std::strerror(errno);
            if (fd >= 0) ::close(fd);
            return false;
        }
        ::close(fd);
    }
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, so the message is copied
        // from it before it is closed. The null db_ then tells the destructor and the other
        // methods that nothing is open.
        if (error) *error = db_ ? sqlite3_errmsg(db_) : "cannot open the database";
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // Waits up to 2 seconds for a lock held by another connection, such as add-account run beside
    // the service.
    sqlite3_busy_timeout(db_, 2000);
    // The primary keys also carry the upserts below: SQLite rejects an ON CONFLICT clause whose
    // columns have no matching unique constraint.
    return exec(
        "CREATE TABLE IF NOT EXISTS accounts (username TEXT PRIMARY KEY, salt BLOB NOT NULL,"
        " hash BLOB NOT NULL, iterations INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS downloads (game TEXT PRIMARY KEY, count INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS runes (username TEXT NOT NULL, rune_type TEXT NOT NULL,"
        " device_id TEXT NOT NULL, granted_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,"
        " PRIMARY KEY (username, rune_type));",
        error);
}

bool StatsStore::AddAccount(const std::string& user, const std::string& password, int iterations, std::string* error) {
    PasswordHash hashed;
    if (!HashPassword(password, iterations, hashed)) {
        if (error) *error = "the password could not be hashed";
        return false;
    }
    // Taken only after hashing, so the slow key derivation does not hold up other threads'
    // queries.
    std::lock_guard lock(mutex_);
    if (db_ == nullptr) {
        if (error) *error = "database not open";
        return false;
    }
    Statement s(db_,
                "INSERT INTO accounts (username, salt, hash, iterations) VALUES (?1, ?2, ?3, ?4)"
                " ON CONFLICT(username) DO UPDATE SET salt = ?2, hash = ?3, iterations = ?4");
    s.bind(1, user).bindBlob(2, hashed.salt).bindBlob(3, hashed.hash).bind(4, static_cast<long long>(iterations));
    if (s.step() != SQLITE_DONE) {
        if (error) *error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

// Copies the stored hash out under the lock and verifies after releasing it, so checks on several
// threads can hash in parallel. The iteration count is read per account, so changing the default
// leaves stored hashes verifiable.
bool StatsStore::CheckAccount(const std::string& user, const std::string& password) {
    PasswordHash stored;
    {
        std::lock_guard lock(mutex_);
        if (db_ == nullptr) return false;
        Statement s(db_, "SELECT salt, hash, iterations FROM accounts WHERE username = ?1");
        s.bind(1, user);
        if (s.step() == SQLITE_ROW) {
            stored.salt = s.text(0);
            stored.hash = s.text(1);
            stored.iterations = static_cast<int>(s.integer(2));
        }
    }
    if (stored.iterations < 1) {
        // Unknown account: spend the same work so timing does not tell names apart.
        PasswordHash dummy;
        HashPassword(password, kDefaultIterations, dummy);
        return false;
    }
    return VerifyPassword(password, stored);
}

// A first download inserts 1. With 4 stored, the insert conflicts, the update writes 5 and
// RETURNING delivers 5 as a row, hence the test for SQLITE_ROW instead of SQLITE_DONE.
long long StatsStore::CountDownload(const std::string& game) {
    std::lock_guard lock(mutex_);
    if (db_ == nullptr) return -1;
    Statement s(db_,
                "INSERT INTO downloads (game, count) VALUES (?1, 1)"
                " ON CONFLICT(game) DO UPDATE SET count = count + 1 RETURNING count");
    s.bind(1, game);
    return s.step() == SQLITE_ROW ? s.integer(0) : -1;
}

long long StatsStore::Downloads(const std::string& game) {
    std::lock_guard lock(mutex_);
    if (db_ == nullptr) return -1;
    Statement s(db_, "SELECT count FROM downloads WHERE game = ?1");
    s.bind(1, game);
    return s.step() == SQLITE_ROW ? s.integer(0) : 0;
}

// Grants each rune type once per user, whatever the device: a repeat from another device keeps the
// first row and its device_id.
StatsStore::Grant StatsStore::GrantRune(const std::string& user, const std::string& runeType,
                                        const std::string& deviceId) {
    std::lock_guard lock(mutex_);
    if (db_ == nullptr) return Grant::Failed;
    Statement s(db_,
                "INSERT INTO runes (username, rune_type, device_id) VALUES (?1, ?2, ?3)"
                " ON CONFLICT(username, rune_type) DO NOTHING");
    s.bind(1, user).bind(2, runeType).bind(3, deviceId);
    if (s.step() != SQLITE_DONE) return Grant::Failed;
    // DO NOTHING also ends in SQLITE_DONE, so the change count decides: 1 for a new row, 0 for an
    // existing one. It belongs to the connection, so read it before mutex_ is released.
    return sqlite3_changes(db_) == 1 ? Grant::Granted : Grant::AlreadyGranted;
}

// Returns an empty list both for a user without runes and when no database is open.
std::vector<std::string> StatsStore::Runes(const std::string& user) {
    std::vector<std::string> out;
    std::lock_guard lock(mutex_);
    if (db_ == nullptr) return out;
    Statement s(db_, "SELECT rune_type FROM runes WHERE username = ?1 ORDER BY rune_type");
    s.bind(1, user);
    while (s.step() == SQLITE_ROW) out.push_back(s.text(0));
    return out;
}

}  // namespace stats

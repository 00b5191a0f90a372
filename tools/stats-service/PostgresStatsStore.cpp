// The PostgreSQL store of the stats service: several instances share one
// database. Each call is one statement in its own transaction (an upsert for
// the counters and grants), so what an instance acknowledged is committed.
// Connections are pooled; a broken one is dropped and a new one made on the
// next call, and while the server cannot be reached, calls fail at once for
// `retryAfterMs` instead of each waiting out a connect time-out.
#include <libpq-fe.h>
#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <vector>

#include "StatsStore.h"

namespace stats {

namespace {

using Clock = std::chrono::steady_clock;

// Schema migrations, one per version, run in one transaction under an
// advisory lock so instances starting together migrate once.
const char* const kMigrations[] = {
    // 1: accounts, download counts, granted runes.
    "CREATE TABLE IF NOT EXISTS accounts (username text PRIMARY KEY, salt bytea NOT NULL,"
    " hash bytea NOT NULL, iterations integer NOT NULL);"
    "CREATE TABLE IF NOT EXISTS downloads (game text PRIMARY KEY, count bigint NOT NULL);"
    "CREATE TABLE IF NOT EXISTS runes (username text NOT NULL, rune_type text NOT NULL,"
    " device_id text NOT NULL, granted_at timestamptz NOT NULL DEFAULT now(),"
    " PRIMARY KEY (username, rune_type));",
};
// Ties the list to kSchemaVersion: migrate() indexes kMigrations by version, so a new entry and a
// raised version must come together or the build stops.
static_assert(sizeof kMigrations / sizeof kMigrations[0] == kSchemaVersion);
// The xact form of the lock belongs to the transaction, so COMMIT or ROLLBACK gives it back
// without an unlock call. The number must be the same in every instance, or they would not exclude
// each other.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7308057715384315904)";

// Returns -1 for a character that is no hex digit, which percentDecoded() uses to tell a real
// escape from a lone '%'.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string toHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Unsigned on purpose: a plain char may be negative from 0x80 up, and the shifted value would
    // then index before the table. Byte 0xAF gives "af".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Expects the output of the server's encode(..., 'hex'), so the digits are not checked here; a
// last unpaired digit is ignored.
std::string fromHex(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(hexValue(hex[i]) * 16 + hexValue(hex[i + 1]));
    return out;
}

// "p%40ss" becomes "p@ss" (4 * 16 + 0 = 64, '@'). A '%' without two hex digits after it stays as
// it is.
std::string percentDecoded(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The password texts an address carries (user:password@ and ?password=).
std::vector<std::string> passwordsIn(const std::string& url) {
    std::vector<std::string> found;
    std::size_t scheme = url.find("://");
    if (scheme != std::string::npos) {
        std::size_t start = scheme + 3;
        std::size_t end = url.find_first_of("/?", start);
        std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The last '@' ends the user part, so a password that itself holds an '@' is taken whole.
        // In "u:p%40ss@h" the colon is at 1 and the '@' at 8, which leaves the 6 characters
        // "p%40ss".
        std::size_t at = authority.rfind('@');
        if (at != std::string::npos) {
            std::size_t colon = authority.find(':');
            if (colon != std::string::npos && colon < at) found.push_back(authority.substr(colon + 1, at - colon - 1));
        }
    }
    // Matches the text anywhere in the address, so a longer key ending in "password=" is covered
    // too. The 9 is the length of "password=", and the value runs to the next '&' or the end.
    for (std::size_t p = url.find("password="); p != std::string::npos; p = url.find("password=", p + 1)) {
        std::size_t end = url.find('&', p);
        found.push_back(url.substr(p + 9, end == std::string::npos ? std::string::npos : end - p - 9));
    }
    std::vector<std::string> all;
    for (const auto& f : found) {
        // An empty secret must not reach redact(): it would match at every position, and the
        // replacing would never end.
        if (f.empty()) continue;
        all.push_back(f);
        // An error message may quote the password as written in the address or in its decoded
        // form, so both are looked for.
        std::string decoded = percentDecoded(f);
        if (decoded != f && !decoded.empty()) all.push_back(decoded);
    }
    return all;
}

// `text` with every password of `url` replaced by "***".
std::string redact(std::string text, const std::string& url) {
    for (const auto& secret : passwordsIn(url))
        for (std::size_t p = text.find(secret); p != std::string::npos; p = text.find(secret, p + 3))
            text.replace(p, secret.size(), "***");
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    // Messages from libpq can span several lines; this makes them fit on one.
    for (char& c : text)
        if (c == '\n' || c == '\t') c = ' ';
    return text;
}

// Owns one PGresult and clears it once, hence no copying. A null result is allowed: libpq reports
// it as a fatal error, so ok() is false. Check ok() and rows() before reading a cell.
class Result {
public:
    explicit Result(PGresult* r) : r_(r) {}
    ~Result() { PQclear(r_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    bool ok() const {
        auto s = PQresultStatus(r_);
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    }
    int rows() const { return PQntuples(r_); }
    std::string text(int row, int col) const { return PQgetvalue(r_, row, col); }
    // std::stoll throws on an empty text, which is how libpq hands out an SQL NULL. The queries
    // read through here select NOT NULL columns or use coalesce.
    long long integer(int row, int col) const { return std::stoll(PQgetvalue(r_, row, col)); }
    std::string affected() const { return PQcmdTuples(r_); }

private:
    PGresult* r_;
};

// Each public call goes through run(), which borrows a connection with acquire() and hands it back
// with release(). mutex_ guards idle_, open_, downUntil_ and lastError_; it is not held while a
// statement runs, so calls on different connections proceed side by side.
class PostgresStatsStore : public StatsStore {
public:
    PostgresStatsStore(std::string url, StoreOptions options) : url_(std::move(url)), options_(options) {
        described_ = redact(url_, url_);
    }
    // Closes only the idle connections, so no call may still be using the store when it is
    // destroyed.
    ~PostgresStatsStore() override {
        for (PGconn* c : idle_) PQfinish(c);
    }

    // Parses the address before connecting, so a typing mistake is reported as such and not as an
    // unreachable server. The connection that ran the migration then stays in the pool for the
    // first call.
    bool open(std::string* error) {
        char* message = nullptr;
        PQconninfoOption* parsed = PQconninfoParse(url_.c_str(), &message);
        if (!parsed) {
            if (error)
                *error =
                    "malformed database address: " + (message ? redact(message, url_) : std::string("cannot parse it"));
            // The parser allocates its message and leaves it to the caller to free, after redact()
            // has copied it.
            PQfreemem(message);
            return false;
        }
        PQconninfoFree(parsed);
        std::string why;
        PGconn* c = acquire(&why);
        if (!c) {
            if (error) *error = "cannot reach the database " + described_ + ": " + why;
            return false;
        }
        bool ok = migrate(c, error);
        release(c);
        return ok;
    }

    std::string Describe() const override { return "PostgreSQL " + described_; }

    bool Ready(std::string* reason) override {
        std::string why;
        auto r = run("SELECT max(version) FROM schema_version", {}, &why);
        if (r && r->ok() && r->rows() == 1) return true;
        if (reason) *reason = why.empty() ? "the schema is missing" : why;
        return false;
    }

    // Returns the count after this download, or -1 on failure or an unstorable name. The first
    // download inserts 1; a row at 41 becomes 42. The server does the adding under its row lock,
    // so downloads counted at once by several instances are not lost.
    long long CountDownload(const std::string& game) override {
        if (!IsStorableText(game)) return -1;
        auto r =
            run("INSERT INTO downloads AS d (game, count) VALUES ($1, 1)"
                " ON CONFLICT (game) DO UPDATE SET count = d.count + 1 RETURNING count",
                {&game});
        return r && r->ok() && r->rows() == 1 ? r->integer(0, 0) : -1;
    }

    long long Downloads(const std::string& game) override {
        if (!IsStorableText(game)) return 0;
        auto r = run("SELECT count FROM downloads WHERE game = $1", {&game});
        if (!r || !r->ok()) return -1;
        // No row means the game was never counted, which is 0 and not an error; -1 is kept for a
        // failed query.
        return r->rows() == 1 ? r->integer(0, 0) : 0;
    }

    // The key is user and rune type without the device, so a second grant from another device
    // changes nothing and the first device_id stays.
    Grant GrantRune(const std::string& user, const std::string& runeType, const std::string& deviceId) override {
        if (!IsStorableText(user) || !IsStorableText(runeType) || !IsStorableText(deviceId)) return Grant::Failed;
        auto r =
            run("INSERT INTO runes (username, rune_type, device_id) VALUES ($1, $2, $3)"
                " ON CONFLICT (username, rune_type) DO NOTHING",
                {&user, &runeType, &deviceId});
        if (!r || !r->ok()) return Grant::Failed;
        // The server reports "1" for an inserted row and "0" when the conflict clause skipped it,
        // which tells a new grant from a repeated one within a single statement.
        return r->affected() == "1" ? Grant::Granted : Grant::AlreadyGranted;
    }

    std::vector<std::string> Runes(const std::string& user) override {
        std::vector<std::string> out;
        if (!IsStorableText(user)) return out;
        // Byte order, as SQLite sorts.
        auto r = run("SELECT rune_type FROM runes WHERE username = $1 ORDER BY rune_type COLLATE \"C\"", {&user});
        // A failed query leaves the list empty, just as for a user without runes.
        if (r && r->ok())
            for (int i = 0; i < r->rows(); ++i) out.push_back(r->text(i, 0));
        return out;
    }

protected:
    bool storeAccount(const std::string& user, const PasswordHash& hashed, std::string* error) override {
        // Parameters travel as C strings, which end at the first zero byte, so raw salt and hash
        // bytes go as hex and decode() restores them. These locals must outlive run(), which only
        // gets pointers to them.
        const std::string salt = toHex(hashed.salt), hash = toHex(hashed.hash),
                          iterations = std::to_string(hashed.iterations);
        auto r =
            run("INSERT INTO accounts (username, salt, hash, iterations)"
                " VALUES ($1, decode($2, 'hex'), decode($3, 'hex'), $4::integer)"
                " ON CONFLICT (username) DO UPDATE SET salt = EXCLUDED.salt, hash = EXCLUDED.hash,"
                " iterations = EXCLUDED.iterations",
                {&user, &salt, &hash, &iterations}, error);
        return r && r->ok();
    }

    Lookup loadAccount(const std::string& user, PasswordHash& out) override {
        auto r = run("SELECT encode(salt, 'hex'), encode(hash, 'hex'), iterations FROM accounts WHERE username = $1",
                     {&user});
        // A failed query is kept apart from an unknown user, so a database outage does not look
        // like a missing account.
        if (!r || !r->ok()) return Lookup::Failed;
        if (r->rows() == 0) return Lookup::Missing;
        out.salt = fromHex(r->text(0, 0));
        out.hash = fromHex(r->text(0, 1));
        out.iterations = static_cast<int>(r->integer(0, 2));
        return Lookup::Found;
    }

private:
    // One statement with text parameters on a pooled connection; null when no
    // connection could be had. `error` gets the reason of a failure.
    std::unique_ptr<Result> run(const char* sql, std::initializer_list<const std::string*> params,
                                std::string* error = nullptr) {
        std::string why;
        PGconn* c = acquire(&why);
        if (!c) {
            if (error) *error = why;
            return nullptr;
        }
        // Holds only pointers into the caller's strings, which stay valid because the statement
        // completes before run() returns.
        std::vector<const char*> values;
        for (const std::string* p : params) values.push_back(p->c_str());
        auto r = std::make_unique<Result>(
            PQexecParams(c, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
        // The message must be read before release(): after that the connection may be closed or in
        // use by another thread. The Result itself does not depend on the connection and can
        // outlive it.
        if (!r->ok() && error) *error = redact(PQerrorMessage(c), url_);
        release(c);
        return r;
    }

    // Uses PQexec because it accepts several statements separated by semicolons, as the migration
    // texts need; PQexecParams takes just one.
    bool exec(PGconn* c, const char* sql, std::string* error) {
        Result r(PQexec(c, sql));
        if (r.ok()) return true;
        if (error) *error = redact(PQerrorMessage(c), url_);
        return false;
    }

    // Everything between BEGIN and COMMIT takes effect together or not at all, so a failed
    // migration leaves the old schema and version in place.
    bool migrate(PGconn* c, std::string* error) {
        if (!exec(c, "BEGIN", error)) return false;
        // The lock comes first, so the version is read only after another instance's migration has
        // ended; otherwise two of them could both see 0 and migrate.
        bool ok = exec(c, kMigrationLock, error) &&
                  exec(c, "CREATE TABLE IF NOT EXISTS schema_version (version integer NOT NULL)", error);
        int version = 0;
        if (ok) {
            Result r(PQexec(c, "SELECT coalesce(max(version), 0) FROM schema_version"));
            ok = r.ok() && r.rows() == 1;
            if (ok)
                version = static_cast<int>(r.integer(0, 0));
            else if (error)
                *error = redact(PQerrorMessage(c), url_);
        }
        // Refuses a database migrated by a newer service instead of working on tables it does not
        // know.
        if (ok && version > kSchemaVersion) {
            if (error)
                *error = "the database has schema version " + std::to_string(version) +
                         ", newer than this service knows (" + std::to_string(kSchemaVersion) + ")";
            ok = false;
        }
        // Entry v leads from version v to v + 1, so a new database (version 0) starts at
        // kMigrations[0] and an up-to-date one runs nothing.
        for (int v = version; ok && v < kSchemaVersion; ++v) ok = exec(c, kMigrations[v], error);
        if (ok && version < kSchemaVersion) {
            const std::string sql = "DELETE FROM schema_version; INSERT INTO schema_version (version) VALUES (" +
                                    std::to_string(kSchemaVersion) + ")";
            ok = exec(c, sql.c_str(), error);
        }
        if (!ok) {
            // No error target here, so the message of the step that failed is kept. The rollback
            // also takes the connection out of its transaction, without which release() would
            // close it.
            exec(c, "ROLLBACK", nullptr);
            return false;
        }
        return exec(c, "COMMIT", error);
    }

    // A connection that still looks alive: a closed one has its end of stream
    // (or the server's goodbye) waiting to be read.
    static bool healthy(PGconn* c) {
        if (PQstatus(c) != CONNECTION_OK) return false;
        // A time-out of 0 only looks and does not wait, which matters because acquire() calls this
        // with the mutex held.
        pollfd p{PQsocket(c), POLLIN, 0};
        if (::poll(&p, 1, 0) > 0) {
            if (!PQconsumeInput(c)) return false;
            while (PGnotify* n = PQnotifies(c)) PQfreemem(n);
        }
        return PQstatus(c) == CONNECTION_OK;
    }

    // Returns a connection the caller must hand to release(), or null with the reason in `why`. It
    // tries an idle connection, then a new one if the limit allows, then waits for a returned one.
    PGconn* acquire(std::string* why) {
        std::unique_lock lock(mutex_);
        // Fixed once, outside the loop, so repeated wake-ups do not extend the wait. With
        // connectTimeoutS at 3, a caller waits at most 4 seconds for a busy pool.
        const auto giveUp = Clock::now() + std::chrono::seconds(options_.connectTimeoutS + 1);
        for (;;) {
            while (!idle_.empty()) {
                PGconn* c = idle_.back();
                idle_.pop_back();
                if (healthy(c)) return c;
                PQfinish(c);
                --open_;
            }
            if (open_ < std::max(1, options_.connections)) {
                // Checked only when a new connection would be needed; idle connections that still
                // look alive are used even during this pause.
                if (Clock::now() < downUntil_) {
                    if (why) *why = lastError_;
                    return nullptr;
                }
                // The slot is taken before the mutex is let go, so threads connecting at the same
                // time cannot exceed the limit together.
                ++open_;
                // Connecting can take seconds; holding the mutex meanwhile would block every other
                // acquire() and release().
                lock.unlock();
                PGconn* c = connect();
                std::string failure;
                if (PQstatus(c) != CONNECTION_OK) failure = redact(PQerrorMessage(c), url_);
                lock.lock();
                if (failure.empty()) {
                    downUntil_ = {};
                    return c;
                }
                PQfinish(c);
                --open_;
                lastError_ = failure.empty() ? "cannot connect" : failure;
                // With retryAfterMs at 2000, calls that need a new connection in the next two
                // seconds get lastError_ at once; the first one after that tries again.
                downUntil_ = Clock::now() + std::chrono::milliseconds(options_.retryAfterMs);
                if (why) *why = lastError_;
                return nullptr;
            }
            // Waiting lets go of the mutex. After a wake-up the loop starts over, because another
            // thread may already have taken the connection or slot.
            if (released_.wait_until(lock, giveUp) == std::cv_status::timeout) {
                if (why) *why = "every database connection is busy";
                return nullptr;
            }
        }
    }

    void release(PGconn* c) {
        {
            std::lock_guard lock(mutex_);
            // Only a connection outside any transaction goes back to the pool; otherwise the next
            // call's statement would run inside a leftover transaction and might never be
            // committed.
            if (PQstatus(c) == CONNECTION_OK && PQtransactionStatus(c) == PQTRANS_IDLE) {
                idle_.push_back(c);
            } else {
                PQfinish(c);
                --open_;
            }
        }
        // One waiter is enough, since one connection or one free slot was gained. It is woken
        // after the mutex is released, so it does not run straight into it.
        released_.notify_one();
    }

    // A failed attempt still yields an object holding the error text, so the caller checks
    // PQstatus() and must call PQfinish() in either case.
    PGconn* connect() const {
        // The address's own settings (it comes last) win over these defaults.
        const std::string timeout = std::to_string(options_.connectTimeoutS);
        const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
        const char* values[] = {timeout.c_str(), "vexmoor-stats-service", url_.c_str(), nullptr};
        // The final 1 makes libpq expand the dbname value as a whole connection address instead of
        // taking it for a database name.
        PGconn* c = PQconnectdbParams(keys, values, 1);
        // Notices ("already exists, skipping") are not the service's log.
        PQsetNoticeProcessor(
            c, [](void*, const char*) {}, nullptr);
        return c;
    }

    std::string url_;
    std::string described_;
    StoreOptions options_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::vector<PGconn*> idle_;
    // Counts idle connections, those lent out and those still being made, so each PQfinish on a
    // pooled connection needs its decrement.
    int open_ = 0;
    // The default value, the clock's epoch, means no pause is in force; a successful connect
    // resets it to that.
    Clock::time_point downUntil_{};
    std::string lastError_;
};

}  // namespace

std::unique_ptr<StatsStore> OpenPostgresStore(const std::string& url, std::string* error, StoreOptions options) {
    auto store = std::make_unique<PostgresStatsStore>(url, options);
    // The caller gets a store only once it is connected and migrated; on failure the unique_ptr
    // destroys it together with any pooled connection.
    if (!store->open(error)) return nullptr;
    return store;
}

}  // namespace stats

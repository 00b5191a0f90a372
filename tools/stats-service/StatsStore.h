// The service's storage: accounts (salted PBKDF2 hashes), download counts per
// game code, and granted runes. Two stores give the same answers: a SQLite
// file (the default, for one instance) and a PostgreSQL database (for several
// instances behind a load balancer). Both create and migrate their schema
// (a schema_version table), prepare every statement with bound parameters,
// and are safe to use from many threads. Hashing happens in CheckAccount and
// AddAccount only, which the service runs off its request path.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "PasswordHash.h"

namespace stats {

// The schema version this build creates and reads.
inline constexpr int kSchemaVersion = 1;

// Text both stores keep as given: valid UTF-8 without NUL characters.
bool IsStorableText(const std::string& text);
// True for a "postgresql://" or "postgres://" address.
bool IsDatabaseUrl(const std::string& where);

class StatsStore {
public:
    virtual ~StatsStore() = default;

    // Where the data lives, for logs and messages (never a password).
    virtual std::string Describe() const = 0;
    // True when requests can be served; else `reason` says why not.
    virtual bool Ready(std::string* reason) = 0;

    // Adds the account or replaces its password (hashes here: slow on purpose).
    bool AddAccount(const std::string& user, const std::string& password, int iterations, std::string* error);
    enum class Check { Match, NoMatch, Unavailable };
    // Hashes here; an unknown account costs the same work as a known one.
    Check CheckAccount(const std::string& user, const std::string& password);

    // Counts one download of `game`; the new total, or -1 when the database failed.
    virtual long long CountDownload(const std::string& game) = 0;
    // The count (0 for an unknown game), or -1.
    virtual long long Downloads(const std::string& game) = 0;

    enum class Grant { Granted, AlreadyGranted, Failed };
    virtual Grant GrantRune(const std::string& user, const std::string& runeType, const std::string& deviceId) = 0;
    virtual std::vector<std::string> Runes(const std::string& user) = 0;

protected:
    enum class Lookup { Found, Missing, Failed };
    virtual bool storeAccount(const std::string& user, const PasswordHash& hashed, std::string* error) = 0;
    virtual Lookup loadAccount(const std::string& user, PasswordHash& out) = 0;
};

struct StoreOptions {
    int connections = 8;      // PostgreSQL: connections kept at most
    int connectTimeoutS = 3;  // PostgreSQL: when a connection attempt gives up
    int retryAfterMs = 1000;  // PostgreSQL: how long a failed connect is not retried
};

// Opens the store `where` names: a PostgreSQL address, else a SQLite file
// (":memory:" for a private one). Null with `error` set when it cannot.
std::unique_ptr<StatsStore> OpenStatsStore(const std::string& where, std::string* error, StoreOptions options = {});
std::unique_ptr<StatsStore> OpenSqliteStore(const std::string& path, std::string* error);
std::unique_ptr<StatsStore> OpenPostgresStore(const std::string& url, std::string* error, StoreOptions options);

}  // namespace stats

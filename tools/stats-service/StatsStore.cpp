// What both stores share: the account check around their lookups, and the
// choice of store from the --db text.
#include "StatsStore.h"

namespace stats {

// Walks the bytes once, one character per round: the lead byte gives the length, the continuation
// bytes fill in the code point, and the finished value is range-checked. Empty text passes.
bool IsStorableText(const std::string& text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char c = p[i];
        if (c == 0) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // C0, C1 and F5 upward never start valid UTF-8, and a stray continuation byte (80 to BF)
        // lands in the final else too.
        std::size_t more;
        if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            more = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            more = 3;
        else
            return false;
        // The last byte needed is at i + more, so a lone C3 at the end (i 0, more 1, n 1) stops
        // here before p is read past its length.
        if (i + more >= n) return false;
        // The mask strips the length bits. For C3 A9: C3 gives 3, then 3 << 6 | 29 hex is E9.
        unsigned int cp = c & (more == 1 ? 0x1F : more == 2 ? 0x0F : 0x07);
        for (std::size_t k = 1; k <= more; ++k) {
            unsigned char cc = p[i + k];
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses overlong forms (E0 80 80 decodes to 0), surrogates (ED A0 80 decodes to D800)
        // and values above 10FFFF.
        if ((more == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += more + 1;
    }
    return true;
}

bool IsDatabaseUrl(const std::string& where) {
    return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

bool StatsStore::AddAccount(const std::string& user, const std::string& password, int iterations, std::string* error) {
    if (user.empty() || !IsStorableText(user)) {
        if (error) *error = "the account name must be UTF-8 text without NUL characters";
        return false;
    }
    PasswordHash hashed;
    if (!HashPassword(password, iterations, hashed)) {
        if (error) *error = "the password could not be hashed";
        return false;
    }
    return storeAccount(user, hashed, error);
}

// A name AddAccount would refuse counts as missing without a lookup. A failed lookup returns
// before any hashing, so an outage is not reported as a wrong password.
StatsStore::Check StatsStore::CheckAccount(const std::string& user, const std::string& password) {
    PasswordHash stored;
    Lookup found = IsStorableText(user) ? loadAccount(user, stored) : Lookup::Missing;
    if (found == Lookup::Failed) return Check::Unavailable;
    if (found == Lookup::Missing || stored.iterations < 1) {
        // Unknown account: spend the same work so timing does not tell names apart.
        PasswordHash dummy;
        HashPassword(password, kDefaultIterations, dummy);
        return Check::NoMatch;
    }
    return VerifyPassword(password, stored) ? Check::Match : Check::NoMatch;
}

std::unique_ptr<StatsStore> OpenStatsStore(const std::string& where, std::string* error, StoreOptions options) {
    if (IsDatabaseUrl(where)) return OpenPostgresStore(where, error, options);
    return OpenSqliteStore(where, error);
}

}  // namespace stats

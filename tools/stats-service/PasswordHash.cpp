// PBKDF2 password hashing through OpenSSL.
#include "PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace stats {

namespace {
// Turns a password into a salted, iterated hash and checks later attempts against it. HashPassword
// and VerifyPassword both go through derive, so equal password, salt and iteration count give
// equal bytes.
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

bool derive(const std::string& password, const std::string& salt, int iterations, std::string& out) {
    out.assign(kHashBytes, '\0');
    // OpenSSL writes straight into the string, so it must already have its full size.
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                             reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                             iterations, EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char*>(out.data())) == 1;
}
}  // namespace

bool HashPassword(const std::string& password, int iterations, PasswordHash& out) {
    if (iterations < 1) return false;
    out.salt.assign(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.salt.data()), kSaltBytes) != 1) return false;
    // Kept with the hash so that records made with another count can still be verified.
    out.iterations = iterations;
    return derive(password, out.salt, iterations, out.hash);
}

bool VerifyPassword(const std::string& password, const PasswordHash& stored) {
    std::string candidate;
    if (stored.iterations < 1 || !derive(password, stored.salt, stored.iterations, candidate)) return false;
    // The size check comes first because CRYPTO_memcmp reads that many bytes from both sides.
    return candidate.size() == stored.hash.size() &&
           CRYPTO_memcmp(candidate.data(), stored.hash.data(), candidate.size()) == 0;
}

}  // namespace stats

// Account passwords as salted PBKDF2-HMAC-SHA256 hashes.
#pragma once

#include <string>

namespace stats {

struct PasswordHash {
    std::string salt;  // raw bytes
    std::string hash;  // raw bytes
    int iterations = 0;
};

inline constexpr int kDefaultIterations = 210000;

// A new random salt and the hash of `password`; false when the system has no randomness.
bool HashPassword(const std::string& password, int iterations, PasswordHash& out);
// Compares in constant time.
bool VerifyPassword(const std::string& password, const PasswordHash& stored);

}  // namespace stats

// Message digests for the game: MD5 over a byte string. The game uses the
// digest as a fingerprint of its save document, not for security.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vex {

using Md5Digest = std::array<std::uint8_t, 16>;

// The MD5 digest of `bytes` (RFC 1321); nullopt only when the crypto library
// offers no MD5 (a FIPS-only configuration).
std::optional<Md5Digest> Md5(std::string_view bytes);

}  // namespace vex

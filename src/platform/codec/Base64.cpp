// Base64 through OpenSSL's block coder, with the strictness checks it leaves
// to its caller (it reads "=" anywhere as zero bits and drops trailing
// dashes and white space).
#include "platform/codec/Base64.h"

#include <openssl/evp.h>

#include <climits>
#include <cstring>

namespace vex {

namespace {

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    if (bytes.size() > static_cast<size_t>(INT_MAX) / 4 * 3) return {};
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

bool Base64Decode(std::string_view text, std::string& bytes) {
    const size_t len = text.size();
    if (len == 0) {
        bytes.clear();
        return true;
    }
    if (len % 4 != 0 || len > static_cast<size_t>(INT_MAX)) return false;
    // "=" may only fill the end of the last group: "xx==" or "xxx=".
    size_t pad = 0;
    if (const void* eq = std::memchr(text.data(), '=', len)) {
        const size_t at = static_cast<const char*>(eq) - text.data();
        pad = len - at;
        if (pad > 2 || (pad == 2 && text[len - 1] != '=')) return false;
    }
    // The coder would silently drop trailing characters that are not Base64;
    // with the fill checked, only the characters before it need a look.
    if (!IsBase64Char(text[len - 1 - pad])) return false;
    std::string out(len / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(len));
    if (n < 0 || static_cast<size_t>(n) != out.size()) return false;
    out.resize(out.size() - pad);
    bytes = std::move(out);
    return true;
}

}  // namespace vex

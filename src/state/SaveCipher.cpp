// AES-256-ECB with PKCS#7 and Base64 through OpenSSL's EVP interface.
#include "state/SaveCipher.h"

#include <openssl/evp.h>

#include <memory>

#include "platform/core/Settings.h"

// Turns the text of a save into its stored form and back: Encrypt runs the cipher and then Base64,
// Decrypt undoes the two in reverse order. Both directions of the cipher share one routine, Run,
// which fetches the key from the settings at each call. A step that fails returns false and leaves
// the caller's output string as it was, so a result may be used only after true.
VEX_SETTING(SAVE_KEY, "48213975602184736590218473659021", "cipher key of the save file (32 characters)", vex::Secret);

namespace vex {

namespace {

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// The length is checked here because the cipher set-up takes a bare pointer and reads 32 bytes
// from it, whatever the string holds.
bool KeyBytes(std::string& key, std::string* error) {
    key = Settings::Get("SAVE_KEY");
    if (key.size() != 32) {
        if (error) *error = "the setting SAVE_KEY must be 32 characters, it has " + std::to_string(key.size());
        return false;
    }
    return true;
}

bool Run(bool encrypt, const std::string& in, std::string& out, std::string* error) {
    std::string key;
    if (!KeyBytes(key, error)) return false;
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr,
                                  reinterpret_cast<const unsigned char*>(key.data()), nullptr, encrypt ? 1 : 0) != 1) {
        if (error) *error = "the cipher could not be set up";
        return false;
    }
    // PKCS#7 adds 1 to 16 bytes, so 32 spare bytes cover the growth: 16 bytes of text become 32.
    // Decrypting gives no more than it takes in.
    std::string buf(in.size() + 32, '\0');
    int n1 = 0, n2 = 0;
    auto* o = reinterpret_cast<unsigned char*>(buf.data());
    // The update call may hold back a block that the final call pads or, when decrypting, checks
    // and strips. The true length is therefore n1 + n2: 5 bytes of text give n1 = 0 and n2 = 16.
    if (EVP_CipherUpdate(ctx.get(), o, &n1, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), o + n1, &n2) != 1) {
        if (error) *error = encrypt ? "encryption failed" : "the text does not decrypt with the save key (bad padding)";
        return false;
    }
    buf.resize(static_cast<size_t>(n1 + n2));
    out = std::move(buf);
    return true;
}

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

// A stored text cannot pass for a plain one, as '{' is no Base64 character. The test is strict:
// "{}" or a blank before the brace does not count as plain.
bool SaveCipher::IsPlainDocument(const std::string& text) {
    return text.size() >= 2 && text[0] == '{' && text[1] == '"';
}

std::string SaveCipher::Base64Encode(const std::string& bytes) {
    // Four characters for each three bytes begun, plus one for the zero byte EVP_EncodeBlock
    // appends: 16 bytes need 24 + 1. The resize to n drops that zero again.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

// White space is skipped at both ends only; a line break inside the text makes the decoding fail.
bool SaveCipher::Base64Decode(const std::string& text, std::string& bytes) {
    size_t b = 0, e = text.size();
    while (b < e && IsSpace(text[b])) ++b;
    while (e > b && IsSpace(text[e - 1])) --e;
    const size_t len = e - b;
    if (len == 0 || len % 4 != 0) return false;
    std::string out;
    out.reserve(len / 4 * 3);
    for (size_t i = b; i < e; i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            char c = text[i + k];
            // Fill counts only in the last two places of the last group. "QQ==" has pad 2 and
            // yields the single byte 'A' (16 * 4 + 1 = 65).
            if (c == '=' && i + 4 == e && k >= 2) {
                v[k] = 0;
                ++pad;
            } else {
                if (pad) return false;  // data after fill
                v[k] = Base64Value(c);
                if (v[k] < 0) return false;
            }
        }
        const unsigned triple =
            (unsigned(v[0]) << 18) | (unsigned(v[1]) << 12) | (unsigned(v[2]) << 6) | unsigned(v[3]);
        out += static_cast<char>((triple >> 16) & 0xFF);
        if (pad < 2) out += static_cast<char>((triple >> 8) & 0xFF);
        if (pad < 1) out += static_cast<char>(triple & 0xFF);
    }
    bytes = std::move(out);
    return true;
}

bool SaveCipher::Encrypt(const std::string& plain, std::string& stored, std::string* error) {
    std::string cipher;
    if (!Run(true, plain, cipher, error)) return false;
    stored = Base64Encode(cipher);
    return true;
}

bool SaveCipher::Decrypt(const std::string& stored, std::string& plain, std::string* error) {
    std::string cipher;
    if (!Base64Decode(stored, cipher)) {
        if (error) *error = "the text is not Base64";
        return false;
    }
    // Padding gives even an empty text one full block, so no data at all is an error too.
    if (cipher.empty() || cipher.size() % 16 != 0) {
        if (error) *error = "the data is not a whole number of cipher blocks";
        return false;
    }
    return Run(false, cipher, plain, error);
}

}  // namespace vex

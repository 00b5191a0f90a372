// AES-256-ECB through OpenSSL's EVP interface; the algorithm is fetched once.
#include "platform/codec/Cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace vex {

// Encrypts and decrypts whole byte strings in a single call. Both directions share Run, which
// checks the lengths, works in a fresh context and hands over the result only after the final step
// succeeds. Calls share just the cipher method, looked up on first use and then kept.
void InitCipherLibrary() { OPENSSL_init_crypto(0, nullptr); }

namespace {

struct CtxFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

const EVP_CIPHER* Aes256Ecb() {
    static const EVP_CIPHER* cipher = [] {
        const EVP_CIPHER* fetched = EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr);
        return fetched ? fetched : EVP_aes_256_ecb();
    }();
    return cipher;
}

CipherStatus Run(bool encrypt, std::string_view key, std::string_view in, std::string& out) {
    constexpr size_t kBlock = 16;
    if (key.size() != 32) return CipherStatus::BadKeyLength;
    // Padding adds 1 to 16 bytes, so even an empty text encrypts to one full block; empty or
    // uneven input cannot be a result of encryption.
    if (!encrypt && (in.empty() || in.size() % kBlock != 0)) return CipherStatus::Failed;
    std::unique_ptr<EVP_CIPHER_CTX, CtxFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), Aes256Ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                                  nullptr, encrypt ? 1 : 0) != 1)
        return CipherStatus::Unavailable;
    // One spare block holds the padding: 16 bytes in give 32 out, 20 also give 32.
    std::string buf(in.size() + kBlock, '\0');
    int n1 = 0, n2 = 0;
    auto* o = reinterpret_cast<unsigned char*>(buf.data());
    if (EVP_CipherUpdate(ctx.get(), o, &n1, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), o + n1, &n2) != 1)
        return CipherStatus::Failed;
    buf.resize(static_cast<size_t>(n1 + n2));
    // Assigned last, so a failure leaves `out` untouched.
    out = std::move(buf);
    return CipherStatus::Ok;
}

}  // namespace

CipherStatus Aes256EcbEncrypt(std::string_view key, std::string_view plain, std::string& out) {
    return Run(true, key, plain, out);
}

CipherStatus Aes256EcbDecrypt(std::string_view key, std::string_view cipher, std::string& out) {
    return Run(false, key, cipher, out);
}

}  // namespace vex

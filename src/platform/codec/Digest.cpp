// MD5 through OpenSSL's EVP interface; the algorithm is fetched once.
#include "platform/codec/Digest.h"

#include <openssl/evp.h>

namespace vex {

namespace {

const EVP_MD* Md5Method() {
    // An explicit fetch saves the implicit look-up that every EVP_Digest
    // with EVP_md5() would do. The method lives as long as the process.
    static const EVP_MD* md = [] {
        const EVP_MD* fetched = EVP_MD_fetch(nullptr, "MD5", nullptr);
        return fetched ? fetched : EVP_md5();
    }();
    return md;
}

}  // namespace

std::optional<Md5Digest> Md5(std::string_view bytes) {
    Md5Digest out{};
    unsigned int len = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), out.data(), &len, Md5Method(), nullptr) != 1 || len != out.size())
        return std::nullopt;
    return out;
}

}  // namespace vex

// The cipher of the save file: AES-256 in ECB mode with PKCS#7 padding over
// the UTF-8 JSON text, stored as standard Base64 without line breaks. The key
// is the setting SAVE_KEY (32 characters).
#pragma once

#include <string>

namespace vex {

class SaveCipher {
public:
    // The stored form of `plain`; false (and *error) when the key is unusable.
    static bool Encrypt(const std::string& plain, std::string& stored, std::string* error = nullptr);
    // The text back; surrounding white space (the line break the store
    // writes) is ignored. False (and *error) when the text is not Base64,
    // not a whole number of blocks, or does not decrypt with the key.
    static bool Decrypt(const std::string& stored, std::string& plain, std::string* error = nullptr);

    // A plain document begins with the two characters '{' and '"'.
    static bool IsPlainDocument(const std::string& text);

    // Standard Base64 (RFC 4648, "+" and "/", "=" fill), no line breaks.
    static std::string Base64Encode(const std::string& bytes);
    static bool Base64Decode(const std::string& text, std::string& bytes);
};

}  // namespace vex

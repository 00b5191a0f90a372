// The save file's cipher on the platform's AES and Base64 codecs.
#include "save/SaveCipher.h"

#include "platform/codec/Base64.h"
#include "platform/codec/Cipher.h"
#include "platform/core/Settings.h"

// Turns the save text into its stored form and back. Encrypt runs the cipher first and then writes
// the resulting bytes as Base64; Decrypt undoes the two in reverse order and checks the block size
// in between. Both go through Run, which reads the key from the settings anew on each call, so
// nothing is kept here between calls.
VEX_SETTING(SAVE_KEY, "48213975602184736590218473659021", "cipher key of the save file (32 characters)", vex::Secret);

namespace vex {

namespace {

bool KeyBytes(std::string& key, std::string* error) {
    key = Settings::Get("SAVE_KEY");
    // size() counts bytes, which is what AES-256 needs: 32 bytes of 8 bits make its 256-bit key.
    if (key.size() != 32) {
        if (error) *error = "the setting SAVE_KEY must be 32 characters, it has " + std::to_string(key.size());
        return false;
    }
    return true;
}

bool Run(bool encrypt, const std::string& in, std::string& out, std::string* error) {
    std::string key;
    if (!KeyBytes(key, error)) return false;
    const CipherStatus status = encrypt ? Aes256EcbEncrypt(key, in, out) : Aes256EcbDecrypt(key, in, out);
    switch (status) {
        case CipherStatus::Ok:
            return true;
        case CipherStatus::BadKeyLength:  // checked above
        case CipherStatus::Unavailable:
            if (error) *error = "the cipher could not be set up";
            return false;
        case CipherStatus::Failed:
            if (error)
                *error = encrypt ? "encryption failed" : "the text does not decrypt with the save key (bad padding)";
            return false;
    }
    return false;
}

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

}  // namespace

bool SaveCipher::IsPlainDocument(const std::string& text) {
    return text.size() >= 2 && text[0] == '{' && text[1] == '"';
}

std::string SaveCipher::Base64Encode(const std::string& bytes) { return vex::Base64Encode(bytes); }

bool SaveCipher::Base64Decode(const std::string& text, std::string& bytes) {
    // b and e close in on the text from both ends: for " QUI=\n" b stops at 1 and e at 5, so the
    // four characters between them are decoded.
    size_t b = 0, e = text.size();
    while (b < e && IsSpace(text[b])) ++b;
    while (e > b && IsSpace(text[e - 1])) --e;
    if (b == e) return false;  // nothing but white space is no stored form
    return vex::Base64Decode(std::string_view(text).substr(b, e - b), bytes);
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
    // PKCS#7 padding adds at least one byte, so even an empty text encrypts to 16 bytes and a text
    // of 16 bytes to 32. Empty data therefore cannot come from Encrypt.
    if (cipher.empty() || cipher.size() % 16 != 0) {
        if (error) *error = "the data is not a whole number of cipher blocks";
        return false;
    }
    return Run(false, cipher, plain, error);
}

}  // namespace vex

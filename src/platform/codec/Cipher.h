// Block cipher for the game's files: AES-256 in ECB mode with PKCS#7
// padding, no initialisation vector. ECB is what the save format was made
// with; it hides the text from a casual look, nothing more.
#pragma once

#include <string>
#include <string_view>

namespace vex {

enum class CipherStatus {
    Ok,
    BadKeyLength,  // the key is not 32 bytes
    Unavailable,   // the crypto library could not set the cipher up
    Failed,        // encryption failed, or the input does not decrypt (length or padding)
};

// Sets the crypto library up now. It cleans up at exit in the reverse order
// of set-up, so an object that may still encrypt while the program ends (the
// save writer's thread) calls this before it starts.
void InitCipherLibrary();

// `key` is 32 bytes. On Ok, `out` holds the result; otherwise it is untouched.
CipherStatus Aes256EcbEncrypt(std::string_view key, std::string_view plain, std::string& out);
CipherStatus Aes256EcbDecrypt(std::string_view key, std::string_view cipher, std::string& out);

}  // namespace vex

// The save reader on outside bytes.
//   save_plain:  the bytes as a save file's text (plain JSON or stored form).
//   save_stored: first byte odd: the rest is encrypted first, so the JSON
//                reader is reached through the cipher; even: the rest is
//                taken as the stored form as it is.
#include <string>

#include "FuzzTarget.h"
#include "platform/core/Random.h"
#include "save/SaveCipher.h"
#include "save/SaveFileStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fixed clock: fields a document lacks take dates of "now", which must
    // not differ between two reads of the same input.
    static const bool fixedClock = (vex::Clock::SetSource([] { return int64_t{1766620800000}; }), true);
    (void)fixedClock;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
#ifdef VEX_FUZZ_STORED
    if (bytes.empty()) return 0;
    std::string text = bytes.substr(1);
    if (bytes[0] & 1) {
        std::string stored;
        if (!vex::SaveCipher::Encrypt(text, stored)) __builtin_trap();
        vex::DecodedSave fromStored = vex::SaveFileStore::Decode(stored);
        // Through the cipher or not, a document reads the same.
        if (!vex::SaveCipher::IsPlainDocument(text)) return 0;
        vex::DecodedSave fromPlain = vex::SaveFileStore::Decode(text);
        if (!fromStored.doc != !fromPlain.doc) __builtin_trap();
        if (fromStored.doc && fromStored.doc->ToJson() != fromPlain.doc->ToJson()) __builtin_trap();
    } else {
        vex::SaveFileStore::Decode(text);
    }
#else
    vex::DecodedSave d = vex::SaveFileStore::Decode(bytes);
    // A document that reads is written and read back to the same text.
    if (d.doc) {
        vex::JSON again;
        if (!vex::JSON::FromJson(d.doc->ToJson(), again) || again.ToJson() != d.doc->ToJson()) __builtin_trap();
    }
#endif
    return 0;
}

// The conversation database loader on outside bytes. Every called name counts
// as known, so the fuzzer gets past the name check into the entries.
#include <string>

#include "FuzzTarget.h"
#include "platform/conversation/ConversationDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    vex::ConversationDatabase db;
    std::string error;
    vex::ParseConversationDatabase(
        text, "fuzz.json", [](const std::string&) { return true; }, db, error);
    return 0;
}

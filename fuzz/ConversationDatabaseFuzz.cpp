// The conversation-database loader on outside bytes: parse and check, then
// compile every condition and script in the Lua sandbox.
#include <string>

#include "FuzzTarget.h"
#include "platform/conversation/ConversationDatabase.h"
#include "platform/conversation/LuaSandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Shared by all inputs, while the database is new for each.
    static vex::LuaSandbox lua;
    vex::ConversationDatabase db;
    std::string error;
    // Stands in for the game's function list: built-in names pass, and so does any name that
    // begins with AI or Is, such as "IsReady".
    const auto known = [](const std::string& name) {
        for (const std::string& b : vex::LuaSandbox::BuiltinNames())
            if (b == name) return true;
        return name.rfind("AI", 0) == 0 || name.rfind("Is", 0) == 0;
    };
    if (!vex::ParseConversationDatabase(text, "fuzz.json", known, db, error)) return 0;
    for (const vex::Conversation& c : db.conversations)
        for (const vex::DialogueEntry& e : c.entries) {
            // Each compiled chunk is released at once, so the shared sandbox does not fill up over
            // many inputs.
            if (!e.condition.empty()) lua.release(lua.compile(e.condition, "fuzz", true, error));
            if (!e.script.empty()) lua.release(lua.compile(e.script, "fuzz", false, error));
        }
    return 0;
}

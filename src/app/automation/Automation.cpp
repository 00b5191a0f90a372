#include "app/automation/Automation.h"

#include <lua.hpp>

#include <string>

#include "app/automation/ScriptApi.h"
#include "platform/core/Files.h"

namespace vex {

AutomationResult RunAutomationScript(Engine& engine, const std::string& scriptPath) {
    AutomationResult result;
    auto text = Files::Read(scriptPath);
    if (!text) return {false, scriptPath + ": cannot read the script"};

    lua_State* L = luaL_newstate();
    if (!L) return {false, "cannot create the script interpreter"};
    luaL_openlibs(L);
    OpenGameApi(L, engine);

    const std::string chunkName = "@" + scriptPath;
    if (luaL_loadbuffer(L, text->data(), text->size(), chunkName.c_str()) != LUA_OK) {
        result = {false, lua_tostring(L, -1) ? lua_tostring(L, -1) : "syntax error"};
    } else {
        lua_pushcfunction(L, [](lua_State* s) -> int {
            // Keep the message; add a traceback only for errors not raised by game.fail.
            const char* msg = lua_tostring(s, 1);
            luaL_traceback(s, s, msg ? msg : "script error", 1);
            return 1;
        });
        lua_insert(L, -2);
        if (lua_pcall(L, 0, 0, -2) != LUA_OK) {
            std::string msg = lua_tostring(L, -1) ? lua_tostring(L, -1) : "script error";
            result = {false, msg};
        }
    }
    lua_close(L);
    return result;
}

}  // namespace vex

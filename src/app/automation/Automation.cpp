/*
 * Runs Lua scripts that drive the game, in one of two ways. RunAutomationScript runs a script to
 * its end in a single call, while PacedScript runs it as a coroutine that its owner resumes again
 * and again until Resume returns false. The script's API functions and PacedScript share one
 * ScriptPacing, which carries waits and screenshot requests out and screenshot errors back.
 * Failures come back as text in an AutomationResult.
 */
#include "app/automation/Automation.h"

#include <lua.hpp>
#include <string>

#include "app/automation/ScriptApi.h"
#include "platform/core/Files.h"
#include "platform/scene/Engine.h"

namespace vex {
namespace {
// Loads the script as a function on top of L's stack; false with the message on top.
bool loadScript(lua_State* L, const std::string& path, std::string& error) {
    auto text = Files::Read(path);
    if (!text) {
        error = path + ": cannot read the script";
        return false;
    }
    // The leading "@" tells Lua that the name is a file, so its messages read as path and line.
    const std::string chunkName = "@" + path;
    if (luaL_loadbuffer(L, text->data(), text->size(), chunkName.c_str()) != LUA_OK) {
        error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "syntax error";
        return false;
    }
    return true;
}
}  // namespace

AutomationResult RunAutomationScript(Engine& engine, const std::string& scriptPath) {
    AutomationResult result;
    lua_State* L = luaL_newstate();
    if (!L) return {false, "cannot create the script interpreter"};
    luaL_openlibs(L);
    OpenGameApi(L, engine);

    std::string error;
    if (!loadScript(L, scriptPath, error)) {
        result = {false, error};
    } else {
        lua_pushcfunction(L, [](lua_State* s) -> int {
            const char* msg = lua_tostring(s, 1);
            luaL_traceback(s, s, msg ? msg : "script error", 1);
            return 1;
        });
        // Puts the handler below the script, where index -2 finds it. It runs before the stack
        // unwinds, so the traceback still shows the failing calls.
        lua_insert(L, -2);
        if (lua_pcall(L, 0, 0, -2) != LUA_OK) {
            // Copied into a std::string, because lua_close frees Lua's own.
            std::string msg = lua_tostring(L, -1) ? lua_tostring(L, -1) : "script error";
            result = {false, msg};
        }
    }
    lua_close(L);
    return result;
}

PacedScript::PacedScript(Engine& engine, const std::string& scriptPath)
    : engine_(engine), path_(scriptPath), pacing_(std::make_unique<ScriptPacing>()) {
    pacing_->yielding = true;
    L_ = luaL_newstate();
    if (!L_) {
        finished_ = true;
        result_ = {false, "cannot create the script interpreter"};
        return;
    }
    luaL_openlibs(L_);
    OpenGameApi(L_, engine_, pacing_.get());
    thread_ = lua_newthread(L_);  // kept alive by L_'s stack
    std::string error;
    if (!loadScript(thread_, path_, error)) {
        finished_ = true;
        result_ = {false, error};
    }
}

PacedScript::~PacedScript() {
    if (L_) lua_close(L_);
}

// With framesLeft at 3, two calls return true and the third goes on to the time check.
bool PacedScript::Resume() {
    if (finished_) return false;
    // Still waiting for frames or game time to pass?
    if (pacing_->framesLeft > 0 && --pacing_->framesLeft > 0) return true;
    // A negative untilTime means no wait for game time.
    if (pacing_->untilTime >= 0.0) {
        if (engine_.time().time < pacing_->untilTime) return true;
        pacing_->untilTime = -1.0;
    }
    int results = 0;
    const int status = lua_resume(thread_, L_, 0, &results);
    if (status == LUA_YIELD) {
        // Yielded values are discarded, leaving the coroutine's stack ready for the next resume.
        lua_pop(thread_, results);
        return true;
    }
    finished_ = true;
    if (status != LUA_OK) {
        const char* msg = lua_tostring(thread_, -1);
        // A failed coroutine keeps its stack, so the trace can still be taken from it here.
        luaL_traceback(L_, thread_, msg ? msg : "script error", 0);
        result_ = {false, lua_tostring(L_, -1) ? lua_tostring(L_, -1) : "script error"};
        lua_pop(L_, 1);
    } else {
        result_ = {true, ""};
    }
    return false;
}

std::string PacedScript::takeScreenshotRequest() {
    std::string path;
    // The swap leaves the request empty, so each one is handed out once.
    path.swap(pacing_->screenshotPath);
    return path;
}

void PacedScript::screenshotDone(const std::string& error) { pacing_->screenshotError = error; }

AutomationResult PacedScript::result() const {
    if (!finished_) return {false, path_ + ": the game ended before the script did"};
    return result_;
}

}  // namespace vex

// The `game` table of automation scripts.
#pragma once

#include <string>

struct lua_State;

namespace vex {
class Engine;

// How game.step and game.wait advance time. Headless scripts run the frames
// themselves; in the window the script yields and the window's loop resumes
// it once the frames or seconds have passed, drawing in between.
struct ScriptPacing {
    bool yielding = false;
    long framesLeft = 0;      // frames still to run before resuming
    double untilTime = -1.0;  // game time to reach before resuming
    // game.screenshot: the file to write after the next drawn frame, and how that went.
    std::string screenshotPath;
    std::string screenshotError;
};

// Installs the global `game` bound to `engine`; `pacing` outlives the state.
void OpenGameApi(lua_State* L, Engine& engine, ScriptPacing* pacing = nullptr);

class GameObject;
// Scene objects as script values: a userdata that reads nil once the object is gone.
void PushScriptObject(lua_State* L, GameObject* object);
// The object of argument idx (a game object userdata), or null when it was destroyed.
GameObject* ScriptObjectArg(lua_State* L, int idx);
// Adds the read-only scene queries (SceneQueries.cpp) to the `game` table on top of
// the stack and to the object methods in `methods` (the metatable's __index table).
void OpenSceneQueries(lua_State* L, Engine& engine, int gameTable, int methods);
}  // namespace vex

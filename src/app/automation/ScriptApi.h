// The `game` table of automation scripts.
#pragma once

struct lua_State;

namespace vex {
class Engine;
// Installs the global `game` bound to `engine`.
void OpenGameApi(lua_State* L, Engine& engine);
}  // namespace vex

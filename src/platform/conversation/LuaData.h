// The one converter between Data and Lua values, for the two Lua hosts (the
// conversation sandbox and the automation driver). Game code never includes
// this: it sees Data only.
#pragma once

#include "platform/core/Data.h"

struct lua_State;

namespace vex {

// Whether lists and objects cross as Lua tables. The sandbox passes
// scalars only (a table becomes nil), so a conversation script's table never
// reaches a host function and no metamethod of its runs while converting.
enum class LuaTables { AsNil, Convert };

// Pushes `d` (nil for null).
void PushData(lua_State* L, const Data& d, LuaTables tables);
// The value at `index`; nil for functions, userdata and threads. A table with
// a length becomes a list of its elements 1..n, any other one an object of
// its text keys.
Data ToData(lua_State* L, int index, LuaTables tables);

}  // namespace vex

/*
 * Translates values in both directions by walking them recursively, using the Lua stack as the
 * workspace. PushData leaves one new value on top; ToData reads a slot and leaves the stack as it
 * found it. Nested elements go through the same function with the same table mode.
 */
#include "platform/conversation/LuaData.h"

#include <lua.hpp>
#include <string>
#include <utility>

namespace vex {

void PushData(lua_State* L, const Data& d, LuaTables tables) {
    if (d.isBool()) {
        lua_pushboolean(L, d.asBool());
    } else if (d.isInt()) {
        lua_pushinteger(L, static_cast<lua_Integer>(d.asInt()));
    } else if (d.isDouble()) {
        lua_pushnumber(L, d.asDouble());
    } else if (d.isString()) {
        lua_pushlstring(L, d.asString().data(), d.asString().size());
    } else if (tables == LuaTables::AsNil || d.isNull()) {
        lua_pushnil(L);
    } else if (d.isArray()) {
        lua_createtable(L, static_cast<int>(d.asArray().size()), 0);
        int i = 1;
        for (auto& e : d.asArray()) {
            PushData(L, e, tables);
            // Pops the element just pushed, so the table is back on top for the next one; Lua
            // lists count from 1.
            lua_rawseti(L, -2, i++);
        }
    } else {
        lua_createtable(L, 0, static_cast<int>(d.asObject().size()));
        for (auto& [k, v] : d.asObject()) {
            PushData(L, v, tables);
            lua_setfield(L, -2, k.c_str());
        }
    }
}

Data ToData(lua_State* L, int index, LuaTables tables) {
    switch (lua_type(L, index)) {
        case LUA_TBOOLEAN:
            return Data(lua_toboolean(L, index) != 0);
        case LUA_TNUMBER:
            // Keeps integers and floats apart: 3 stays an integer and 3.0 a double.
            if (lua_isinteger(L, index)) return Data(static_cast<int64_t>(lua_tointeger(L, index)));
            return Data(static_cast<double>(lua_tonumber(L, index)));
        case LUA_TSTRING: {
            size_t n = 0;
            const char* s = lua_tolstring(L, index, &n);
            return Data(std::string(s, n));
        }
        case LUA_TTABLE: {
            if (tables == LuaTables::AsNil) return Data();
            // The pushes below would shift what a relative index such as -1 refers to.
            index = lua_absindex(L, index);
            const lua_Integer n = luaL_len(L, index);
            if (n > 0) {
                Data::Array a;
                for (lua_Integer i = 1; i <= n; ++i) {
                    lua_rawgeti(L, index, i);
                    a.push_back(ToData(L, -1, tables));
                    lua_pop(L, 1);
                }
                return Data(std::move(a));
            }
            // An empty table also ends up here, so an empty list comes back as an empty object.
            Data::Object o;
            lua_pushnil(L);
            while (lua_next(L, index)) {
                // The type is tested first because lua_tostring would turn a number key into text
                // in place and confuse lua_next.
                if (lua_type(L, -2) == LUA_TSTRING) o.emplace_back(lua_tostring(L, -2), ToData(L, -1, tables));
                // Drops the value but keeps the key, which lua_next needs to find the following
                // pair.
                lua_pop(L, 1);
            }
            return Data(std::move(o));
        }
        default:
            return Data();
    }
}

}  // namespace vex

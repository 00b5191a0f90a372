// The thin Lua binding of the conversation engine.
//
// Layout inside the Lua state (all kept in the registry, out of scripts' reach):
//   api     - the allowed library functions, the host functions and C++-backed tables
//   scratch - globals that scripts assign (a script cannot shadow an api name)
//   env     - an empty table with metatable {__index = api, __newindex = scratch};
//             api's own metatable falls back to scratch. Every chunk's _ENV is env.
// Host functions are C closures over a Slot that outlives its binding, so a
// script that kept a reference to an unregistered function gets an error, not
// a dangling call.
#include "platform/conversation/LuaSandbox.h"

#include <array>
#include <cstdlib>
#include <lua.hpp>
#include <map>

#include "platform/conversation/LuaData.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace vex {

namespace {

struct Slot {
    std::string name;
    HostFunction fn;
};

struct TableAccess {
    std::string name;
    std::function<Data(const std::string&)> get;
    std::function<void(const std::string&, const Data&)> set;
};

constexpr int kMaxHostArgs = 8;

}  // namespace

struct LuaSandbox::Impl {
    lua_State* L = nullptr;
    size_t limit = 0;
    size_t used = 0;
    bool overBudget = false;
    int apiRef = LUA_NOREF;
    int scratchRef = LUA_NOREF;
    int envRef = LUA_NOREF;
    std::map<std::string, std::unique_ptr<Slot>> slots;
    std::vector<std::unique_ptr<TableAccess>> tables;
};

namespace {

LuaSandbox::Impl* implOf(lua_State* L) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<LuaSandbox::Impl*>(ud);
}

// Allocator with a cap: growth past the limit fails, which Lua reports as a memory error.
void* cappedAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto* impl = static_cast<LuaSandbox::Impl*>(ud);
    const size_t old = ptr ? osize : 0;
    if (nsize == 0) {
        impl->used -= old;
        std::free(ptr);
        return nullptr;
    }
    if (nsize > old && impl->used + (nsize - old) > impl->limit) return nullptr;
    void* p = std::realloc(ptr, nsize);
    if (p) impl->used = impl->used - old + nsize;
    return p;
}

void budgetHook(lua_State* L, lua_Debug*) {
    implOf(L)->overBudget = true;
    luaL_error(L, "instruction budget exceeded");
}

// The C++ side of a host call. No C++ object with a destructor may be alive
// in the frame that raises the Lua error, so the work happens here and the
// trampoline only raises.
bool callHost(lua_State* L, Slot& slot, std::string& error) {
    if (!slot.fn) {
        error = "host function '" + slot.name + "' is not registered";
        return false;
    }
    const int n = lua_gettop(L);
    if (n > kMaxHostArgs) {
        error = "host function '" + slot.name + "' takes at most " + std::to_string(kMaxHostArgs) + " arguments";
        return false;
    }
    std::array<Data, kMaxHostArgs> args;
    for (int i = 0; i < n; ++i) args[i] = ToData(L, i + 1, LuaTables::AsNil);
    try {
        const Data result = slot.fn(HostArgs(args.data(), static_cast<size_t>(n)));
        PushData(L, result, LuaTables::AsNil);
        return true;
    } catch (const std::exception& e) {
        error = "host function '" + slot.name + "' failed: " + e.what();
    } catch (...) {
        error = "host function '" + slot.name + "' failed";
    }
    return false;
}

int hostTrampoline(lua_State* L) {
    auto* slot = static_cast<Slot*>(lua_touserdata(L, lua_upvalueindex(1)));
    {
        std::string error;
        if (callHost(L, *slot, error)) return 1;
        lua_pushlstring(L, error.data(), error.size());
    }
    return lua_error(L);
}

bool tableGet(lua_State* L, TableAccess& t, std::string& error) {
    if (lua_type(L, 2) != LUA_TSTRING) {
        error = t.name + " keys are texts";
        return false;
    }
    try {
        PushData(L, t.get(lua_tostring(L, 2)), LuaTables::AsNil);
        return true;
    } catch (const std::exception& e) {
        error = t.name + ": " + e.what();
    }
    return false;
}

int tableIndex(lua_State* L) {
    auto* t = static_cast<TableAccess*>(lua_touserdata(L, lua_upvalueindex(1)));
    {
        std::string error;
        if (tableGet(L, *t, error)) return 1;
        lua_pushlstring(L, error.data(), error.size());
    }
    return lua_error(L);
}

bool tableSet(lua_State* L, TableAccess& t, std::string& error) {
    if (lua_type(L, 2) != LUA_TSTRING) {
        error = t.name + " keys are texts";
        return false;
    }
    const int type = lua_type(L, 3);
    if (type != LUA_TNIL && type != LUA_TBOOLEAN && type != LUA_TNUMBER && type != LUA_TSTRING) {
        error = t.name + " values are nil, booleans, numbers or texts";
        return false;
    }
    try {
        t.set(lua_tostring(L, 2), ToData(L, 3, LuaTables::AsNil));
        return true;
    } catch (const std::exception& e) {
        error = t.name + ": " + e.what();
    }
    return false;
}

int tableNewIndex(lua_State* L) {
    auto* t = static_cast<TableAccess*>(lua_touserdata(L, lua_upvalueindex(1)));
    {
        std::string error;
        if (tableSet(L, *t, error)) return 0;
        lua_pushlstring(L, error.data(), error.size());
    }
    return lua_error(L);
}

// print() writes to the engine log instead of standard output.
int sandboxPrint(lua_State* L) {
    const int n = lua_gettop(L);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (int i = 1; i <= n; ++i) {
        if (i > 1) luaL_addchar(&b, '\t');
        luaL_tolstring(L, i, nullptr);
        luaL_addvalue(&b);
    }
    luaL_pushresult(&b);
    Log::Line(lua_tostring(L, -1));
    return 0;
}

const char* const kBaseFunctions[] = {"assert", "error",    "ipairs",   "next", "pairs",
                                      "select", "tonumber", "tostring", "type"};
const char* const kLibraries[] = {"string", "table", "math", "utf8"};

// Copies table at `index` into a new table on the stack (so scripts cannot alter the shared one).
void pushCopy(lua_State* L, int index) {
    index = lua_absindex(L, index);
    lua_newtable(L);
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_settable(L, -4);
    }
}

}  // namespace

LuaSandbox::LuaSandbox(size_t memoryLimitBytes) : impl_(std::make_unique<Impl>()) {
    impl_->limit = memoryLimitBytes;
    lua_State* L = lua_newstate(cappedAlloc, impl_.get());
    impl_->L = L;
    if (!L) {
        Log::Line("conversation scripts: the Lua interpreter could not start");
        return;
    }
    luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
    luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
    luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
    luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
    luaL_requiref(L, LUA_UTF8LIBNAME, luaopen_utf8, 1);
    lua_settop(L, 0);
    // Lua seeds math.random from the time and memory addresses; seed it from
    // the game's clock instead, which a recorded run keeps and its replay gives back.
    if (lua_getglobal(L, "math") == LUA_TTABLE && lua_getfield(L, -1, "randomseed") == LUA_TFUNCTION) {
        lua_pushinteger(L, static_cast<lua_Integer>(Clock::NowMs()));
        lua_pcall(L, 1, 0, 0);
    }
    lua_settop(L, 0);
    // string.dump would hand out bytecode, and pattern matching can backtrack
    // for minutes inside one C call where the instruction budget cannot stop
    // it; the shared string table (also the strings' method table) loses them.
    lua_getglobal(L, "string");
    for (const char* name : {"dump", "find", "match", "gmatch", "gsub"}) {
        lua_pushnil(L);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);

    lua_newtable(L);  // api
    for (const char* name : kBaseFunctions) {
        lua_getglobal(L, name);
        lua_setfield(L, -2, name);
    }
    lua_pushcfunction(L, sandboxPrint);
    lua_setfield(L, -2, "print");
    for (const char* name : kLibraries) {
        lua_getglobal(L, name);
        pushCopy(L, -1);
        lua_setfield(L, -3, name);
        lua_pop(L, 1);
    }
    lua_getglobal(L, "table");
    lua_getfield(L, -1, "unpack");
    lua_setfield(L, -3, "unpack");
    lua_pop(L, 1);

    lua_newtable(L);  // scratch
    // api falls back to scratch for reads
    lua_newtable(L);
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -3);

    lua_newtable(L);  // env
    lua_newtable(L);  // env's metatable
    lua_pushvalue(L, -4);
    lua_setfield(L, -2, "__index");
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, "__newindex");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);

    impl_->envRef = luaL_ref(L, LUA_REGISTRYINDEX);
    impl_->scratchRef = luaL_ref(L, LUA_REGISTRYINDEX);
    impl_->apiRef = luaL_ref(L, LUA_REGISTRYINDEX);
}

LuaSandbox::~LuaSandbox() {
    if (impl_->L) lua_close(impl_->L);
}

const std::vector<std::string>& LuaSandbox::BuiltinNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n(std::begin(kBaseFunctions), std::end(kBaseFunctions));
        n.insert(n.end(), std::begin(kLibraries), std::end(kLibraries));
        n.push_back("print");
        n.push_back("unpack");
        return n;
    }();
    return names;
}

void LuaSandbox::setFunction(const std::string& name, HostFunction fn) {
    lua_State* L = impl_->L;
    if (!L) return;
    auto& slot = impl_->slots[name];
    if (!slot) {
        slot = std::make_unique<Slot>();
        slot->name = name;
    }
    slot->fn = std::move(fn);
    lua_rawgeti(L, LUA_REGISTRYINDEX, impl_->apiRef);
    lua_pushlightuserdata(L, slot.get());
    lua_pushcclosure(L, hostTrampoline, 1);
    lua_setfield(L, -2, name.c_str());
    lua_pop(L, 1);
}

void LuaSandbox::removeFunction(const std::string& name) {
    lua_State* L = impl_->L;
    auto it = impl_->slots.find(name);
    if (!L || it == impl_->slots.end()) return;
    it->second->fn = nullptr;
    lua_rawgeti(L, LUA_REGISTRYINDEX, impl_->apiRef);
    lua_pushnil(L);
    lua_setfield(L, -2, name.c_str());
    lua_pop(L, 1);
}

bool LuaSandbox::hasFunction(const std::string& name) const {
    auto it = impl_->slots.find(name);
    return it != impl_->slots.end() && it->second->fn;
}

void LuaSandbox::setTable(const std::string& name, std::function<Data(const std::string&)> get,
                          std::function<void(const std::string&, const Data&)> set) {
    lua_State* L = impl_->L;
    if (!L) return;
    auto access = std::make_unique<TableAccess>();
    access->name = name;
    access->get = std::move(get);
    access->set = std::move(set);
    lua_rawgeti(L, LUA_REGISTRYINDEX, impl_->apiRef);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushlightuserdata(L, access.get());
    lua_pushcclosure(L, tableIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_pushlightuserdata(L, access.get());
    lua_pushcclosure(L, tableNewIndex, 1);
    lua_setfield(L, -2, "__newindex");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
    lua_setfield(L, -2, name.c_str());
    lua_pop(L, 1);
    impl_->tables.push_back(std::move(access));
}

int LuaSandbox::compile(const std::string& code, const std::string& chunkName, bool expression, std::string& error) {
    lua_State* L = impl_->L;
    if (!L) {
        error = "no Lua interpreter";
        return 0;
    }
    const std::string text = expression ? "return (" + code + "\n)" : code;
    const std::string name = "=" + chunkName;
    if (luaL_loadbufferx(L, text.data(), text.size(), name.c_str(), "t") != LUA_OK) {
        error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "syntax error";
        lua_pop(L, 1);
        return 0;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, impl_->envRef);
    if (!lua_setupvalue(L, -2, 1)) lua_pop(L, 1);
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

void LuaSandbox::release(int chunk) {
    if (impl_->L && chunk > 0) luaL_unref(impl_->L, LUA_REGISTRYINDEX, chunk);
}

bool LuaSandbox::run(int chunk, Data* result, std::string& error) {
    lua_State* L = impl_->L;
    if (!L || chunk <= 0) {
        error = "no such chunk";
        return false;
    }
    const int base = lua_gettop(L);
    impl_->overBudget = false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
    lua_sethook(L, budgetHook, LUA_MASKCOUNT, budget_);
    const int status = lua_pcall(L, 0, 1, 0);
    lua_sethook(L, nullptr, 0, 0);
    bool ok = status == LUA_OK;
    if (ok) {
        if (result) *result = ToData(L, -1, LuaTables::AsNil);
    } else if (status == LUA_ERRMEM) {
        error = "out of script memory";
    } else {
        const char* msg = lua_tostring(L, -1);
        error = msg ? msg : "script error";
        if (impl_->overBudget) error = "instruction budget of " + std::to_string(budget_) + " exceeded (" + error + ")";
    }
    lua_settop(L, base);
    return ok;
}

bool LuaSandbox::runText(const std::string& code, const std::string& chunkName, Data* result, std::string& error) {
    const int chunk = compile(code, chunkName, false, error);
    if (!chunk) return false;
    const bool ok = run(chunk, result, error);
    release(chunk);
    return ok;
}

bool LuaSandbox::lastRunOverBudget() const { return impl_->overBudget; }

size_t LuaSandbox::memoryInUse() const { return impl_->used; }

}  // namespace vex

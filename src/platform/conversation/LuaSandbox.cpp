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
//
// Limits of a run: the count hook takes instructions off `remaining` and
// checks the clock every few instructions; library functions are wrapped so
// they pay for their loops before they start; the allocator charges bytes and
// refuses growth past the cap, past the budget or past the deadline (Lua then
// raises a memory error, which ends the run from inside any C function that
// allocates).
#include "platform/conversation/LuaSandbox.h"

#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

using SteadyClock = std::chrono::steady_clock;

// Instructions between two looks at the clock. A single instruction can cost
// as much as comparing two long texts, so the clock is read often; the hook
// and the clock cost a few nanoseconds against a script's microseconds.
constexpr int kHookStep = 32;
// Allocated bytes between two looks at the clock.
constexpr size_t kClockBytes = 256u << 10;
// What a string argument costs a library call: one instruction per this many bytes.
constexpr size_t kScanBytesPerInstruction = 64;

}  // namespace

struct LuaSandbox::Impl {
    lua_State* L = nullptr;
    size_t limit = 0;
    size_t used = 0;
    size_t hostBytes = 0;
    // The run in progress
    int depth = 0;              // runs inside runs (a host function running a chunk)
    long long remaining = 0;    // instructions left
    int hookStep = kHookStep;   // instructions the count hook is set to
    size_t unchargedBytes = 0;  // allocated since the last charge
    size_t bytesSinceClock = 0;
    SteadyClock::time_point deadline;
    int timeLimitMs = LuaSandbox::kDefaultTimeLimitMs;
    int stepDepth = 0;
    SteadyClock::time_point stepDeadline;
    bool overBudget = false;
    bool overTime = false;
    bool outOfMemory = false;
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

bool running(const LuaSandbox::Impl* impl) { return impl->depth > 0; }

bool stopping(const LuaSandbox::Impl* impl) { return impl->overBudget || impl->overTime || impl->outOfMemory; }

// Takes `units` instructions off the run's budget; false once it is spent.
bool charge(LuaSandbox::Impl* impl, long long units) {
    if (!running(impl)) return true;
    if (impl->overBudget) return false;
    if (units >= impl->remaining) {
        impl->remaining = 0;
        impl->overBudget = true;
        return false;
    }
    impl->remaining -= units;
    return true;
}

// Texts copied into the host must fit under the memory cap and pay for their copy;
// false with `error` when they do not.
bool payForHostCopy(LuaSandbox::Impl* impl, size_t textBytes, std::string& error) {
    if (impl->used + impl->hostBytes + textBytes > impl->limit) {
        impl->outOfMemory = true;
        error = "out of script memory";
        return false;
    }
    if (!charge(impl, 1 + static_cast<long long>(textBytes / kScanBytesPerInstruction))) {
        error = "instruction budget exceeded";
        return false;
    }
    return true;
}

bool pastDeadline(LuaSandbox::Impl* impl) {
    if (running(impl) && SteadyClock::now() > impl->deadline) impl->overTime = true;
    return impl->overTime;
}

// Allocator with a cap: growth past the limit fails, which Lua reports as a
// memory error. During a run growth also pays for itself out of the
// instruction budget, and fails once the run is being stopped.
void* cappedAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto* impl = static_cast<LuaSandbox::Impl*>(ud);
    const size_t old = ptr ? osize : 0;
    if (nsize == 0) {
        impl->used -= old;
        std::free(ptr);
        return nullptr;
    }
    if (nsize > old) {
        const size_t grow = nsize - old;
        if (impl->used + impl->hostBytes + grow > impl->limit) {
            if (running(impl)) impl->outOfMemory = true;
            return nullptr;
        }
        if (running(impl)) {
            if (stopping(impl)) return nullptr;
            impl->unchargedBytes += grow;
            if (impl->unchargedBytes >= LuaSandbox::kBytesPerInstruction) {
                const size_t units = impl->unchargedBytes / LuaSandbox::kBytesPerInstruction;
                impl->unchargedBytes %= LuaSandbox::kBytesPerInstruction;
                if (!charge(impl, static_cast<long long>(units))) return nullptr;
            }
            impl->bytesSinceClock += grow;
            if (impl->bytesSinceClock >= kClockBytes) {
                impl->bytesSinceClock = 0;
                if (pastDeadline(impl)) return nullptr;
            }
        }
    }
    void* p = std::realloc(ptr, nsize);
    if (p) impl->used = impl->used - old + nsize;
    return p;
}

void countHook(lua_State* L, lua_Debug*) {
    auto* impl = implOf(L);
    impl->remaining -= impl->hookStep;
    if (impl->remaining <= 0) impl->overBudget = true;
    if (impl->overBudget) luaL_error(L, "instruction budget exceeded");
    if (pastDeadline(impl)) luaL_error(L, "time limit exceeded");
    if (impl->remaining < impl->hookStep) {
        impl->hookStep = static_cast<int>(impl->remaining);
        lua_sethook(L, countHook, LUA_MASKCOUNT, impl->hookStep);
    }
}

// Raises the error that ends a run stopped by a limit (the message is
// replaced by the run's own, which knows the limit).
int limitError(lua_State* L) { return luaL_error(L, "script limit reached"); }

int pushDataUnprotected(lua_State* L) {
    const auto* d = static_cast<const Data*>(lua_touserdata(L, 1));
    lua_pop(L, 1);
    PushData(L, *d, LuaTables::AsNil);
    return 1;
}

// Pushes `d` where a failed allocation must not jump over C++ objects: the
// push runs as a protected call, and false means it ran out of memory.
bool pushDataProtected(lua_State* L, const Data& d) {
    if (!d.isString()) {  // nil, booleans and numbers allocate nothing
        PushData(L, d, LuaTables::AsNil);
        return true;
    }
    lua_pushcfunction(L, pushDataUnprotected);
    lua_pushlightuserdata(L, const_cast<Data*>(&d));
    if (lua_pcall(L, 1, 1, 0) == LUA_OK) return true;
    lua_pop(L, 1);
    return false;
}

// Raises `error` as the Lua error of a C function: the text is copied out of
// the C++ string first, so the jump leaves no C++ object behind.
struct ErrorText {
    char text[LuaSandbox::kMaxErrorBytes];
    size_t size = 0;
    void set(const std::string& e) {
        size = e.size() < sizeof text ? e.size() : sizeof text;
        std::memcpy(text, e.data(), size);
    }
};

int raise(lua_State* L, const ErrorText& e) {
    lua_pushlstring(L, e.text, e.size);
    return lua_error(L);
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
    // The texts are copied into the host: they must fit under the cap and pay for their copy.
    LuaSandbox::Impl* impl = implOf(L);
    size_t textBytes = 0;
    for (int i = 1; i <= n; ++i)
        if (lua_type(L, i) == LUA_TSTRING) textBytes += lua_rawlen(L, i);
    if (!payForHostCopy(impl, textBytes, error)) return false;
    std::array<Data, kMaxHostArgs> args;
    for (int i = 0; i < n; ++i) args[i] = ToData(L, i + 1, LuaTables::AsNil);
    try {
        const Data result = slot.fn(HostArgs(args.data(), static_cast<size_t>(n)));
        if (pushDataProtected(L, result)) return true;
        impl->outOfMemory = true;
        error = "out of script memory";
        return false;
    } catch (const std::exception& e) {
        error = "host function '" + slot.name + "' failed: " + e.what();
    } catch (...) {
        error = "host function '" + slot.name + "' failed";
    }
    return false;
}

int hostTrampoline(lua_State* L) {
    auto* slot = static_cast<Slot*>(lua_touserdata(L, lua_upvalueindex(1)));
    ErrorText message;
    {
        std::string error;
        if (callHost(L, *slot, error)) return 1;
        message.set(error);
    }
    return raise(L, message);
}

bool tableGet(lua_State* L, TableAccess& t, std::string& error) {
    if (lua_type(L, 2) != LUA_TSTRING) {
        error = t.name + " keys are texts";
        return false;
    }
    try {
        if (pushDataProtected(L, t.get(lua_tostring(L, 2)))) return true;
        implOf(L)->outOfMemory = true;
        error = "out of script memory";
        return false;
    } catch (const std::exception& e) {
        error = t.name + ": " + e.what();
    }
    return false;
}

int tableIndex(lua_State* L) {
    auto* t = static_cast<TableAccess*>(lua_touserdata(L, lua_upvalueindex(1)));
    ErrorText message;
    {
        std::string error;
        if (tableGet(L, *t, error)) return 1;
        message.set(error);
    }
    return raise(L, message);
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
    LuaSandbox::Impl* impl = implOf(L);
    const size_t textBytes = lua_rawlen(L, 2) + (type == LUA_TSTRING ? lua_rawlen(L, 3) : 0);
    if (!payForHostCopy(impl, textBytes, error)) return false;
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
    ErrorText message;
    {
        std::string error;
        if (tableSet(L, *t, error)) return 0;
        message.set(error);
    }
    return raise(L, message);
}

// print() writes to the engine log instead of standard output: at most
// kMaxPrintBytes a call, paid for by the byte.
int sandboxPrint(lua_State* L) {
    const int n = lua_gettop(L);
    char line[LuaSandbox::kMaxPrintBytes + 64];  // no C++ object here: a Lua error may jump out
    size_t used = 0;
    size_t cut = 0;
    for (int i = 1; i <= n; ++i) {
        size_t len = 0;
        const char* text = luaL_tolstring(L, i, &len);
        if (i > 1 && used < LuaSandbox::kMaxPrintBytes) line[used++] = '\t';
        const size_t room = LuaSandbox::kMaxPrintBytes - used;
        const size_t take = len < room ? len : room;
        std::memcpy(line + used, text, take);
        used += take;
        cut += len - take;
        lua_pop(L, 1);
    }
    if (cut > 0)
        used += static_cast<size_t>(std::snprintf(line + used, sizeof line - used, " ... (%llu more bytes not printed)",
                                                  static_cast<unsigned long long>(cut)));
    if (!charge(implOf(L), 10 + static_cast<long long>(used / 4))) return limitError(L);
    Log::Line(std::string_view(line, used));
    return 0;
}

/* Library functions, charged for their loops */

enum class Cost {
    Plain,    // 1 + its text arguments' bytes
    Rep,      // string.rep: nothing to do for an empty result; the allocation pays the rest
    Range23,  // arguments 2 and 3 are a range (table.move, string.byte, utf8.codepoint)
    Range34,  // arguments 3 and 4 (table.concat)
    Unpack,   // arguments 2 and 3, the table's length by default
    Shift,    // table.insert / table.remove: the elements moved
    Sort,     // n log n comparisons
    PerArg,   // one per argument (string.char, utf8.char)
};

long long lengthOf(lua_State* L, int index) {
    const int type = lua_type(L, index);
    if (type == LUA_TTABLE || type == LUA_TSTRING) return static_cast<long long>(lua_rawlen(L, index));
    return 0;
}

long long integerArg(lua_State* L, int index, long long fallback) {
    int isNumber = 0;
    const lua_Integer v = lua_tointegerx(L, index, &isNumber);
    return isNumber ? static_cast<long long>(v) : fallback;
}

// Size of the range i..j, saturating, 0 when empty.
long long rangeSize(long long i, long long j) {
    if (j < i) return 0;
    const unsigned long long n = static_cast<unsigned long long>(j) - static_cast<unsigned long long>(i);
    return n >= static_cast<unsigned long long>(LLONG_MAX / 2) ? LLONG_MAX / 2 : static_cast<long long>(n) + 1;
}

long long costOf(lua_State* L, Cost cost) {
    const int n = lua_gettop(L);
    long long units = 1;
    for (int i = 1; i <= n; ++i)
        if (lua_type(L, i) == LUA_TSTRING) units += static_cast<long long>(lua_rawlen(L, i) / kScanBytesPerInstruction);
    switch (cost) {
        case Cost::Plain:
        case Cost::Rep:
            break;
        case Cost::Range23: {
            const long long len = lengthOf(L, 1);
            const long long i = integerArg(L, 2, 1);
            long long size = rangeSize(i, integerArg(L, 3, i));
            // string.byte and utf8.codepoint stop at the text's end
            if (lua_type(L, 1) == LUA_TSTRING && size > len) size = len;
            units += size;
            break;
        }
        case Cost::Range34:
            units += rangeSize(integerArg(L, 3, 1), integerArg(L, 4, lengthOf(L, 1)));
            break;
        case Cost::Unpack:
            units += rangeSize(integerArg(L, 2, 1), integerArg(L, 3, lengthOf(L, 1)));
            break;
        case Cost::Shift:
            units += lengthOf(L, 1);
            break;
        case Cost::Sort: {
            const long long len = lengthOf(L, 1);
            units += len * (1 + static_cast<long long>(std::log2(static_cast<double>(len) + 1)));
            break;
        }
        case Cost::PerArg:
            units += n;
            break;
    }
    return units;
}

// The wrapper around a library function: upvalue 1 the function, 2 its cost kind.
int chargedCall(lua_State* L) {
    auto* impl = implOf(L);
    const auto cost = static_cast<Cost>(lua_tointeger(L, lua_upvalueindex(2)));
    if (cost == Cost::Rep) {
        // string.rep(s, n [, sep]) with nothing to repeat loops n times for an empty text
        size_t sLen = 0, sepLen = 0;
        if (lua_type(L, 1) == LUA_TSTRING) lua_tolstring(L, 1, &sLen);
        if (lua_type(L, 3) == LUA_TSTRING) lua_tolstring(L, 3, &sepLen);
        int isNumber = 0;
        const lua_Integer count = lua_tointegerx(L, 2, &isNumber);
        if (lua_type(L, 1) == LUA_TSTRING && isNumber && (count <= 0 || (sLen == 0 && sepLen == 0))) {
            lua_pushliteral(L, "");
            return 1;
        }
    }
    if (!charge(impl, costOf(L, cost)) || pastDeadline(impl)) return limitError(L);
    // Called as a Lua call, not straight through: some library functions
    // (math.random) keep their state in upvalues of their own.
    const int args = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, args, LUA_MULTRET);
    return lua_gettop(L);
}

Cost costFor(const char* library, const char* name) {
    const std::string lib = library ? library : "";
    const std::string fn = name;
    if (lib == "string") {
        if (fn == "rep") return Cost::Rep;
        if (fn == "byte") return Cost::Range23;
        if (fn == "char") return Cost::PerArg;
    } else if (lib == "table") {
        if (fn == "move") return Cost::Range23;
        if (fn == "concat") return Cost::Range34;
        if (fn == "unpack") return Cost::Unpack;
        if (fn == "insert" || fn == "remove") return Cost::Shift;
        if (fn == "sort") return Cost::Sort;
    } else if (lib == "utf8") {
        if (fn == "codepoint") return Cost::Range23;
        if (fn == "char") return Cost::PerArg;
    } else if (fn == "select") {
        return Cost::PerArg;
    }
    return Cost::Plain;
}

// Replaces every C function in the table at `index` (or the globals named
// `names`) by its charged wrapper.
void chargeTable(lua_State* L, int index, const char* library) {
    index = lua_absindex(L, index);
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1)) {
            const Cost cost = costFor(library, lua_tostring(L, -2));
            lua_pushinteger(L, static_cast<lua_Integer>(cost));
            lua_pushcclosure(L, chargedCall, 2);  // takes the function and its cost
            lua_pushvalue(L, -2);                 // the key
            lua_insert(L, -2);
            lua_settable(L, index);  // replacing an existing key's value keeps the traversal valid
        } else {
            lua_pop(L, 1);
        }
    }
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
    // Every library function pays for its work (the string table is also the
    // strings' method table, so ("x"):rep(n) is charged as well).
    for (const char* name : kLibraries) {
        lua_getglobal(L, name);
        chargeTable(L, -1, name);
        lua_pop(L, 1);
    }
    lua_pushglobaltable(L);
    lua_newtable(L);  // the allowed base functions, charged, put back as globals
    for (const char* name : kBaseFunctions) {
        lua_getfield(L, -2, name);
        lua_setfield(L, -2, name);
    }
    chargeTable(L, -1, nullptr);
    for (const char* name : kBaseFunctions) {
        lua_getfield(L, -1, name);
        lua_setfield(L, -3, name);
    }
    lua_pop(L, 2);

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
    Impl& impl = *impl_;
    const int base = lua_gettop(L);
    // A run inside a run (a host function running a chunk) shares the outer one's limits.
    const bool outer = impl.depth == 0;
    bool spent = false;  // a step already past its time starts no other run
    if (outer) {
        impl.overBudget = impl.overTime = impl.outOfMemory = false;
        impl.remaining = budget_;
        impl.unchargedBytes = impl.bytesSinceClock = 0;
        if (impl.stepDepth > 0) {
            impl.deadline = impl.stepDeadline;
            spent = SteadyClock::now() > impl.deadline;
        } else {
            impl.deadline = SteadyClock::now() + std::chrono::milliseconds(impl.timeLimitMs);
        }
        impl.hookStep = budget_ < kHookStep ? budget_ : kHookStep;
        lua_sethook(L, countHook, LUA_MASKCOUNT, impl.hookStep);
    }
    ++impl.depth;
    lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);
    const int status = spent ? (impl.overTime = true, LUA_ERRRUN) : lua_pcall(L, 0, 1, 0);
    --impl.depth;
    if (outer) lua_sethook(L, nullptr, 0, 0);
    bool ok = status == LUA_OK;
    if (ok) {
        if (result) *result = ToData(L, -1, LuaTables::AsNil);
    } else if (impl.overTime) {
        error = "ran longer than the time limit of " + std::to_string(impl.timeLimitMs) + " ms";
    } else if (impl.overBudget) {
        error = "instruction budget of " + std::to_string(budget_) + " exceeded (instruction budget exceeded)";
    } else if (status == LUA_ERRMEM || impl.outOfMemory) {
        impl.outOfMemory = true;
        error = "out of script memory (" + std::to_string(impl.limit >> 20) + " MB)";
    } else {
        size_t len = 0;
        const char* msg = lua_tolstring(L, -1, &len);
        error = msg ? std::string(msg, len < kMaxErrorBytes ? len : kMaxErrorBytes) : "script error";
        if (len > kMaxErrorBytes) error += " ... (message cut at " + std::to_string(kMaxErrorBytes) + " bytes)";
    }
    lua_settop(L, base);
    // What a stopped run left behind (its locals, its half-built texts) goes at once.
    if (!ok && outer) lua_gc(L, LUA_GCCOLLECT);
    return ok;
}

bool LuaSandbox::runText(const std::string& code, const std::string& chunkName, Data* result, std::string& error) {
    const int chunk = compile(code, chunkName, false, error);
    if (!chunk) return false;
    const bool ok = run(chunk, result, error);
    release(chunk);
    return ok;
}

void LuaSandbox::clearGlobals() {
    lua_State* L = impl_->L;
    if (!L || impl_->depth > 0) return;
    lua_rawgeti(L, LUA_REGISTRYINDEX, impl_->scratchRef);
    bool any = false;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        lua_pop(L, 1);
        lua_pushvalue(L, -1);
        lua_pushnil(L);
        lua_rawset(L, -4);  // clearing a field during the traversal is allowed
        any = true;
    }
    lua_pop(L, 1);
    // Most conversations assign no globals: then there is nothing to give back.
    if (any) lua_gc(L, LUA_GCCOLLECT);
}

void LuaSandbox::setTimeLimitMs(int ms) { impl_->timeLimitMs = ms > 0 ? ms : 1; }
int LuaSandbox::timeLimitMs() const { return impl_->timeLimitMs; }

void LuaSandbox::beginStep() {
    if (impl_->stepDepth++ == 0)
        impl_->stepDeadline = SteadyClock::now() + std::chrono::milliseconds(impl_->timeLimitMs);
}

void LuaSandbox::endStep() {
    if (impl_->stepDepth > 0) --impl_->stepDepth;
}

bool LuaSandbox::lastRunOverBudget() const { return impl_->overBudget; }
bool LuaSandbox::lastRunOverTime() const { return impl_->overTime; }
bool LuaSandbox::lastRunHitLimit() const { return impl_->overBudget || impl_->overTime || impl_->outOfMemory; }

size_t LuaSandbox::memoryInUse() const { return impl_->used; }
size_t LuaSandbox::memoryLimit() const { return impl_->limit; }
void LuaSandbox::setHostBytes(size_t bytes) { impl_->hostBytes = bytes; }

}  // namespace vex

// The Lua sandbox: what scripts cannot reach, the instruction budget, the
// memory cap, and host functions that throw or were taken away.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/conversation/LuaSandbox.h"

using namespace vex;

namespace {
// Lets a test leave out what it does not need. The error is copied after a successful run as well,
// so a string reused by the caller does not keep an old message by accident.
bool runs(LuaSandbox& lua, const std::string& code, std::string* error = nullptr, Data* result = nullptr) {
    std::string e;
    const bool ok = lua.runText(code, "test", result, e);
    if (error) *error = e;
    return ok;
}
}  // namespace

TEST(LuaSandbox, RefusesEverythingOutsideTheConversationSubset) {
    LuaSandbox lua;
    const char* refused[] = {
        "os.exit(1)",
        "io.open('/etc/passwd')",
        "require('os')",
        "load('return 1')()",
        "loadstring('return 1')",
        "dofile('/etc/passwd')",
        "loadfile('/etc/passwd')",
        "debug.getinfo(1)",
        "package.loadlib('x', 'y')",
        "string.dump(print)",
        "('x').dump(print)",
        "return string.find(string.rep('a', 100000), '.-.-.-.-.-b')",
        "return ('abc'):gsub('b', 'x')",
        "collectgarbage()",
        "getmetatable('').__index.rep = nil",
        "setmetatable({}, {})",
        "pcall(error)",
        "coroutine.create(print)",
        "rawset(_ENV, 'ShowAlert', 1)",
    };
    // The scripts share one sandbox, so the working script after the loop also shows that a row of
    // refusals leaves it usable.
    for (const char* code : refused) {
        std::string error;
        EXPECT_FALSE(runs(lua, code, &error)) << code;
        EXPECT_FALSE(error.empty()) << code;
    }
    // What conversation scripts do use still works.
    Data r;
    ASSERT_TRUE(
        runs(lua, "local t = {} table.insert(t, math.floor(2.7)) return string.format('%d-%s', t[1], tostring(true))",
             nullptr, &r));
    // math.floor(2.7) gives 2, and tostring turns the boolean into text for %s.
    EXPECT_EQ(r.asString(), "2-true");
}

TEST(LuaSandbox, AnEndlessLoopStopsAtTheBudgetAndTheSandboxStaysUsable) {
    LuaSandbox lua;
    lua.setInstructionBudget(10000);
    // Three ways of never ending: a bare loop, a function that tail-calls itself, which does not
    // grow the stack and so never overflows it, and a loop that calls a library function on each
    // turn.
    for (const char* loop : {"while true do end", "local function f() return f() end return f()",
                             "repeat local x = ('a'):upper() until false"}) {
        std::string error;
        EXPECT_FALSE(runs(lua, loop, &error)) << loop;
        EXPECT_TRUE(lua.lastRunOverBudget()) << loop;
        EXPECT_NE(error.find("instruction budget of 10000 exceeded"), std::string::npos) << error;
    }
    Data r;
    // The budget is counted for each run, not over the sandbox's life; otherwise this script would
    // fail after the three above. The sum of 1 to 100 is 5050, and a run within budget resets the
    // flag.
    ASSERT_TRUE(runs(lua, "local n = 0 for i = 1, 100 do n = n + i end return n", nullptr, &r));
    EXPECT_EQ(r.asInt(), 5050);
    EXPECT_FALSE(lua.lastRunOverBudget());
}

TEST(LuaSandbox, MemoryIsCapped) {
    // The cap is 4 MiB and the script asks for one string of 64 MiB. After that failure the
    // sandbox must still have room for a small one.
    LuaSandbox lua(4u << 20);
    std::string error;
    EXPECT_FALSE(runs(lua, "local s = string.rep('x', 64 * 1024 * 1024) return #s", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(runs(lua, "return #string.rep('x', 1000)"));
}

TEST(LuaSandbox, HostFunctionsTakeArgumentsReturnResultsAndReportTheirFailures) {
    LuaSandbox lua;
    // Without arguments this gives 0 instead of reading a[0] from an empty list.
    lua.setFunction("Twice", [](HostArgs a) { return Data(a.empty() ? 0.0 : a[0].asDouble() * 2); });
    // The return type has to be written out: a lambda that just throws would be deduced as
    // returning void.
    lua.setFunction("Boom", [](HostArgs) -> Data { throw std::runtime_error("no chair"); });
    Data r;
    ASSERT_TRUE(runs(lua, "return Twice(2.5)", nullptr, &r));
    EXPECT_DOUBLE_EQ(r.asDouble(), 5.0);

    std::string error;
    EXPECT_FALSE(runs(lua, "Boom()", &error));
    EXPECT_NE(error.find("host function 'Boom' failed: no chair"), std::string::npos) << error;

    // A script cannot replace a host function; its assignment lands in its own globals.
    ASSERT_TRUE(runs(lua, "Twice = nil kept = Twice return Twice(1)", nullptr, &r));
    // Twice(1) still gives 2 after the script set Twice to nil. The script also stored the
    // function in kept, a script global that lives on into later runs and is called again below.
    EXPECT_DOUBLE_EQ(r.asDouble(), 2.0);

    // A reference kept past the unregistration errors instead of calling freed code.
    lua.removeFunction("Twice");
    EXPECT_FALSE(lua.hasFunction("Twice"));
    // The script still holds a value it can call, so the error has to come from the call itself
    // and not from a missing name.
    EXPECT_FALSE(runs(lua, "return kept(1)", &error));
    EXPECT_NE(error.find("'Twice' is not registered"), std::string::npos) << error;
}

TEST(LuaSandbox, TablesBackedByCppRefuseValuesTheyCannotHold) {
    LuaSandbox lua;
    std::vector<std::pair<std::string, Data>> store;
    // The script sees a table, but reads and writes go through these two functions. A missing key
    // returns an empty Data, which the script sees as nil.
    lua.setTable(
        "Variable",
        [&](const std::string& k) {
            for (auto& [key, v] : store)
                if (key == k) return v;
            return Data();
        },
        [&](const std::string& k, const Data& v) { store.emplace_back(k, v); });
    ASSERT_TRUE(runs(lua, "Variable['met'] = true"));
    ASSERT_EQ(store.size(), 1u);
    EXPECT_TRUE(store[0].second.asBool());
    Data r;
    ASSERT_TRUE(runs(lua, "return Variable['met'] and Variable['missing'] == nil", nullptr, &r));
    EXPECT_TRUE(r.asBool());
    // A Lua table is refused as a value, and on the next line a number is refused as a key, since
    // the callbacks take string keys.
    EXPECT_FALSE(runs(lua, "Variable['t'] = {}"));
    EXPECT_FALSE(runs(lua, "Variable[1] = true"));
}

// Hostile conversation scripts: every line of the table must end within a
// bound of wall time and memory, as a sandbox run, as an entry's script, as a
// condition and as a bark, and leave the game able to play on. The bounds are
// correctness bounds (a frozen game never ends), not speed targets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/conversation/ConversationEngine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "support/OutsideFileKinds.h"

using namespace vex;

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr double kWallBoundSeconds = 5.0;
// How much the process may grow over a table of runs; the address sanitizer
// keeps up to 256 MB of freed memory in quarantine on top.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kGrowthBoundMegabytes = 800;
#else
constexpr long kGrowthBoundMegabytes = 400;
#endif

const char* const kHostile[] = {
    "string.rep('', math.maxinteger)",
    "return ('' ):rep(math.maxinteger, '')",
    "return #('x'):rep(1e9)",
    "table.move({}, 1, 1 << 40, 1)",
    "table.move({1, 2}, 1, math.maxinteger, 2)",
    "while true do local s = ('x'):rep(1000000) end",
    "local s = 'x' while true do s = s .. s end",
    "local s = '' while true do s = s .. 'xxxxxxxx' end",
    "local t = {} for i = 1, 1e9 do t[i] = i end",
    "local t = {string.byte(('x'):rep(900000), 1, -1)} while true do table.remove(t, 1) end",
    "local t = {string.byte(('x'):rep(900000), 1, -1)} while true do table.insert(t, 1, 0) end",
    "local t = {string.byte(('x'):rep(900000), 1, -1)} while true do table.sort(t) end",
    "local t = {string.byte(('x'):rep(900000), 1, -1)} while true do local s = table.concat(t) end",
    "local t = {string.byte(('x'):rep(900000), 1, -1)} while true do local n = select('#', table.unpack(t)) end",
    "local s = ('x'):rep(1000000) while true do local n = utf8.len(s) end",
    "local s = ('x'):rep(1000000) while true do local n = s:upper() end",
    "local s = ('x'):rep(1000000) while true do local n = string.format('%s%s', s, s) end",
    "local s = ('x'):rep(1000000) while true do local n = tostring(s) .. s end",
    "local a, b = ('x'):rep(12000000), ('x'):rep(11999999) .. 'x' while true do local _ = a == b end",
    "local a, b = ('x'):rep(12000000), ('x'):rep(11999999) .. 'y' while true do local _ = a < b end",
    "local s = ('x'):rep(8 * 1024 * 1024) local i = 0 while true do i = i + 1 Variable['v' .. i] = s end",
    "local s = ('x'):rep(8 * 1024 * 1024) local i = 0 while true do i = i + 1 SetQuestField('q', 'f' .. i, s) end",
    "Variable['big'] = ('x'):rep(31 * 1024 * 1024)",
    "local s = ('x'):rep(8 * 1024 * 1024) while true do print(s) end",
    "while true do print(('x'):rep(4096)) end",
    "error(('x'):rep(1024 * 1024))",
    "local t = {} local i = 0 while true do i = i + 1 t[i] = ('x'):rep(65536) .. i end",
    "local function f(n) return f(n + 1) + 1 end return f(1)",
    "local t = {} setmetatable = nil while true do t = {t} end",
    "return string.format('%99.99f', -1e308):rep(1e6)",
    "return table.unpack({}, 1, 1e8)",
    "return string.char(table.unpack({}, 1, 999999))",
    "return #table.concat({}, ('x'):rep(1000), 1, math.maxinteger)",
    "while true do local n = math.random() end",
};

double secondsSince(SteadyClock::time_point t) { return std::chrono::duration<double>(SteadyClock::now() - t).count(); }

long residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

std::string jsonText(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "\"";
}

// One conversation running `code` as a script, one as a condition, one bark each way.
std::string databaseFor(const std::string& code) {
    const std::string c = jsonText(code);
    std::string condition = code.rfind("return ", 0) == 0 ? code.substr(7) : "(function() " + code + " end)()";
    // a condition is an expression: wrap statements in a function called at once
    const std::string e = jsonText(condition);
    return R"J({"database": "Hostile", "actors": [{"name": "Kirel", "player": true}, {"name": "Girl"}],
      "conversations": [
        {"title": "Script", "actor": "Kirel", "conversant": "Girl", "entries": [
          {"id": 0, "links": [1]}, {"id": 1, "text": "Hi.", "script": )J" +
           c + R"J(}]},
        {"title": "Condition", "actor": "Kirel", "conversant": "Girl", "entries": [
          {"id": 0, "links": [1]}, {"id": 1, "text": "Hi.", "condition": )J" +
           e + R"J(}]},
        {"title": "Bark script", "actor": "Girl", "conversant": "Girl", "entries": [
          {"id": 0, "links": [1]}, {"id": 1, "text": "Meow.", "script": )J" +
           c + R"J(}]},
        {"title": "Bark condition", "actor": "Girl", "conversant": "Girl", "entries": [
          {"id": 0, "links": [1]}, {"id": 1, "text": "Meow.", "condition": )J" +
           e + R"J(}]},
        {"title": "Fine", "actor": "Kirel", "conversant": "Girl", "entries": [
          {"id": 0, "links": [1]}, {"id": 1, "text": "Still here.", "script": "local s = ('x'):rep(1000) Variable['ok'] = #s"}]}
      ]})J";
}

}  // namespace

TEST(HostileScripts, EverySandboxRunEndsWithinBoundsAndTheSandboxStaysUsable) {
    LuaSandbox lua;
    lua.setFunction("SetQuestField", [](HostArgs) { return Data(); });
    std::vector<std::pair<std::string, Data>> store;
    lua.setTable(
        "Variable", [](const std::string&) { return Data(); },
        [&](const std::string& k, const Data& v) { store.emplace_back(k, v); });
    const long before = residentMegabytes();
    for (const char* code : kHostile) {
        SCOPED_TRACE(code);
        const auto start = SteadyClock::now();
        std::string error;
        Data result;
        lua.runText(code, "hostile", &result, error);  // an empty text repeated is simply empty
        EXPECT_LT(secondsSince(start), kWallBoundSeconds);
        EXPECT_LE(lua.memoryInUse(), lua.memoryLimit());
        EXPECT_LE(error.size(), 2 * LuaSandbox::kMaxErrorBytes);
        lua.clearGlobals();
        Data r;
        ASSERT_TRUE(lua.runText("local s = ('x'):rep(1000) return #s", "after", &r, error)) << error;
        EXPECT_EQ(r.asInt(), 1000);
    }
    EXPECT_LT(residentMegabytes() - before, kGrowthBoundMegabytes) << "megabytes grown";
    // Nothing unbounded reached the host: the variable copies stopped at the cap.
    size_t hostBytes = 0;
    for (const auto& kv : store) hostBytes += kv.second.isString() ? kv.second.asString().size() : 0;
    EXPECT_LT(hostBytes, 8 * LuaSandbox::kDefaultMemoryLimit);
}

// The charged library still does what it did (math.random keeps its state in
// an upvalue of its own, which the charging wrapper must not hide).
TEST(HostileScripts, TheChargedLibraryStillWorks) {
    LuaSandbox lua;
    Data r;
    std::string error;
    ASSERT_TRUE(
        lua.runText("local t = {3, 1, 2} table.sort(t) local n = math.random(1, 6) "
                    "return table.concat(t, ',') .. string.format('|%d|', n >= 1 and n <= 6 and 1 or 0) .. "
                    "('ab'):rep(2, '-') .. #table.move({1, 2, 3}, 1, 3, 2) .. select('#', table.unpack({1, 2})) "
                    ".. string.byte('A') .. utf8.char(72) .. tostring(math.random() < 1)",
                    "lib", &r, error))
        << error;
    EXPECT_EQ(r.asString(), "1,2,3|1|ab-ab4265Htrue");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(lua.runText("for i = 1, 1000 do math.random() end", "r", nullptr, error));
}

TEST(HostileScripts, TheWatchdogEndsARunThatCountsNoInstructionsInTime) {
    LuaSandbox lua;
    lua.setInstructionBudget(1000000000);  // only the clock can stop these
    lua.setTimeLimitMs(50);
    for (const char* code : {"while true do end",
                             "local a, b = ('x'):rep(8000000), ('x'):rep(7999999) .. 'x' "
                             "while true do local _ = a == b end",
                             "while true do local s = ('x'):rep(100000) end"}) {
        SCOPED_TRACE(code);
        const auto start = SteadyClock::now();
        std::string error;
        EXPECT_FALSE(lua.runText(code, "slow", nullptr, error));
        EXPECT_LT(secondsSince(start), 2.0);
        EXPECT_TRUE(lua.lastRunOverTime()) << error;
        EXPECT_NE(error.find("ran longer than the time limit of 50 ms"), std::string::npos) << error;
    }
    // A step shares one limit over its runs: the second run of a spent step does not start.
    lua.beginStep();
    std::string error;
    EXPECT_FALSE(lua.runText("while true do end", "a", nullptr, error));
    const auto start = SteadyClock::now();
    EXPECT_FALSE(lua.runText("return 1", "b", nullptr, error));
    EXPECT_LT(secondsSince(start), 0.04);
    lua.endStep();
    EXPECT_TRUE(lua.runText("return 1", "c", nullptr, error)) << error;
}

TEST(HostileScripts, TheLogKeepsPrintedAndErrorLinesShort) {
    LuaSandbox lua;
    Log::ClearCapture();
    std::string error;
    ASSERT_TRUE(lua.runText("print(('x'):rep(100000), 'tail')", "print", nullptr, error)) << error;
    ASSERT_FALSE(Log::Captured().empty());
    const std::string& line = Log::Captured().back();
    EXPECT_LE(line.size(), LuaSandbox::kMaxPrintBytes + 64);
    EXPECT_NE(line.find("more bytes not printed"), std::string::npos);
    // The log itself cuts any line and keeps its capture bounded in bytes.
    const std::string huge(1u << 20, 'y');
    for (int i = 0; i < 100; ++i) Log::Line(huge);
    size_t bytes = 0;
    for (const auto& l : Log::Captured()) {
        EXPECT_LE(l.size(), Log::kMaxLineBytes + 64);
        bytes += l.size();
    }
    EXPECT_LE(bytes, 16u << 20);
    Log::ClearCapture();
}

TEST(HostileScripts, EachLineEndsItsConversationOrBarkAndTheGamePlaysOn) {
    const long before = residentMegabytes();
    for (const char* code : kHostile) {
        SCOPED_TRACE(code);
        Engine engine;
        ConversationEngine& c = engine.system<ConversationEngine>();
        c.RegisterFunction("Nothing", [](HostArgs) { return Data(); });
        std::vector<std::string> events;
        c.AddListener([&](ConversationEvent ev, const std::string& title) {
            events.push_back((ev == ConversationEvent::Started ? "start " : "end ") + title);
        });
        std::string error;
        ASSERT_TRUE(c.LoadDatabaseText(databaseFor(code), "Hostile.json", &error)) << error;
        for (const char* title : {"Script", "Condition"}) {
            SCOPED_TRACE(title);
            events.clear();
            const auto start = SteadyClock::now();
            ASSERT_TRUE(c.StartConversation(title));
            // a line whose condition fails simply is not said; a stopped one ends the talk
            EXPECT_FALSE(c.isConversationActive() && c.view().text != "Hi.");
            if (c.isConversationActive()) c.StopConversation();
            EXPECT_LT(secondsSince(start), kWallBoundSeconds);
            EXPECT_EQ(events.back(), std::string("end ") + title);
        }
        for (const char* title : {"Bark script", "Bark condition"}) {
            SCOPED_TRACE(title);
            std::string speaker, text;
            const auto start = SteadyClock::now();
            c.Bark(title, speaker, text);
            c.Bark(title, speaker, text);  // a bark stopped at a limit stays silent
            EXPECT_LT(secondsSince(start), kWallBoundSeconds);
        }
        ASSERT_TRUE(c.StartConversation("Fine"));
        EXPECT_EQ(c.view().text, "Still here.");
        EXPECT_EQ(c.GetVariable("ok").asInt(), 1000);
    }
    EXPECT_LT(residentMegabytes() - before, kGrowthBoundMegabytes) << "megabytes grown";
}

// A 12 MB text needs 24 MB while it is built: with the first talk's 12 MB
// global still held the second could not build its own under the 32 MB cap.
TEST(HostileScripts, AConversationsGlobalsEndWithIt) {
    // Building 12 MB texts is slow under the sanitizers: this test is about memory, not time.
    Settings::Set("CONVERSATION_SCRIPT_MILLISECONDS", "5000");
    Engine engine;
    ConversationEngine& c = engine.system<ConversationEngine>();
    std::string error;
    ASSERT_TRUE(c.LoadDatabaseText(R"J({"database": "G", "actors": [{"name": "K", "player": true}, {"name": "G"}],
      "conversations": [
        {"title": "Fill", "actor": "K", "conversant": "G", "entries": [
          {"id": 0, "links": [1]}, {"id": 1, "text": "Full.", "script": "big = ('x'):rep(12 * 1024 * 1024) mark = 1"}]},
        {"title": "Next", "actor": "K", "conversant": "G", "entries": [
          {"id": 0, "links": [1]}, {"id": 1, "text": "Next.", "script": "Variable['seen'] = mark == nil Variable['room'] = #('y'):rep(12 * 1024 * 1024)"}]}
      ]})J",
                                   "G.json", &error))
        << error;
    ASSERT_TRUE(c.StartConversation("Fill"));
    EXPECT_EQ(c.view().text, "Full.");
    c.StopConversation();
    ASSERT_TRUE(c.StartConversation("Next"));
    EXPECT_EQ(c.view().text, "Next.");
    EXPECT_TRUE(c.GetVariable("seen").asBool());
    EXPECT_EQ(c.GetVariable("room").asInt(), 12 * 1024 * 1024);
    Settings::ClearOverrides();
}

TEST(HostileScripts, ConversationDatabasesThatAreSpecialFilesAreRefused) {
    const auto assets = std::filesystem::temp_directory_path() / ("vex-outside-talk-" + std::to_string(getpid()));
    Settings::Set("ASSETS_DIR", assets.string());
    Engine engine;
    ConversationEngine& c = engine.system<ConversationEngine>();
    for (const auto& f :
         special::MakeSpecialFiles((assets / "conversations").string(), "Talk", ".json", Files::kMaxContentBytes)) {
        SCOPED_TRACE(f.what);
        const auto start = SteadyClock::now();
        std::string error;
        EXPECT_FALSE(c.LoadDatabase(special::StemOf(f.path), &error));
        EXPECT_NE(error.find("cannot be read: "), std::string::npos) << error;
        EXPECT_LT(secondsSince(start), kWallBoundSeconds);
    }
    Settings::ClearOverrides();
    std::filesystem::remove_all(assets);
}

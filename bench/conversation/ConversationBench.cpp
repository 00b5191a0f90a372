// Starting a conversation through its trigger until the first subtitle is on
// the panel, and one condition evaluation that calls a host function.
#include <benchmark/benchmark.h>

#include "platform/conversation/ConversationEngine.h"
#include "platform/conversation/ConversationPanel.h"
#include "platform/conversation/ConversationTrigger.h"

using namespace vex;

namespace {

// Entry 0 has no text and only links to entry 1, so reaching the first subtitle means following a
// link and evaluating a condition that calls IsClose(). The title "Talk" has to match the name
// given to the trigger below.
const char* kDatabase = R"J({
  "database": "Bench",
  "actors": [{"name": "Kirel", "player": true}, {"name": "Girl"}],
  "conversations": [{"title": "Talk", "actor": "Kirel", "conversant": "Girl", "entries": [
    {"id": 0, "links": [1]},
    {"id": 1, "text": "Hello.", "condition": "IsClose()", "links": [2, 3]},
    {"id": 2, "actor": "Kirel", "text": "Follow me.", "condition": "not Variable['Following']"},
    {"id": 3, "actor": "Kirel", "text": "Bye."}
  ]}]
})J";

// Times the enabling of the trigger plus one engine frame. The host function and database are set
// up beforehand, so neither registration nor parsing is counted.
void BM_TriggerToFirstSubtitle(benchmark::State& state) {
    Engine engine;
    ConversationEngine& c = engine.system<ConversationEngine>();
    c.RegisterFunction("IsClose", [](HostArgs) { return Data(true); });
    c.LoadDatabaseText(kDatabase, "Bench.json");
    c.MarkReady();
    auto* panel = engine.CreateGameObject("Panel")->AddComponent<ConversationPanel>();
    GameObject* girl = engine.CreateGameObject("Girl");
    auto* trigger = girl->AddComponent<ConversationTrigger>();
    trigger->conversation = "Talk";
    // Switched off before the setup frame, so that the conversation begins with the enable inside
    // the timed loop.
    trigger->setEnabled(false);
    engine.Frame();
    for (auto _ : state) {
        trigger->setEnabled(true);  // starts the conversation
        engine.Frame();             // the panel shows the line
        benchmark::DoNotOptimize(panel->subtitleText()->text.size());
        // Puts the world back to its starting state outside the timing. Without the stop and the
        // disable, the next pass would enable a trigger that is already on, with the conversation
        // still open, and would not measure a start.
        state.PauseTiming();
        c.StopConversation();
        trigger->setEnabled(false);
        engine.Frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TriggerToFirstSubtitle)
    ->Name("conversation start, trigger to first subtitle/figure")
    ->Unit(benchmark::kMicrosecond);

// Measures running a compiled chunk, with the crossing from Lua into C++ and back.
void BM_ConditionWithHostCall(benchmark::State& state) {
    LuaSandbox lua;
    int calls = 0;
    lua.setFunction("IsNextChairCloseEnough", [&](HostArgs) {
        ++calls;
        return Data(true);
    });
    std::string error;
    // Compiled once, so the loop pays only for the run. The host function returns true, so "and"
    // goes on to its right side, "not false", and the condition as a whole is true.
    const int chunk = lua.compile("IsNextChairCloseEnough() and not false", "bench", true, error);
    Data result;
    for (auto _ : state) {
        lua.run(chunk, &result, error);
        benchmark::DoNotOptimize(result);
    }
    benchmark::DoNotOptimize(calls);
    state.counters["goal"] = 5000;  // ns
}
BENCHMARK(BM_ConditionWithHostCall)->Name("condition with a host call/figure")->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();

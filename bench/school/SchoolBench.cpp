// The story-mode school "SceneFinalOutputSelectionReal" as shipped, headless:
// - one frame with its NPCs brought in (seated pupils and teachers, girls
//   standing about, the four late arrivals, the clock, bark checks, the look ray and prompts);
// - a conversation started through a schoolgirl's trigger until its first
//   subtitle is on the panel;
// - one condition evaluation that calls the real host function
//   "IsNextChairCloseEnough" (current NPC, nearest free chair of the school).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "dialogue/MyLuaFunctions.h"
#include "platform/conversation/ConversationEngine.h"
#include "platform/conversation/ConversationPanel.h"
#include "platform/conversation/ConversationTrigger.h"
#include "platform/conversation/LuaSandbox.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

using namespace vex;

namespace {

const char* const kSchool = "SceneFinalOutputSelectionReal";

// Opens the school and lets it run `seconds` of game time (the four late arrivals are all in
// after four game minutes, 41 s).
std::unique_ptr<Engine> OpenSchool(double seconds = 3.0) {
    AllStaticMemberVariable::STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE = false;
    AllStaticMemberVariable::STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE_ROUTINE = false;
    auto engine = std::make_unique<Engine>();
    if (!engine->scenes().LoadScene(kSchool)) return nullptr;
    engine->RunSeconds(seconds);  // the NPCs are in, the navigation mesh is built
    return engine;
}

int ActiveNpcs(Engine& engine) { return static_cast<int>(engine.FindGameObjectsWithTag("Respawn").size()); }

void BM_SchoolFrame(benchmark::State& state) {
    auto engine = OpenSchool(45.0);
    if (!engine) {
        state.SkipWithError("the school did not load");
        return;
    }
    for (auto _ : state) engine->Frame();
    state.counters["npcs"] = ActiveNpcs(*engine);
    state.counters["goal"] = 1000;  // µs
    state.SetLabel("headless, the school's NPCs brought in");
}

void BM_SchoolConversationStart(benchmark::State& state) {
    auto engine = OpenSchool();
    GameObject* girl = engine ? engine->FindAny("Schoolgirl_1_AI") : nullptr;
    auto* panel = engine ? engine->FindObjectOfType<ConversationPanel>() : nullptr;
    if (!girl || !panel) {
        state.SkipWithError("no schoolgirl or no panel in the school");
        return;
    }
    ConversationEngine& c = engine->system<ConversationEngine>();
    auto* trigger = girl->GetComponent<ConversationTrigger>();
    for (auto _ : state) {
        trigger->setEnabled(true);  // starts "Schoolgirl Talk"
        engine->Frame();            // the panel shows her first line
        benchmark::DoNotOptimize(panel->subtitleText()->text.size());
        state.PauseTiming();
        c.StopConversation();
        trigger->setEnabled(false);
        engine->RunFrames(1);
        AllStaticMemberVariable::blockNewUIDialogueForFewSeconds = false;
        state.ResumeTiming();
    }
    state.SetLabel("Schoolgirl Talk, trigger to first subtitle, in the school frame");
}

void BM_ConditionWithRealHostCall(benchmark::State& state) {
    auto engine = OpenSchool();
    GameObject* girl = engine ? engine->FindAny("Schoolgirl_1_AI") : nullptr;
    auto* registry = engine ? FindComponent<MyLuaFunctions>(*engine, "Dialogue Manager") : nullptr;
    if (!girl || !registry) {
        state.SkipWithError("no schoolgirl or no registry in the school");
        return;
    }
    girl->GetComponent<ConversationTrigger>()->startOnEnable = false;
    girl->GetComponent<ConversationTrigger>()->setEnabled(true);  // she is the one being talked to
    LuaSandbox lua;
    lua.setFunction("IsNextChairCloseEnough", [&](HostArgs) { return Data(registry->IsNextChairCloseEnough()); });
    std::string error;
    const int chunk = lua.compile("IsNextChairCloseEnough() and not false", "bench", true, error);
    Data result;
    for (auto _ : state) {
        lua.run(chunk, &result, error);
        benchmark::DoNotOptimize(result);
    }
    state.counters["chairs"] = static_cast<double>(engine->FindGameObjectsWithTag("SchoolChair").size());
    state.counters["goal"] = 5000;  // ns
    state.SetLabel("IsNextChairCloseEnough over the school's free chairs");
}

}  // namespace

int main(int argc, char** argv) {
    // As the game runs without --verbose: the game's lines go to the log file only.
    Log::SetEcho(false);
    const std::string logPath = (std::filesystem::temp_directory_path() / "bench_school.log").string();
    Log::OpenFile(logPath);
    benchmark::RegisterBenchmark("school frame, 17 NPCs/figure", BM_SchoolFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("conversation start in the school/figure", BM_SchoolConversationStart)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("condition with a host call, chairs/figure", BM_ConditionWithRealHostCall)
        ->Unit(benchmark::kNanosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Log::CloseFile();
    std::filesystem::remove(logPath);
    return 0;
}

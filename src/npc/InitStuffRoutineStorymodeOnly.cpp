#include "npc/InitStuffRoutineStorymodeOnly.h"

#include "flow/AllStaticMemberVariable.h"
#include "platform/content/TypeRegistry.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "player/ThirdPersonCharacter.h"

namespace vex {

namespace {
constexpr float kFirstTickSeconds = 2.0f;
constexpr float kTickSeconds = 1.0f;
constexpr float kCopyRemovalSeconds = 0.001f;
}  // namespace

void InitStuffRoutineStorymodeOnly::Start() {
    clockObject = engine().Find("StoryModeClock");
    StartCoroutine(clockRoutine(kFirstTickSeconds));
}

Routine InitStuffRoutineStorymodeOnly::clockRoutine(float firstWait) {
    co_await WaitSeconds(firstWait);
    for (;;) {
        tick();
        co_await WaitSeconds(kTickSeconds);
    }
}

std::string InitStuffRoutineStorymodeOnly::PeriodOf(int h) {
    if (h < 8) return "(before School)";
    if (h < 12) return "(School starts)";
    if (h == 12) return "(Lunch Break)";
    if (h < 18) return "(School continues)";
    return "(School finished)";
}

std::string InitStuffRoutineStorymodeOnly::clockText() const {
    const int seconds = 6 * second;
    return "CLOCK " + std::to_string(hour - minues) + ":" + (minute <= 9 ? "0" : "") + std::to_string(minute) + ":" +
           (seconds <= 9 ? "0" : "") + std::to_string(seconds) + " " + spacingAMPM + " " + PeriodOf(hour);
}

void InitStuffRoutineStorymodeOnly::tick() {
    if (++second == 10) {
        second = 0;
        if (++minute == 60) {
            minute = 0;
            ++hour;  // the day does not wrap at midnight
        }
    }
    if (hour == 13) {
        minues = 12;
        spacingAMPM = "p.m.";
    }
    if (!clockObject) clockObject = engine().Find("StoryModeClock");
    if (hour >= 12) spacingAMPM = "p.m.";
    if (GameObject* o = clockObject.get())
        if (auto* text = o->GetComponent<Text>()) text->text = clockText();
}

void InitStuffRoutineStorymodeOnly::deactivateALlNavMeshAgent() {
    for (const auto& r : respawns)
        if (GameObject* npc = r.get())
            if (auto* agent = npc->GetComponent<NavMeshAgent>()) agent->setEnabled(false);
}

void InitStuffRoutineStorymodeOnly::deactivateInAdvanceAllDeadNPCS() {
    for (const auto& r : respawns)
        if (GameObject* npc = r.get(); npc && !npc->GetComponent<ThirdPersonCharacter>()) npc->SetActive(false);
}

void OnlyKeepOneInstance::Awake() {
    using S = AllStaticMemberVariable;
    bool* flag = nullptr;
    if (gameObject().name() == "MyPrefab_All_AI_Characters")
        flag = &S::STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE;
    else if (gameObject().name() == "AI_InitStuffRoutine")
        flag = &S::STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE_ROUTINE;
    if (!flag) return;
    if (!*flag) {
        *flag = true;
        return;
    }
    // The copy goes quiet at once and is removed with the next frame's
    // destruction (never from inside its own creation).
    gameObject().SetActive(false);
    engine().Destroy(&gameObject(), kCopyRemovalSeconds);
}

VEX_COMPONENT(InitStuffRoutineStorymodeOnly, Component) {
    t.field("respawns", &InitStuffRoutineStorymodeOnly::respawns);
    t.field("hour", &InitStuffRoutineStorymodeOnly::hour);
    t.field("minute", &InitStuffRoutineStorymodeOnly::minute);
    t.field("second", &InitStuffRoutineStorymodeOnly::second);
    t.method("deactivateALlNavMeshAgent", &InitStuffRoutineStorymodeOnly::deactivateALlNavMeshAgent);
    t.method("deactivateInAdvanceAllDeadNPCS", &InitStuffRoutineStorymodeOnly::deactivateInAdvanceAllDeadNPCS);
}

VEX_COMPONENT(OnlyKeepOneInstance, Component) {}

}  // namespace vex

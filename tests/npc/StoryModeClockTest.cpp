// The school-day clock: the first tick after 2 s, ten ticks a game minute,
// the periods at their borders, p.m. from noon, no wrap at midnight, and
// single instances across scene loads.
#include <gtest/gtest.h>

#include "common/AllStaticMemberVariable.h"
#include "npc/InitStuffRoutineStorymodeOnly.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

using namespace vex;

namespace {
// gtest builds a new fixture for each test, so each starts with its own engine at time zero, from
// which the tick times below are counted.
struct ClockScene : ::testing::Test {
    Engine engine;
    Text* clock = nullptr;
    InitStuffRoutineStorymodeOnly* routine = nullptr;
    void SetUp() override {
        clock = engine.CreateGameObject("StoryModeClock")->AddComponent<Text>();
        routine = engine.CreateGameObject("AI_InitStuffRoutine")->AddComponent<InitStuffRoutineStorymodeOnly>();
    }
};
}  // namespace

TEST_F(ClockScene, RunsFrom745InTenthsOfAMinute) {
    engine.RunSeconds(1.9);
    EXPECT_EQ(clock->text, "");
    // 1.9 s plus 0.2 s crosses the first tick at 2 s. The stored second goes from 0 to 1 and is
    // shown times six, as 06.
    engine.RunSeconds(0.2);
    EXPECT_EQ(clock->text, "CLOCK 7:45:06 a.m. (before School)");
    // One tick a second from 2 s to 151 s makes 150 ticks, which is fifteen game minutes of ten
    // ticks: 7:45 becomes 8:00.
    engine.RunSeconds(149.0);
    EXPECT_EQ(clock->text, "CLOCK 8:00:00 a.m. (School starts)");
    // The fast-time button: six ticks a second of real time.
    engine.time().timeScale = 6.0f;
    engine.RunSeconds(6.0);  // scaled seconds: six ticks
    EXPECT_EQ(clock->text, "CLOCK 8:00:36 a.m. (School starts)");
}

TEST_F(ClockScene, PeriodsAndTwelveHourTextAtTheBorders) {
    struct Case {
        int hour, minute, second;  // before the tick
        const char* text;
    };
    // A stored second of 9 is the last tenth of the minute, so a single tick carries through
    // minute 59 into the hour.
    const Case cases[] = {
        {7, 59, 9, "CLOCK 8:00:00 a.m. (School starts)"},     {11, 59, 9, "CLOCK 12:00:00 p.m. (Lunch Break)"},
        {12, 59, 9, "CLOCK 1:00:00 p.m. (School continues)"}, {17, 59, 9, "CLOCK 6:00:00 p.m. (School finished)"},
        {23, 59, 9, "CLOCK 12:00:00 p.m. (School finished)"}, {24, 59, 9, "CLOCK 13:00:00 p.m. (School finished)"},
        {9, 5, 0, "CLOCK 9:05:06 a.m. (School starts)"},
    };
    for (const Case& k : cases) {
        routine->hour = k.hour;
        routine->minute = k.minute;
        routine->second = k.second;
        // This is the amount taken off the hour for the text, as it stands before the tick. For
        // 12:59 it is still 0, so the tick itself has to raise it to 12 to show hour 13 as 1. Hour
        // 25 less 12 gives the 13:00:00 case.
        routine->minues = k.hour >= 13 ? 12 : 0;
        routine->spacingAMPM = k.hour >= 12 ? "p.m." : "a.m.";
        routine->tick();
        EXPECT_EQ(clock->text, k.text) << k.hour << ":" << k.minute;
    }
}

TEST(OnlyKeepOneInstance, LaterCopiesOfTheContainerAndTheSchedulerGo) {
    using S = AllStaticMemberVariable;
    // The flags are static and outlive the engine; one left true by another test would make the
    // first copy here count as a later one.
    S::STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE = false;
    S::STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE_ROUTINE = false;
    Engine engine;
    for (int copy = 0; copy < 2; ++copy)
        for (const char* name : {"MyPrefab_All_AI_Characters", "AI_InitStuffRoutine", "Other"})
            engine.CreateGameObject(name)->AddComponent<OnlyKeepOneInstance>();
    engine.Frame();
    engine.Frame();
    for (const char* name : {"MyPrefab_All_AI_Characters", "AI_InitStuffRoutine"}) {
        int found = 0;
        for (auto* o : engine.FindObjectsOfType<OnlyKeepOneInstance>(true))
            if (o->gameObject().name() == name) ++found;
        EXPECT_EQ(found, 1) << name;
    }
    // Of six objects, one copy of each of the two guarded names is gone, which leaves 1 + 1 + 2.
    EXPECT_EQ(engine.FindObjectsOfType<OnlyKeepOneInstance>(true).size(), 4u);  // both "Other" stay
    EXPECT_TRUE(S::STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE);
    EXPECT_TRUE(S::STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE_ROUTINE);
    S::STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE = false;
    S::STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE_ROUTINE = false;
}

// Routines: waits on scaled time, frame waits, nesting, and when they stop.
#include <gtest/gtest.h>

#include "TestComponents.h"

namespace vex::test {
namespace {

class Waiter : public Component {
public:
    std::vector<std::string> steps;
    Routine waitThenMark(double seconds) {
        steps.push_back("begin");
        co_await WaitSeconds(seconds);
        steps.push_back("after " + std::to_string(engine().time().time).substr(0, 4));
        co_await NextFrame{};
        steps.push_back("next frame");
        co_await child();
        steps.push_back("child done");
    }
    Routine child() {
        co_await WaitSeconds(0.1);
        steps.push_back("child");
    }
    Routine forever() {
        while (true) {
            ++ticks;
            co_await NextFrame{};
        }
    }
    int ticks = 0;
};

TEST(Routines, RunToFirstWaitAtOnceThenResumeOnScaledTime) {
    Engine engine;
    auto* w = engine.CreateGameObject("W")->AddComponent<Waiter>();
    w->StartCoroutine(w->waitThenMark(0.8));
    EXPECT_EQ(w->steps, (std::vector<std::string>{"begin"}));
    engine.RunFrames(47);  // 0.783 s of game time
    EXPECT_EQ(w->steps.size(), 1u);
    engine.RunFrames(1);  // 0.8 s
    ASSERT_GE(w->steps.size(), 2u);
    EXPECT_EQ(w->steps[1].substr(0, 7), "after 0");
    engine.RunSeconds(0.2);
    EXPECT_EQ(w->steps, (std::vector<std::string>{"begin", w->steps[1], "next frame", "child", "child done"}));
}

TEST(Routines, TimeScaleSixShortensWaitsAndMultipliesFixedSteps) {
    Engine engine;
    GameObject* o = engine.CreateGameObject("W");
    auto* w = o->AddComponent<Waiter>();
    auto* r = o->AddComponent<Recorder>();
    engine.time().timeScale = 6.0f;
    w->StartCoroutine(w->waitThenMark(3.0));
    // 3 s of game time at scale 6 pass in half a second of wall time: 30 frames of 1/60 s.
    engine.RunFrames(29);
    EXPECT_EQ(w->steps.size(), 1u);
    engine.RunFrames(2);
    EXPECT_GE(w->steps.size(), 2u);
    // Fixed steps follow game time: about 0.02 s each, so ~5 per 1/60 s frame.
    EXPECT_NEAR(r->fixedUpdates, 31 * 5, 2);
}

TEST(Routines, DeactivationAndDestructionStopThemButDisablingDoesNot) {
    Engine engine;
    GameObject* o = engine.CreateGameObject("W");
    auto* w = o->AddComponent<Waiter>();
    w->StartCoroutine(w->forever());
    engine.RunFrames(3);
    const int ticks = w->ticks;
    w->setEnabled(false);
    engine.RunFrames(3);
    EXPECT_EQ(w->ticks, ticks + 3) << "a disabled component's routines go on";
    o->SetActive(false);
    engine.RunFrames(3);
    o->SetActive(true);
    engine.RunFrames(3);
    EXPECT_EQ(w->ticks, ticks + 3) << "deactivation stopped the routine for good";

    w->StartCoroutine(w->forever());
    engine.Destroy(o);
    engine.RunFrames(2);  // must not touch the destroyed owner
}

TEST(Routines, StartOnInactiveObjectIsIgnored) {
    Engine engine;
    GameObject* o = engine.CreateGameObject("W");
    auto* w = o->AddComponent<Waiter>();
    o->SetActive(false);
    w->StartCoroutine(w->forever());
    engine.RunFrames(2);
    EXPECT_EQ(w->ticks, 0);
}

}  // namespace
}  // namespace vex::test

// The animator: controller loading and its errors, transitions, events,
// damping, root motion, and the shipped controllers' names and timings.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/animation/Animator.h"
#include "platform/content/SceneFile.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

using namespace vex;

namespace {

// Receives animation events on the animator's object.
class EventProbe : public Component {
public:
    std::vector<std::string> calls;
    // Whole hundredths keep float formatting out of the comparison: an argument of 0.5 is recorded
    // as "step 50". The cast drops any further digits.
    void onStep(float v) { calls.push_back("step " + std::to_string(static_cast<int>(v * 100))); }
    void onPing() { calls.push_back("ping"); }
};
// Controller events name their receiver by string, so these names must equal the "method" values
// in kSmall.
VEX_COMPONENT(EventProbe, Component) {
    t.method("onStep", &EventProbe::onStep);
    t.method("onPing", &EventProbe::onPing);
}

// Takes over root motion by implementing the listener. It only sums the displacement and never
// moves the object, so a test can tell whether the animator still moved the transform itself.
class MoveProbe : public Component, public AnimatorMoveListener {
public:
    Vector3 received{0};
    int calls = 0;
    void OnAnimatorMove(Animator& a) override {
        received += a.deltaPosition();
        ++calls;
    }
};

// Goes through the same two stages as a file, JSON text to Data and Data to controller, and
// returns null if either fails. The message is copied out only on failure and only if the caller
// passed a string; success leaves that string as it was.
std::shared_ptr<const AnimatorController> Parse(const std::string& json, std::string* error = nullptr) {
    Data d;
    std::string err;
    if (!ParseJson(json, "test.json", d, err)) {
        if (error) *error = err;
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    if (!AnimatorController::FromData(d, "test", "test.json", *c, err)) {
        if (error) *error = err;
        return nullptr;
    }
    return c;
}

// The controller that the fixture tests share. "Walk" is false by default, so a test that wants to
// stay in the Walk state must also set the bool, or the Walk to Idle transition takes it out
// again. Only Idle to Walk has a duration; the others switch at once. Walk moves forward at Speed
// times 2, which is 1 unit per second with the default of 0.5. Its events are listed out of time
// order.
const char* kSmall = R"({
  "parameters": [{"name": "Walk", "type": "bool"}, {"name": "Speed", "type": "float", "default": 0.5},
                 {"name": "Hit", "type": "trigger"}, {"name": "Dead", "type": "bool"}],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "length": 1.0, "loop": true},
    {"name": "Walk", "length": 0.5, "loop": true, "rootMotion": {"forward": {"param": "Speed", "scale": 2.0}},
     "events": [{"time": 0.5, "method": "onStep", "arg": 0.5}, {"time": 0.0, "method": "onPing"}]},
    {"name": "Hit", "length": 0.4},
    {"name": "Dead", "length": 1.0}
  ],
  "transitions": [
    {"from": "Any State", "to": "Dead", "conditions": [{"param": "Dead", "is": true}]},
    {"from": "Idle", "to": "Walk", "duration": 0.2, "conditions": [{"param": "Walk", "is": true}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"param": "Walk", "is": false}]},
    {"from": "Any State", "to": "Hit", "conditions": [{"param": "Hit"}]},
    {"from": "Hit", "to": "Idle", "exitTime": 1.0}
  ]})";

struct AnimatorFixture : ::testing::Test {
    Engine engine;
    GameObject* obj = nullptr;
    Animator* animator = nullptr;
    void SetUp() override {
        // Captured lines outlast a single test, and some tests here count matches over the whole
        // capture, so each starts from an empty one.
        Log::ClearCapture();
        obj = engine.CreateGameObject("Body");
        animator = obj->AddComponent<Animator>();
        std::string err;
        // Assigned directly, without a look-up by name, so these tests need no controller file on
        // disk.
        animator->controller.asset = Parse(kSmall, &err);
        ASSERT_TRUE(animator->controller.asset) << err;
    }
    // Names the source state while a cross-fade is running; the target shows only through
    // GetNextAnimatorStateInfo.
    std::string state() { return animator->GetCurrentAnimatorStateInfo(0).name(); }
};

}  // namespace

// Each case must give no controller and an error that holds both the file name and the listed
// fragment. A new validation rule needs just one more row.
TEST(AnimatorControllerTest, BrokenControllersAreErrorsNamingTheFileAndPlace) {
    struct Case {
        const char* json;
        const char* expected;
    } cases[] = {
        {R"({"states": []})", "needs a list of states"},
        {R"({"states": [{"name": "A", "length": 0}]})", "state 'A': 'length' must be above 0"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
         "unknown state 'B'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A",
             "conditions": [{"param": "Nope", "is": true}]}]})",
         "unknown parameter 'Nope'"},
        {R"({"parameters": [{"name": "F", "type": "float"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"param": "F", "is": true}]}]})",
         "'is' needs a bool parameter"},
        {R"({"parameters": [{"name": "X", "type": "vector"}], "states": [{"name": "A"}]})", "unknown type 'vector'"},
        {R"({"states": [{"name": "A", "events": [{"time": 2, "method": "m"}]}]})", "normalised time"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "conditions or an exit time"},
        {R"({"states": [{"name": "A", "colour": 1}]})", "unknown key 'colour'"},
        {R"({"states": [{"name": "A"}],)", "malformed JSON"},
        {nullptr, "nested deeper than 64 levels"},  // 20,000 levels, built below
    };
    // The 20,000 brackets are never closed in full, so the depth limit has to trip on the way in;
    // a parser that read on to the end would report something else. The string has to outlive the
    // loop, because the case keeps only a pointer into it.
    const std::string deep = R"({"states": [{"name": "A", "events": )" + std::string(20000, '[') + "}]}";
    for (Case& c : cases) {
        // The null entry stands for the text built at run time, which the table of literals cannot
        // hold.
        if (!c.json) c.json = deep.c_str();
        std::string err;
        EXPECT_EQ(Parse(c.json, &err), nullptr) << c.json;
        EXPECT_NE(err.find("test.json"), std::string::npos) << err;
        EXPECT_NE(err.find(c.expected), std::string::npos) << "got: " << err;
    }
}

TEST(AnimatorControllerTest, ControllerFieldFailsTheLoadForMissingOrBrokenAssets) {
    Engine engine;
    auto* a = engine.CreateGameObject("Body")->AddComponent<Animator>();
    std::string err;
    EXPECT_FALSE(SetField(*a, "controller", Data("NoSuchController"), &err));
    EXPECT_NE(err.find("animators/NoSuchController.json"), std::string::npos) << err;
    err.clear();
    // A path is turned down as a name, with a different message from that of a missing file.
    EXPECT_FALSE(SetField(*a, "controller", Data("../scenes/GameInitScene"), &err));
    EXPECT_NE(err.find("not a controller name"), std::string::npos) << err;

    ASSERT_TRUE(SetField(*a, "controller", Data("Player"), &err)) << err;
    // The default state is current as soon as the field is set, before any Step.
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).name(), "Idle");
    EXPECT_TRUE(a->GetBool("OnGround"));  // defaults apply
}

TEST_F(AnimatorFixture, BoolTransitionCrossFadesThenEntersTheState) {
    EXPECT_EQ(state(), "Idle");
    animator->SetBool("Walk", true);
    // Halfway through the 0.2 s fade. The later 0.15 s brings the total to 0.25 s, which completes
    // it.
    animator->Step(0.1f);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(state(), "Idle");  // the source stays current during the fade
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).name(), "Walk");
    animator->Step(0.15f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(state(), "Walk");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Walk"));

    animator->SetBool("Walk", false);
    animator->Step(0.01f);  // no duration: at once
    EXPECT_EQ(state(), "Idle");
}

TEST_F(AnimatorFixture, TriggerIsConsumedAndExitTimeReturns) {
    animator->SetTrigger("Hit");
    animator->Step(0.01f);
    EXPECT_EQ(state(), "Hit");
    // Without consumption the Any State transition would still have its condition met here, as its
    // trigger would still be set.
    animator->Step(0.01f);
    EXPECT_EQ(state(), "Hit");  // consumed: no re-entry from Any State
    // Hit lasts 0.4 s, and 0.01 + 0.39 s reaches that length. The further short step lets the exit
    // transition be taken even if rounding falls just below 1.
    animator->Step(0.39f);      // normalised time reaches 1
    animator->Step(0.01f);
    EXPECT_EQ(state(), "Idle");

    animator->SetTrigger("Hit");
    // A reset before the next Step withdraws the request, so no transition sees it.
    animator->ResetTrigger("Hit");
    animator->Step(0.01f);
    EXPECT_EQ(state(), "Idle");
}

TEST_F(AnimatorFixture, AnyStateDoesNotReenterItsOwnTarget) {
    animator->SetBool("Dead", true);
    // "Dead" stays true, so the Any State condition holds on every step. Unless the current state
    // is left out as a target, each step would restart it and the normalised time could not grow.
    animator->Step(0.5f);
    EXPECT_EQ(state(), "Dead");
    const float t = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
    animator->Step(0.5f);
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, t);  // kept playing, not restarted
}

TEST_F(AnimatorFixture, EventsCallBoundMethodsOncePerLoop) {
    auto* probe = obj->AddComponent<EventProbe>();
    // Keeps the Walk to Idle transition from firing during the run.
    animator->SetBool("Walk", true);
    animator->Play("Walk");
    // The 0.5 s "Walk" clip over 1.1 s: entry ping, then per loop a step at 0.25 s and a ping at 0.5 s.
    for (int i = 0; i < 11; ++i) animator->Step(0.1f);
    std::vector<std::string> expected{"ping", "step 50", "ping", "step 50", "ping"};
    EXPECT_EQ(probe->calls, expected);
}

TEST_F(AnimatorFixture, EventWithoutReceiverLogsOnce) {
    animator->SetBool("Walk", true);
    animator->Play("Walk");
    // 2 s is four loops of the 0.5 s clip, so "onStep" comes due four times and may be reported
    // only once.
    for (int i = 0; i < 20; ++i) animator->Step(0.1f);
    int lines = 0;
    // The comparison adds 1 for a matching line and 0 otherwise. Only "onStep" is counted, since
    // "onPing" has no receiver here either.
    for (auto& l : Log::Captured()) lines += l.find("event 'onStep'") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(AnimatorFixture, UnknownParameterIsLoggedOnceAndIgnored) {
    animator->SetBool("Nope", true);
    // The same unknown name is used three times, by two setters and a getter, and has to give one
    // line in all.
    animator->SetFloat("Nope", 1.0f, 0.1f, 0.02f);
    EXPECT_FALSE(animator->GetBool("Nope"));
    int lines = 0;
    for (auto& l : Log::Captured()) lines += l.find("parameter 'Nope' does not exist") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // The message names the object, so that a wrong parameter can be traced in a scene with many
    // animators.
    EXPECT_NE(Log::Captured().front().find("'Body'"), std::string::npos);
}

TEST_F(AnimatorFixture, DampedFloatApproachesWithoutOvershoot) {
    float last = animator->GetFloat("Speed");
    EXPECT_FLOAT_EQ(last, 0.5f);
    float afterTenthSecond = 0;
    for (int i = 0; i < 100; ++i) {
        // The arguments after the value are the damping time and the time step, both in seconds.
        // Nothing moves between calls: the value advances only when SetFloat is called.
        animator->SetFloat("Speed", 0.0f, 0.1f, 0.02f);
        const float v = animator->GetFloat("Speed");
        EXPECT_LE(v, last);
        EXPECT_GE(v, 0.0f);
        last = v;
        // The fifth call, so 5 * 0.02 = 0.1 s, one damping time. A plain exponential decay from
        // 0.5 would be near 0.18 here, well inside the bounds below.
        if (i == 4) afterTenthSecond = v;
    }
    EXPECT_GT(afterTenthSecond, 0.05f);  // damped, not set
    EXPECT_LT(afterTenthSecond, 0.4f);
    EXPECT_LT(last, 1e-3f);
    animator->SetFloat("Speed", 0.8f);  // undamped
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.8f);
}

TEST_F(AnimatorFixture, RootMotionMovesTheTransformOrGoesToTheListener) {
    obj->transform().setRotation(math::Euler(0, 90, 0));  // facing +X
    animator->SetBool("Walk", true);
    animator->Play("Walk");
    animator->SetFloat("Speed", 1.5f);
    animator->Step(0.5f);
    // 2.0 * 1.5 units per second for 0.5 s along the facing direction.
    EXPECT_NEAR(animator->deltaPosition().x, 1.5f, 1e-4f);
    // With no listener on the object, the animator applies the displacement to the transform
    // itself.
    EXPECT_NEAR(obj->transform().position().x, 1.5f, 1e-4f);

    animator->speed = 2.0f;  // playback speed scales root motion
    // Added after the animator has already stepped: a listener that arrives late must still be
    // found.
    auto* probe = obj->AddComponent<MoveProbe>();
    animator->Step(0.5f);
    EXPECT_EQ(probe->calls, 1);
    // 2.0 * 1.5 units per second for 0.5 s at double speed gives 3.0.
    EXPECT_NEAR(probe->received.x, 3.0f, 1e-4f);
    EXPECT_NEAR(obj->transform().position().x, 1.5f, 1e-4f);  // the listener owns the move

    animator->applyRootMotion = false;
    animator->Play("Idle");
    animator->Step(0.5f);
    EXPECT_NEAR(glm::length(animator->deltaPosition()), 0.0f, 1e-6f);
}

TEST_F(AnimatorFixture, DisabledAnimatorDoesNotAdvanceInFrames) {
    animator->Play("Walk");
    animator->setEnabled(false);
    // Frames are run by the engine instead of calling Step, because the enabled flag has to be
    // honoured by the frame loop. Exactly 0 means not even one frame got through.
    engine.RunFrames(10);
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    animator->setEnabled(true);
    engine.RunFrames(10);
    // "Walk" is false, so the animator may already have returned to Idle; the check needs only
    // that the current state's time moves.
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

// The names the game looks up in its controllers.
TEST(ShippedControllersTest, HoldEveryNameTheGameUses) {
    // Setting an unknown parameter is merely logged and ignored, so a renamed one would not stop
    // the game. This list turns such a rename into a test failure; keep it in step with the names
    // the code looks up.
    const std::vector<std::string> motorBools{"Crouch",
                                              "OnGround",
                                              "Action",
                                              "Dragging",
                                              "DoBathtub",
                                              "TiedUpStanding",
                                              "SitPoseTiedUpLegSpread",
                                              "SitPoseTiedUp",
                                              "Crawling",
                                              "EquippedWithKatana",
                                              "SitPose1",
                                              "SalutePose",
                                              "Die",
                                              "StealthKill1_a",
                                              "StealthKill1_b",
                                              "StealthKill2_a",
                                              "StealthKill2_b",
                                              "Crossbow",
                                              "CrossbowAim",
                                              "Jumping"};
    const std::vector<std::string> motorStates{"MakeRagDoll",    "m_Salute",       "BathTubSitting", "StealthKill1_a",
                                               "StealthKill1_b", "StealthKill2_a", "StealthKill2_b", "SitPose1",
                                               "Action",         "ActionKatana"};
    struct Case {
        std::string controller;
        // An empty list means nothing of that kind is checked for the controller.
        std::vector<std::string> bools, floats, states;
    } cases[] = {
        {"Player", motorBools, {"Forward", "Turn", "JumpLeg"}, motorStates},
        {"NPC", motorBools, {"Forward", "Turn", "JumpLeg"}, motorStates},
        {"Cat", {"catRun", "catIdle", "catHungry", "catAlive", "catSecurityCameraOn"}, {}, {}},
        {"DoorSliding", {"opening", "closing"}, {}, {}},
        {"Guillotine", {"Cut"}, {}, {}},
    };
    for (const Case& c : cases) {
        std::string err;
        auto ctl = AnimatorControllers::Load(c.controller, &err);
        // Ends the whole test at the first controller that fails to load, since the checks below
        // dereference the pointer.
        ASSERT_TRUE(ctl) << err;
        for (auto& b : c.bools) {
            const int i = ctl->parameterIndex(b);
            // A missing name has a negative index, which must not reach the cast and subscript
            // below; hence ASSERT and not EXPECT.
            ASSERT_GE(i, 0) << c.controller << " lacks " << b;
            EXPECT_EQ(ctl->parameters[static_cast<size_t>(i)].type, AnimatorParameterType::Bool) << b;
        }
        for (auto& f : c.floats) {
            const int i = ctl->parameterIndex(f);
            ASSERT_GE(i, 0) << c.controller << " lacks " << f;
            EXPECT_EQ(ctl->parameters[static_cast<size_t>(i)].type, AnimatorParameterType::Float) << f;
        }
        for (auto& s : c.states) EXPECT_GE(ctl->stateIndex(s), 0) << c.controller << " lacks state " << s;
    }
    // Every shipped controller loads.
    for (auto& entry : std::filesystem::directory_iterator(Files::Join(Files::AssetsDir(), "animators"))) {
        std::string err;
        // The stem drops the extension, as Load takes a bare name. Every entry of the folder is
        // treated as a controller, so a stray file there fails the test; EXPECT lets one run
        // report all the broken ones.
        EXPECT_TRUE(AnimatorControllers::Load(entry.path().stem().string(), &err)) << err;
    }
}

// A stealth-kill victim's flag is a one-shot: the motor clears it once the
// state is entered; the animation then runs into "MakeRagDoll" a few seconds later.
TEST(ShippedControllersTest, StealthKillVictimReachesMakeRagDollAfterAFewSeconds) {
    for (const char* victim : {"StealthKill1_b", "StealthKill2_b"}) {
        // A new engine for each victim, so no state or flag carries over from the first to the
        // second.
        Engine engine;
        auto* a = engine.CreateGameObject("Victim")->AddComponent<Animator>();
        ASSERT_TRUE(a->setController("NPC"));
        a->SetBool(victim, true);
        float t = 0.0f;
        bool cleared = false;
        // The 20 s cap ends the loop if the state is never reached; t then fails the upper bound
        // below.
        while (t < 20.0f && !a->GetCurrentAnimatorStateInfo(0).IsName("MakeRagDoll")) {
            a->Step(0.02f);
            t += 0.02f;
            if (a->GetCurrentAnimatorStateInfo(0).IsName(victim)) {
                // Plays the motor's part and drops the flag only once the state is current, that
                // is, after any fade into it. Clearing it also records that the victim state was
                // really entered on the way.
                a->SetBool(victim, false);
                cleared = true;
            }
        }
        EXPECT_TRUE(cleared) << victim;
        // Between 150 and 300 steps of 0.02 s: long enough for the kill to play out, short enough
        // to show that the exit is timed.
        EXPECT_GT(t, 3.0f) << victim;
        EXPECT_LT(t, 6.0f) << victim;
    }
}

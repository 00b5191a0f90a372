// The tape in one process: inputs come back before the frame they came
// before while live ones are refused, clock and device readings come back in
// order, web replies arrive in the frame they arrived in without the network,
// and button presses are inputs or checks depending on where they come from.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/replay/ReplaySession.h"
#include "online/LocalServer.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Random.h"
#include "platform/core/Tape.h"
#include "platform/input/Input.h"
#include "platform/input/UiInput.h"
#include "platform/ui/Widgets.h"
#include "platform/web/Web.h"

namespace vex {
namespace {

class TapeListener : public Component {
public:
    std::vector<long> clicks;  // frames
    void hit() { clicks.push_back(engine().time().frameCount); }
};
VEX_COMPONENT(TapeListener, Component) { t.method("hit", &TapeListener::hit); }

class TapeTest : public ::testing::Test {
protected:
    void TearDown() override {
        Tape::Stop();
        Clock::SetSource({});
    }
};

// What the game sees of the input in one frame.
std::string seen(Engine& e) {
    Input& in = e.system<Input>();
    Vector2 stick(0, 0);
    const bool held = in.StickOverride("Movement", stick);
    std::string s = std::to_string(in.touchCount());
    if (in.touchCount() > 0) {
        const Touch t = in.GetTouch(0);
        s += " f" + std::to_string(t.fingerId) + " p" + std::to_string(static_cast<int>(t.phase)) + " " +
             std::to_string(t.position.x) + "," + std::to_string(t.position.y);
    }
    s += held ? " stick " + std::to_string(stick.x) + "," + std::to_string(stick.y) : " no stick";
    s += in.GetKey("left shift") ? " shift" : "";
    return s;
}

TEST_F(TapeTest, ReplayFeedsEachInputBeforeItsFrameAndRefusesLiveOnes) {
    // One step of a run: the inputs made before frame `i`.
    auto inputs = [](Input& in, int i) {
        if (i == 1) in.PointerDown(1, Vector2(900, 300));
        if (i == 2) in.PointerMove(1, Vector2(880, 310));
        if (i == 3) in.SetKey("left shift", true);
        if (i == 4) in.SetStickOverride("Movement", Vector2(0.5f, 1.0f));
        if (i == 6) {
            in.PointerUp(1, Vector2(870, 310));
            in.ClearStickOverride("Movement");
        }
        if (i == 7) in.SetKey("left shift", false);
    };
    std::vector<std::string> recorded, replayed;
    Tape::StartRecording();
    {
        Engine engine;
        for (int i = 0; i < 10; ++i) {
            inputs(engine.system<Input>(), i);
            engine.Frame();
            recorded.push_back(seen(engine));
        }
    }
    const std::vector<TapeEntry> tape = Tape::entries();

    Engine engine;
    Tape::StartReplay(tape, [&engine](const TapeEntry& e) { FeedRecordedInput(engine, e); });
    for (int i = 0; i < 10; ++i) {
        // A live finger and key between the frames: the recording drives the game now.
        engine.system<Input>().PointerDown(7, Vector2(10, 10));
        engine.system<Input>().SetKey("left shift", i % 2 == 0);
        engine.Frame();
        replayed.push_back(seen(engine));
    }
    EXPECT_EQ(replayed, recorded);
    EXPECT_TRUE(Tape::divergences().empty());
    EXPECT_EQ(Tape::unused(), 0u);
}

TEST_F(TapeTest, ClockAndDeviceReadingsComeBackInOrder) {
    int64_t now = 1798197442000;
    Clock::SetSource([&now] { return now += 7; });
    Tape::StartRecording();
    Engine engine;
    engine.Frame();
    const int64_t first = Clock::NowMs();
    engine.Frame();
    const int second = Clock::Millisecond();
    const uint32_t bits = Random::DeviceBits();
    std::vector<TapeEntry> tape = Tape::entries();

    Clock::SetSource([] { return int64_t{5}; });  // the replay's own clock is never asked
    Tape::StartReplay(tape, {});
    engine.Frame();
    EXPECT_EQ(Clock::NowMs(), first);
    engine.Frame();
    EXPECT_EQ(Clock::Millisecond(), second);
    EXPECT_EQ(Random::DeviceBits(), bits);
    EXPECT_TRUE(Tape::divergences().empty());

    // A replay that reads once more than its recording sees the last time again, and says so.
    EXPECT_EQ(Clock::NowMs(), first + 7);
    ASSERT_EQ(Tape::divergences().size(), 1u);
    EXPECT_NE(Tape::divergences()[0].find("read clock once more than the recording holds"), std::string::npos)
        << Tape::divergences()[0];
}

TEST_F(TapeTest, WebRepliesComeBackInTheirFrameWithoutTheNetwork) {
    vextest::LocalServer server;
    server.answer(200, "OK 7", 30);
    auto run = [&](long& doneAt, WebResponse& probe) {
        Engine engine;
        engine.Frame();
        auto request = engine.system<WebRequests>().PostForm(server.url("/stats"), {{"func", "getLEVEL"}});
        probe = Web::Get(server.url("/probe"), 100);
        for (int i = 0; i < 600 && !request->isDone(); ++i) {
            engine.Frame();
            if (Tape::recording()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        doneAt = request->isDone() ? engine.time().frameCount : -1;
        return request;
    };
    long recordedAt = 0, replayedAt = 0;
    WebResponse recordedProbe, replayedProbe;
    Tape::StartRecording();
    const auto recorded = run(recordedAt, recordedProbe);
    ASSERT_TRUE(recorded->isDone());
    ASSERT_GT(recordedAt, 1);  // the reply took some frames
    const std::vector<TapeEntry> tape = Tape::entries();
    const size_t asked = server.requests().size();
    server.answer(500, "changed");

    Tape::StartReplay(tape, {});
    const auto replayed = run(replayedAt, replayedProbe);
    EXPECT_EQ(replayedAt, recordedAt);
    EXPECT_EQ(replayed->responseCode(), 200);
    EXPECT_EQ(replayed->text(), "OK 7");
    EXPECT_EQ(replayed->error(), "");
    EXPECT_EQ(replayedProbe.status, recordedProbe.status);
    EXPECT_EQ(replayedProbe.body, "OK 7");
    EXPECT_EQ(server.requests().size(), asked);  // nothing went out
    EXPECT_TRUE(Tape::divergences().empty());
}

// A canvas with one button that notes the frames it was pressed in.
struct ButtonWorld {
    Engine engine;
    TapeListener* listener = engine.CreateGameObject("Listener")->AddComponent<TapeListener>();
    Button* button = nullptr;
    explicit ButtonWorld(Vector2 centre) {
        GameObject* canvas = engine.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* o = engine.CreateGameObject("ButtonGo", &canvas->transform());
        button = o->AddComponent<Button>();
        button->anchorMin = button->anchorMax = Vector2(0, 0);
        button->anchoredPosition = Vector2(centre.x, 720 - centre.y);
        button->sizeDelta = Vector2(100, 100);
        Binding b;
        b.target = &listener->gameObject();
        b.component = "TapeListener";
        b.method = "hit";
        button->onClick.push_back(b);
    }
    void tap(Vector2 at) {
        engine.system<Input>().PointerDown(0, at);
        engine.Frame();
        engine.system<Input>().PointerUp(0, at);
        engine.Frame();
    }
};

TEST_F(TapeTest, PressesFromOutsideAreInputsAndTouchedOnesAreChecked) {
    Tape::StartRecording();
    std::vector<long> recordedClicks;
    {
        ButtonWorld w(Vector2(200, 200));
        w.engine.Frame();
        w.button->Press();  // a key binding presses it from outside the game
        w.engine.Frame();
        w.tap(Vector2(200, 200));  // a finger presses it inside a frame
        recordedClicks = w.listener->clicks;
    }
    const std::vector<TapeEntry> tape = Tape::entries();
    size_t presses = 0, checks = 0;
    for (const TapeEntry& e : tape) {
        presses += e.kind == "press";
        checks += e.kind == "pressed";
    }
    EXPECT_EQ(presses, 1u);
    EXPECT_EQ(checks, 1u);
    ASSERT_EQ(recordedClicks.size(), 2u);

    {
        ButtonWorld w(Vector2(200, 200));
        Tape::StartReplay(tape, [&w](const TapeEntry& e) { FeedRecordedInput(w.engine, e); });
        w.button->Press();  // live: refused
        for (int i = 0; i < 4; ++i) w.engine.Frame();
        EXPECT_EQ(w.listener->clicks, recordedClicks);
        EXPECT_TRUE(Tape::divergences().empty());
        EXPECT_EQ(Tape::unused(), 0u);
    }
    {
        // The same inputs in a world whose button stands elsewhere: the touch misses it,
        // and the press the recording checked is left over.
        ButtonWorld w(Vector2(600, 500));
        Tape::StartReplay(tape, [&w](const TapeEntry& e) { FeedRecordedInput(w.engine, e); });
        for (int i = 0; i < 4; ++i) w.engine.Frame();
        EXPECT_EQ(w.listener->clicks.size(), 1u);
        EXPECT_EQ(Tape::unused(), 1u);
    }
}

}  // namespace
}  // namespace vex

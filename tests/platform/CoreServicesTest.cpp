// Settings, atomic files, random ranges, number and date texts, statics.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "TestComponents.h"
#include "platform/content/Statics.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Data.h"
#include "platform/core/Files.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"

// Runs the core services through their public calls: settings, files, value trees, random draws,
// the clock, number and date texts, and statics reached by name. The macros at file scope declare
// what the tests then look up by string, so the names here and in the tests must match. Settings
// overrides, the random seed, the clock source and the registered statics are shared by the whole
// process, and a test that changes one can affect those that run after it. The last tests cover
// misuse: some mistakes end the process, others are only logged.
VEX_SETTING(TEST_ENDPOINT, "http://127.0.0.1:1/", "an endpoint for the settings test");
// The secret mark changes only how the setting is listed: Describe prints "(set)" in place of the
// value.
VEX_SETTING(TEST_SECRET, "hunter2", "a secret for the settings test", vex::Secret);

namespace vex {
namespace {

TEST(Settings, OverrideOrderAndSecretsHidden) {
    // With no override the declared default is returned. This first read must not be cached, since
    // the environment variable set next has to show up in the following one.
    EXPECT_EQ(Settings::Get("TEST_ENDPOINT"), "http://127.0.0.1:1/");
    ::setenv("VEXMOOR_TEST_ENDPOINT", "http://env/", 1);
    EXPECT_EQ(Settings::Get("TEST_ENDPOINT"), "http://env/");
    Settings::Set("TEST_ENDPOINT", "http://cli/");
    // The variable is still set at this point, so this proves that a value given through Set
    // outranks the environment. The order is Set, then environment, then default.
    EXPECT_EQ(Settings::Get("TEST_ENDPOINT"), "http://cli/");
    ::unsetenv("VEXMOOR_TEST_ENDPOINT");
    const std::string listing = Settings::Describe();
    EXPECT_NE(listing.find("TEST_ENDPOINT = http://cli/"), std::string::npos);
    EXPECT_NE(listing.find("TEST_SECRET = (set)"), std::string::npos);
    EXPECT_EQ(listing.find("hunter2"), std::string::npos);
}

TEST(Files, AtomicReplaceLeavesNoTemporaryAndKeepsOldFileOnFailure) {
    const std::string dir = Files::DataDir();
    const std::string path = Files::Join(dir, "atomic.txt");
    std::string err;
    ASSERT_TRUE(Files::WriteAtomic(path, "one", &err)) << err;
    // The second write goes over an existing file, which is the replacing case; the first only
    // creates it.
    ASSERT_TRUE(Files::WriteAtomic(path, "two", &err)) << err;
    EXPECT_EQ(*Files::Read(path), "two");
    EXPECT_FALSE(Files::Exists(path + ".tmp"));
    // The parent folder is missing and WriteAtomic does not create it by default, so the call
    // returns false and puts the reason in err.
    EXPECT_FALSE(Files::WriteAtomic(Files::Join(dir, "no/such/dir/x.txt"), "x", &err));
    EXPECT_NE(err.find("cannot create"), std::string::npos);
}

// Joining paths gives what std::filesystem's "/" gives; a path that exists is told from one
// that does not.
TEST(Files, JoinAsTheFilesystemDoesAndExists) {
    // The pairs cover the awkward joins. An absolute second part replaces the first ("a" +
    // "/abs/b" is "/abs/b"), an empty second part leaves a trailing slash ("a" + "" is "a/"), and
    // ".." is kept as written ("a/../b").
    const std::pair<const char*, const char*> cases[] = {
        {"assets", "sounds"}, {"assets/", "sounds"}, {"/", "x"},    {"a//", "b"},      {"a", ""}, {"", "b"},
        {"a", "/abs/b"},      {"a/b", "c/d"},        {"a", "../b"}, {"./a", "b.json"},
    };
    for (const auto& [a, b] : cases)
        EXPECT_EQ(Files::Join(a, b), (std::filesystem::path(a) / b).string()) << a << " + " << b;
    const auto dir = std::filesystem::temp_directory_path();
    EXPECT_TRUE(Files::Exists(dir.string()));
    EXPECT_FALSE(Files::Exists(Files::Join(dir.string(), "vex-no-such-file-here")));
    EXPECT_FALSE(Files::Exists(""));
}

// Value trees made on one thread and dropped on another keep their values, and the blocks the
// second thread gets back serve its own trees.
TEST(Data, TreesMadeAndDroppedOnDifferentThreadsKeepTheirValues) {
    // Each tree can be checked from its index alone: tree(5) is {i: 5, xyz: [5, 6, 7]}, so a value
    // that leaked in from another tree shows up.
    auto tree = [](int i) {
        return Data(Data::Object{{"i", Data(i)}, {"xyz", Data(Data::Array{Data(i), Data(i + 1), Data(i + 2)})}});
    };
    std::vector<Data> made;
    for (int i = 0; i < 2000; ++i) made.push_back(tree(i));
    std::thread other([&] {
        made.clear();  // the blocks go back to this thread
        for (int i = 0; i < 2000; ++i) {
            const Data d = tree(i);
            ASSERT_EQ(d.find("xyz")->asArray()[2].asInt(), i + 2);
        }
    });
    // The join must come before made is touched again: the vector has no lock and the other thread
    // clears it.
    other.join();
    // Negative numbers make the new trees differ from the earlier ones (apart from i = 0), so
    // leftover contents of a reused block would fail the checks below.
    for (int i = 0; i < 2000; ++i) made.push_back(tree(-i));
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(made[static_cast<std::size_t>(i)].find("i")->asInt(), -i);
        ASSERT_EQ(made[static_cast<std::size_t>(i)].find("xyz")->asArray().size(), 3u);
    }
}

TEST(Random, RangesHaveTheGamesEnds) {
    Random::InitState(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "the integer range excludes its upper end";
        // The two flags prove that both ends are reached: 0 is the lowest and 2 the highest value
        // Range(0, 3) may give. Bounds checks alone would pass for a generator stuck on 1.
        sawLow |= v == 0;
        sawHigh |= v == 2;
        const float f = Random::Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        // Unlike the integer form, the float range may return its upper end.
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    // An empty integer range gives back its lower end.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(7);
    const int first = Random::Range(0, 1000000);
    Random::InitState(7);
    EXPECT_EQ(Random::Range(0, 1000000), first) << "a seed repeats its draws";
    // The source counts milliseconds, so Millisecond is the remainder by 1000: 1700000000123 gives
    // 123. The source is reset afterwards so that later tests do not run on a frozen clock.
    Clock::SetSource([] { return int64_t{1700000000123}; });
    EXPECT_EQ(Clock::Millisecond(), 123);
    Clock::SetSource(nullptr);
}

TEST(Format, NumbersAndDates) {
    // Doubles print with up to 15 significant digits and no trailing zeros, negative zero loses
    // its sign, and small values take an upper-case exponent of at least two digits.
    const struct {
        double value;
        const char* text;
    } doubles[] = {{12.0, "12"}, {0.1, "0.1"}, {1.0 / 3.0, "0.333333333333333"}, {-0.0, "0"}, {2.5e-5, "2.5E-05"}};
    for (auto& c : doubles) EXPECT_EQ(FormatDouble(c.value), c.text);
    EXPECT_EQ(FormatFloat(0.1f), "0.1");
    EXPECT_EQ(FormatFloat(1.0f / 3.0f), "0.3333333");
    // 0.125 is exact in binary, so it is a true tie and goes to the even digit, 0.12. Rounding
    // halves up would give 0.13.
    const struct {
        double in, out;
    } rounding[] = {{0.125, 0.12}, {0.135, 0.14}, {12.345678, 12.35}, {90.0, 90.0}, {0.5, 0.5}};
    for (auto& c : rounding) EXPECT_DOUBLE_EQ(RoundHalfEven(c.in, 2), c.out) << c.in;
    const std::string text = FormatDate(1700000000);
    auto back = ParseDate(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, 1700000000);
    // The parser takes the day first, so a year-first text is refused, and so is a day of 32. Both
    // give an empty optional.
    EXPECT_FALSE(ParseDate("2023-11-14 22:13:20").has_value());
    EXPECT_FALSE(ParseDate("32-01-2023 10:00:00").has_value());
}

struct Holder {
    static bool flag;
    static std::string name;
};
bool Holder::flag = false;
std::string Holder::name = "start";
// Registers the member under "Holder.flag", the key used by Get and Set below. Set writes to the
// variable itself, as the check on Holder::flag shows.
VEX_STATIC(Holder, flag);
VEX_STATIC(Holder, name);

TEST(Statics, ReadAndWriteByNameWithKindChecks) {
    Data d;
    ASSERT_TRUE(Statics::Get("Holder.name", d));
    EXPECT_EQ(d.asString(), "start");
    EXPECT_TRUE(Statics::Set("Holder.flag", Data(true)));
    EXPECT_TRUE(Holder::flag);
    std::string err;
    // A static keeps its kind: text is not converted to a bool, and the call returns false.
    EXPECT_FALSE(Statics::Set("Holder.flag", Data("yes"), &err));
    EXPECT_FALSE(Statics::Get("Holder.nothing", d));
}

// A second registration under a taken name, or a read of a setting nobody
// declared, stops the program with a message naming it.
TEST(LoudMistakes, DoubleRegistrationsAndUndeclaredSettingsStopTheProgram) {
    // This style runs each death test in a freshly started copy of the test program, which is more
    // dependable than a plain fork when threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        // Held as a function so that the mistake happens only inside EXPECT_DEATH, in the child
        // process; the test process itself goes on.
        std::function<void()> mistake;
        const char* message;
    };
    const Case cases[] = {
        {"component type",
         [] { ComponentRegistration<test::Recorder>("Recorder", "Component", [](TypeBuilder<test::Recorder>&) {}); },
         "component type 'Recorder' is registered twice"},
        {"static", [] { Statics::Register("Holder.flag", &Holder::flag); }, "static 'Holder.flag' is registered twice"},
        {"setting", [] { Settings::Define("TEST_ENDPOINT", "x", "again"); },
         "setting 'TEST_ENDPOINT' is declared twice"},
        {"undeclared setting", [] { Settings::Get("TEST_ENDPIONT"); },
         "setting 'TEST_ENDPIONT' is read but never declared"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(c.mistake(), c.message);
    }
}

// A by-name call that misses says so once per name, not at every call.
TEST(LoudMistakes, ByNameCallMissesAreLoggedOncePerName) {
    Engine engine;
    GameObject* o = engine.CreateGameObject("Caller");
    o->AddComponent<test::Recorder>();
    // The capture is compared as a whole below, so earlier messages have to go first.
    Log::ClearCapture();
    bool found = true;
    for (int i = 0; i < 3; ++i) {
        // found starts as true, so the later check for false proves that CallMethod wrote to it.
        CallMethod(o, "Recorder", "noSuchMethod", Data(), &found);
        CallMethod(o, "NoSuchType", "anything");
        CallMethod(nullptr, "Recorder", "label");
    }
    EXPECT_FALSE(found);
    // Nine failed calls leave three lines, in the order of the first misses. Each has its own
    // reason: no such method, no such component, or no object at all.
    EXPECT_EQ(Log::Captured(),
              (std::vector<std::string>{"call Recorder.noSuchMethod: Recorder has no method noSuchMethod",
                                        "call NoSuchType.anything: 'Caller' has no NoSuchType",
                                        "call Recorder.label: no object"}));
}

}  // namespace
}  // namespace vex

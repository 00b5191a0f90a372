// Scene and prefab files: what they build, how a broken file is reported,
// and asynchronous loading.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestComponents.h"
#include "platform/content/SceneFile.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace vex::test {
namespace {
namespace fs = std::filesystem;

// Runs tests against an Engine built afresh for each fixture test, loading scenes through
// engine.scenes() and checking the outcome by object name, field value and error text. What gets
// loaded depends on the ASSETS_DIR setting: the shared fixtures folder by default, or a temporary
// folder that a test fills with its own JSON before pointing the setting there. That setting and
// the prefab cache are static state that outlives the engine, so SetUp and TearDown reset both
// around a test. The JSON parser test stands apart from the fixture and feeds text straight to
// ParseJson.
class SceneFiles : public ::testing::Test {
protected:
    // The folder is set before the cache is dropped, so the next prefab asked for is read from the
    // fixtures and not taken from what an earlier test loaded.
    void SetUp() override {
        Settings::Set("ASSETS_DIR", VEX_TEST_FIXTURES);
        Prefabs::ReleaseCache();
        Journal().clear();
    }
    // GoogleTest calls this even when an ASSERT ended the test early, so a redirected ASSETS_DIR
    // does not leak into the next test.
    void TearDown() override {
        Settings::Set("ASSETS_DIR", VEX_TEST_FIXTURES);
        Prefabs::ReleaseCache();
    }
    Engine engine;
};

// The expected names and numbers mirror the Yard scene and Guard prefab in the fixtures folder; a
// change there has to be matched here.
TEST_F(SceneFiles, BuildsObjectsFieldsReferencesPrefabsAndBindings) {
    ASSERT_TRUE(engine.scenes().LoadScene("Yard")) << engine.scenes().lastError();
    EXPECT_EQ(engine.scenes().activeSceneName(), "Yard");
    auto* s = engine.Find("Controller")->GetComponent<Sample>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->flag);
    EXPECT_EQ(s->count, 4);
    EXPECT_FLOAT_EQ(s->speed, 2.5f);
    EXPECT_EQ(s->caption, "Gate");
    EXPECT_EQ(s->offset, Vector3(1, 2, 3));
    // Green is a byte scaled by 255: 128 gives about 0.502, not 0.5, which a float comparison
    // tells apart.
    EXPECT_FLOAT_EQ(s->tint.g, 128.0f / 255.0f);
    EXPECT_EQ(s->other.get(), engine.Find("Top"));
    ASSERT_EQ(s->list.size(), 2u);
    EXPECT_EQ(s->list[1].get(), engine.Find("Guard A"));
    // Firing the event runs the binding made from the file; lastArg then shows that the stored
    // argument reached the method.
    InvokeEvent(s->onPress);
    EXPECT_EQ(s->lastArg, "open");

    // Prefab references resolve inside their own instance.
    GameObject* a = engine.Find("Guard A");
    GameObject* b = engine.Find("Guard B");
    // Each guard is compared with its own first child. A lookup by name over the whole scene would
    // give both guards the same object and fail one of these two checks.
    EXPECT_EQ(a->GetComponent<Sample>()->other.get(), &a->transform().GetChild(0)->gameObject());
    EXPECT_EQ(b->GetComponent<Sample>()->other.get(), &b->transform().GetChild(0)->gameObject());
    EXPECT_EQ(a->GetComponent<Sample>()->recorder.get(), a->GetComponent<Recorder>());
    EXPECT_EQ(b->GetComponent<Sample>()->count, 9);
    EXPECT_FALSE(b->transform().GetChild(0)->gameObject().activeSelf());
    EXPECT_EQ(engine.FindGameObjectsWithTag("Respawn").size(), 2u);
    EXPECT_EQ(engine.Find("Hidden"), nullptr);
    EXPECT_NEAR(engine.Find("Top")->transform().position().y, 10.0f, 1e-4f);

    // Instantiating from code renames the root to "Guard(Clone)", yet the reference inside must
    // still lead to the copy's own child.
    GameObject* spawned = Prefabs::Instantiate(engine, "Guard", Vector3(0, 0, 9), math::Identity());
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->name(), "Guard(Clone)");
    EXPECT_EQ(spawned->GetComponent<Sample>()->other.get(), &spawned->transform().GetChild(0)->gameObject());
}

// One broken scene: json is the entire file content, and what serves to label a failing check.
struct BrokenCase {
    const char* what;
    const char* json;
    const char* expected;  // part of the error message
};

TEST_F(SceneFiles, BrokenFilesAreReportedWithFileObjectAndFieldAndDoNotLoad) {
    const BrokenCase cases[] = {
        {"malformed JSON", "{\"objects\": [ {\"name\": \"A\" ", "Broken.json:1:"},
        {"unknown component", R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})",
         "object 'A': unknown component 'Nope'"},
        {"unknown field", R"({"objects":[{"name":"A","components":[{"type":"Sample","fields":{"cont":1}}]}]})",
         "object 'A' component 'Sample' field 'cont': unknown field"},
        {"wrong type",
         R"({"objects":[{"name":"P","children":[{"name":"A","components":[{"type":"Sample","fields":{"count":"x"}}]}]}]})",
         "object 'P/A' component 'Sample' field 'count': expected whole number"},
        {"dangling reference",
         R"({"objects":[{"name":"A","components":[{"type":"Sample","fields":{"other":"Ghost"}}]}]})",
         "field 'other': reference 'Ghost' not found"},
        {"wrong component on reference",
         R"({"objects":[{"name":"A","components":[{"type":"Sample","fields":{"recorder":"A"}}]}]})", "has no Recorder"},
        {"unknown method",
         R"({"objects":[{"name":"A","components":[{"type":"Sample","fields":{"onPress":[{"target":"A","component":"Sample","method":"explode"}]}}]}]})",
         "no bindable method 'explode'"},
        {"wrong argument",
         R"({"objects":[{"name":"A","components":[{"type":"Sample","fields":{"onPress":[{"target":"A","component":"Sample","method":"twice","arg":"two"}]}}]}]})",
         "takes int"},
        {"missing prefab", R"({"objects":[{"prefab":"Nothing"}]})", "prefab 'Nothing' not found"},
        {"unknown key", R"({"objects":[{"name":"A","colour":1}]})", "unknown key 'colour'"},
    };
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    const fs::path dir = fs::temp_directory_path() / ("vex-broken-" + std::to_string(::getpid()));
    // An ofstream does not create missing folders and fails silently, so the folder has to exist
    // before the first write.
    fs::create_directories(dir / "scenes");
    Settings::Set("ASSETS_DIR", dir.string());
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // LoadScene reads it. Every case reuses the same file name, so the loader must notice the
        // new content instead of repeating the previous error.
        std::ofstream(dir / "scenes" / "Broken.json") << c.json;
        engine.CreateGameObject("Survivor");
        EXPECT_FALSE(engine.scenes().LoadScene("Broken")) << c.what;
        const std::string& err = engine.scenes().lastError();
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(err.find("Broken.json"), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(engine.Find("Survivor"), nullptr) << c.what << ": the current scene stays";
        EXPECT_EQ(engine.Find("A"), nullptr) << c.what << ": nothing of the broken scene is left";
        // Destroyed at once, so that the next case's check finds the Survivor created for that
        // case and not a leftover.
        engine.DestroyImmediate(engine.Find("Survivor"));
    }
    EXPECT_FALSE(engine.scenes().LoadScene("../scenes/Broken")) << "names are file stems only";
    EXPECT_FALSE(engine.scenes().LoadScene("NoSuchScene"));
    EXPECT_NE(engine.scenes().lastError().find("not found"), std::string::npos);
    fs::remove_all(dir);
}

// A colour is "#rrggbb", "#rrggbbaa" (hexadecimal pairs, either case) or 3 or 4 numbers; any
// other text is refused with the text named.
TEST_F(SceneFiles, ColoursAreHexadecimalPairsOrNumbers) {
    // SetField writes the field by name without a scene file, which leaves just the value
    // conversion under test.
    auto* s = engine.CreateGameObject("Painted")->AddComponent<Sample>();
    // In "#FF800040" the pair 80 is 128 and 40 is 64, giving green 128/255 and alpha 64/255; with
    // six digits or three numbers alpha is 1. Among the refused texts, "# f8000" and "#+f8000"
    // have the right length but hold a space or sign that number parsers such as strtol accept, so
    // each character has to be checked as a digit.
    struct Case {
        Data value;
        bool ok;
        // Compared just in rows where ok is true; refused rows leave it at its default.
        Color expected;
    } cases[] = {
        {Data("#ff8000"), true, Color{1, 128 / 255.0f, 0, 1}},
        {Data("#FF800040"), true, Color{1, 128 / 255.0f, 0, 64 / 255.0f}},
        {Data(Data::Array{0.5, 0.25, 1.0}), true, Color{0.5f, 0.25f, 1, 1}},
        {Data("#ff80g0"), false, {}},
        {Data("#ff800"), false, {}},
        {Data("ff8000ff"), false, {}},
        {Data("# f8000"), false, {}},
        {Data("#+f8000"), false, {}},
        {Data("#ff8000ff00"), false, {}},
    };
    for (const auto& c : cases) {
        // 9 occurs in no expected colour, so a SetField that reports success without writing the
        // field is caught.
        s->tint = Color{9, 9, 9, 9};
        std::string error;
        EXPECT_EQ(SetField(*s, "tint", c.value, &error), c.ok) << c.value.describe() << ": " << error;
        if (c.ok) {
            EXPECT_FLOAT_EQ(s->tint.r, c.expected.r) << c.value.describe();
            EXPECT_FLOAT_EQ(s->tint.g, c.expected.g) << c.value.describe();
            EXPECT_FLOAT_EQ(s->tint.b, c.expected.b) << c.value.describe();
            EXPECT_FLOAT_EQ(s->tint.a, c.expected.a) << c.value.describe();
        } else {
            // The refused rows all hold text, which is why asString can be used here.
            EXPECT_NE(error.find(c.value.asString()), std::string::npos) << error;
        }
    }
}

// Deep files are refused with a message, never by overflowing the stack.
TEST(ContentJson, ARepeatedKeyKeepsItsFirstPlaceAndTakesTheLastValue) {
    // A small object is searched along, a large one through an index: both agree.
    for (int keys : {3, 40}) {
        // With 3 keys the text is k0: 0, k1: 1, k2: 2, then k1 again with a list. The result must
        // have 3 entries: k1 still at index 1 but holding the list, and k2 last with value 2.
        std::string text = "{";
        for (int i = 0; i < keys; ++i) text += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
        text += "\"k1\": [true, null, 2.5, \"x\"]}";
        Data d;
        std::string error;
        ASSERT_TRUE(ParseJson(text, "Keys.json", d, error)) << error;
        const auto& o = d.asObject();
        // An ASSERT, because the indexing below relies on the entries being there.
        ASSERT_EQ(o.size(), static_cast<size_t>(keys)) << keys;
        EXPECT_EQ(o[1].first, "k1");
        ASSERT_TRUE(o[1].second.isArray());
        EXPECT_EQ(o[1].second.asArray().size(), 4u);
        EXPECT_DOUBLE_EQ(o[1].second.asArray()[2].asDouble(), 2.5);
        // The last entry is still the highest numbered key, so the repeated k1 was not appended at
        // the end.
        EXPECT_EQ(o.back().second.asInt(), keys - 1);
    }
}

// A reference by name takes the first object of that name depth first (parents before
// children, inactive ones included), root by root; after the root's name, a direct child first.
TEST_F(SceneFiles, AReferenceByNameTakesTheFirstDepthFirstAndAfterTheRootADirectChild) {
    const fs::path dir = fs::temp_directory_path() / ("vex-names-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    Settings::Set("ASSETS_DIR", dir.string());
    std::ofstream(dir / "scenes" / "Names.json") << R"({"objects": [
        {"name": "Root", "children": [
            {"name": "A", "active": false, "children": [{"name": "Twin", "tag": "Deep"}]},
            {"name": "Twin", "tag": "Near"}]},
        {"name": "Second", "children": [{"name": "Only"}, {"name": "Root"}]},
        {"name": "Controller", "components": [{"type": "Sample", "fields": {
            "other": "Twin", "list": ["Root/Twin", "Root/A/Twin", "Only", "Root", "Second/Root"]}}]}]})";
    ASSERT_TRUE(engine.scenes().LoadScene("Names")) << engine.scenes().lastError();
    auto* s = engine.Find("Controller")->GetComponent<Sample>();
    GameObject* root = engine.Find("Root");
    GameObject* deep = &root->transform().GetChild(0)->GetChild(0)->gameObject();
    GameObject* near = &root->transform().GetChild(1)->gameObject();
    GameObject* second = engine.Find("Second");
    // Both objects are named "Twin", so the tags confirm that the child indexes above picked the
    // intended ones.
    ASSERT_EQ(deep->tag(), "Deep");
    ASSERT_EQ(near->tag(), "Near");
    // A plain "Twin" finds the deep one: A's subtree is walked before its sibling, and A being
    // inactive does not hide it.
    EXPECT_EQ(s->other.get(), deep);
    ASSERT_EQ(s->list.size(), 5u);
    // In the order of "list": "Root/Twin" prefers the direct child over the deeper one,
    // "Root/A/Twin" spells out the path, and "Root" takes the top object rather than the child of
    // Second with the same name, which needs "Second/Root".
    const GameObject* expected[] = {near, deep, &second->transform().GetChild(0)->gameObject(), root,
                                    &second->transform().GetChild(1)->gameObject()};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(s->list[i].get(), expected[i]) << i;
    fs::remove_all(dir);
}

TEST_F(SceneFiles, DeepNestingIsRefusedWithoutACrash) {
    const fs::path dir = fs::temp_directory_path() / ("vex-deep-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "prefabs");
    Settings::Set("ASSETS_DIR", dir.string());
    // Each level adds two JSON nestings, an object and its children list, around an innermost
    // empty list.
    auto nested = [](int levels) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += R"({"name":"A","children":[)";
            close += "]}";
        }
        return R"({"objects":[)" + open + close + "]}";
    };
    // Objects 70 deep through a chain of prefabs, each file shallow on its own.
    for (int i = 0; i < 70; ++i)
        std::ofstream(dir / "prefabs" / ("Link" + std::to_string(i) + ".json"))
            << R"({"name":"L","children":[)"
            << (i + 1 < 70 ? R"({"prefab":"Link)" + std::to_string(i + 1) + R"("})" : "") << "]}";
    // Two limits of 64 are exercised: the nesting of the JSON text within one file, and the depth
    // of objects counted across prefab files. The chain of links can trip just the second.
    struct Case {
        const char* what;
        // A std::string, unlike in BrokenCase, because these texts are built at run time and the
        // row must own them.
        std::string json;
        // For the braces inside a name this is the complaint about key 'x', which shows that the
        // file got past the depth check.
        std::string expected;
    } cases[] = {
        {"20,000 levels of objects", nested(20000), "Broken.json:1:"},
        {"20,000 levels of lists in a field", R"({"objects":[{"name":"A","x":)" + std::string(20000, '[') + "}]}",
         "nested deeper than 64 levels"},
        {"brackets inside texts do not count", R"({"objects":[{"name":")" + std::string(200, '{') + R"(","x":1}]})",
         "unknown key 'x'"},
        {"a chain of prefabs", R"({"objects":[{"prefab":"Link0"}]})", "objects nested deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        std::ofstream(dir / "scenes" / "Broken.json") << c.json;
        EXPECT_FALSE(engine.scenes().LoadScene("Broken")) << c.what;
        EXPECT_NE(engine.scenes().lastError().find(c.expected), std::string::npos)
            << c.what << ": " << engine.scenes().lastError().substr(0, 200);
    }
    // 20 levels make 2 * 20 + 2 = 42 nested brackets, below the limit of 64.
    std::ofstream(dir / "scenes" / "Broken.json") << nested(20);
    EXPECT_TRUE(engine.scenes().LoadScene("Broken")) << "ordinary depth loads: " << engine.scenes().lastError();
    fs::remove_all(dir);
}

TEST_F(SceneFiles, ABrokenSceneAskedForAgainAndAgainIsLoggedOnceAndReadOnce) {
    const fs::path dir = fs::temp_directory_path() / ("vex-retry-" + std::to_string(::getpid()));
    fs::create_directories(dir / "scenes");
    Settings::Set("ASSETS_DIR", dir.string());
    std::ofstream(dir / "scenes" / "Broken.json") << "{\"objects\": [";
    Log::ClearCapture();
    // The serial is compared as a difference, so its starting value does not matter: 100 direct
    // loads and 3 asynchronous ones must add 103.
    const int before = engine.scenes().lastFailure().serial;
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(engine.scenes().LoadScene("Broken"));
    for (int i = 0; i < 3; ++i) {
        auto op = engine.scenes().LoadSceneAsync("Broken");
        // The frame limit makes an operation that does not finish fail the test instead of hanging
        // it.
        for (int f = 0; f < 5 && !op->isDone(); ++f) engine.Frame();
        EXPECT_TRUE(op->failed());
    }
    int logged = 0;
    for (const auto& l : Log::Captured()) logged += l.find("Broken.json") != std::string::npos;
    EXPECT_EQ(logged, 1);
    EXPECT_EQ(engine.scenes().lastFailure().serial, before + 103) << "each attempt still counts as a failure";
    EXPECT_EQ(engine.scenes().lastFailure().scene, "Broken");
    EXPECT_NE(engine.scenes().lastFailure().file.find("Broken.json"), std::string::npos);

    // Repaired, it loads; broken again later, it is logged again.
    std::ofstream(dir / "scenes" / "Broken.json") << R"({"objects": [{"name": "A"}]})";
    EXPECT_TRUE(engine.scenes().LoadScene("Broken")) << engine.scenes().lastError();
    std::ofstream(dir / "scenes" / "Broken.json") << "{";
    EXPECT_FALSE(engine.scenes().LoadScene("Broken"));
    // The capture was not cleared after the first count, so 2 means the earlier line plus one new
    // line for the failure after the repair.
    logged = 0;
    for (const auto& l : Log::Captured()) logged += l.find("Broken.json") != std::string::npos;
    EXPECT_EQ(logged, 2);
    fs::remove_all(dir);
}

TEST_F(SceneFiles, AsyncLoadReportsRisingProgressThenActivates) {
    GameObject* keeper = engine.CreateGameObject("Keeper");
    // Keeper is marked to outlive the scene change while OldScenery is not, so the two checks
    // after the load show both outcomes.
    engine.DontDestroyOnLoad(keeper);
    engine.CreateGameObject("OldScenery");
    auto op = engine.scenes().LoadSceneAsync("Yard");
    ASSERT_NE(op, nullptr);
    std::vector<float> progress;
    for (int i = 0; i < 100 && !op->isDone(); ++i) {
        engine.Frame();
        // Sampled after each frame, including the one that finishes, so the last entry is the
        // completed value and the one before it belongs to the last unfinished frame.
        progress.push_back(op->progress());
        if (!op->isDone()) {
            EXPECT_EQ(engine.Find("Controller"), nullptr) << "not active before it is done";
        }
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed()) << op->error();
    EXPECT_GT(progress.size(), 3u) << "the load spreads over several frames";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Progress stops at 0.9 until activation, and the step to 1.0 comes with the new scene.
    EXPECT_LE(progress[progress.size() - 2], 0.9f);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_NE(engine.Find("Controller"), nullptr);
    EXPECT_EQ(engine.Find("OldScenery"), nullptr);
    EXPECT_EQ(engine.Find("Keeper"), keeper);
    engine.Frame();
    // One update after one further frame: the frame that activated the scene did not already
    // update its objects.
    EXPECT_EQ(engine.Find("Guard A")->GetComponent<Recorder>()->updates, 1);
}

TEST_F(SceneFiles, AsyncActivationWaitsWhenHeldBack) {
    auto op = engine.scenes().LoadSceneAsync("Yard");
    // Cleared before any frame runs, so the load cannot reach activation first.
    op->allowSceneActivation = false;
    engine.RunFrames(30);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    op->allowSceneActivation = true;
    engine.RunFrames(2);
    EXPECT_TRUE(op->isDone());
}

TEST_F(SceneFiles, SyncLoadInsideAFrameHappensAtItsEnd) {
    // Asks for the scene from within Update and looks for one of its objects straight afterwards,
    // in the same call.
    struct Loader : Component {
        void Update() override {
            // Success is reported although the scene is not in place yet; keeping the result in
            // asked stops later updates from asking again.
            if (!asked) asked = engine().scenes().LoadScene("Yard");
            sawController = engine().Find("Controller") != nullptr;
        }
        // sawController starts as true, so the check below also fails if Update did not run.
        bool asked = false, sawController = true;
    };
    GameObject* o = engine.CreateGameObject("Loader");
    // Without this the scene change would destroy the Loader, and l is still read after the frame.
    engine.DontDestroyOnLoad(o);
    auto* l = o->AddComponent<Loader>();
    engine.Frame();
    EXPECT_FALSE(l->sawController);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Yard");
    EXPECT_NE(engine.Find("Controller"), nullptr);
}

}  // namespace
}  // namespace vex::test

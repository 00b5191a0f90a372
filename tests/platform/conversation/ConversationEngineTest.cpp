// The conversation engine: strict loading, host-function registration,
// variables and quests, playing a conversation in each subtitle mode, and a
// failing script ending the conversation cleanly.
#include <gtest/gtest.h>

#include <random>

#include "platform/conversation/ConversationEngine.h"
#include "platform/core/Log.h"
#include "platform/dialogue/Alerts.h"

using namespace vex;

namespace {

// Schoolgirl: "Hello." -> responses "Follow me." (script calls a host
// function) / "Know the code?" (only when not known yet) / "Bye."
const char* kDatabase = R"J({
  "database": "Test",
  "actors": [{"name": "Kirel", "player": true}, {"name": "Girl", "display": "Nela Vost"}],
  "variables": {"KnowsCode": false, "Talks": 0},
  "quests": [{"name": "Find the code", "description": "Ask around.", "state": "active"}],
  "conversations": [
    {"title": "Talk", "actor": "Kirel", "conversant": "Girl", "entries": [
      {"id": 0, "script": "Variable['Talks'] = Variable['Talks'] + 1", "links": [1]},
      {"id": 1, "text": "Hello.", "links": [2, 3, 4]},
      {"id": 2, "actor": "Kirel", "text": "Follow me.", "script": "Follow()", "links": [5]},
      {"id": 3, "actor": "Kirel", "text": "Know the code?", "condition": "not Variable['KnowsCode']", "links": [6]},
      {"id": 4, "actor": "Kirel", "text": "Bye."},
      {"id": 5, "text": "All right."},
      {"id": 6, "text": "It is 001.", "script": "Variable['KnowsCode'] = true SetQuestState('Find the code', 'success')", "links": [7]},
      {"id": 7, "text": "Keep it quiet."}
    ]},
    {"title": "Broken", "actor": "Kirel", "conversant": "Girl", "entries": [
      {"id": 0, "links": [1]},
      {"id": 1, "text": "Wait...", "links": [2]},
      {"id": 2, "text": "Never said.", "script": "local t = nil; t.x = 1"}
    ]},
    {"title": "Spin", "actor": "Kirel", "conversant": "Girl", "entries": [
      {"id": 0, "script": "while true do end", "links": [1]},
      {"id": 1, "text": "Never said."}
    ]}
  ]
})J";

// Each test gets a new Engine with the database loaded. The member engine must stay above c,
// because members are initialised in declaration order and c refers to a system inside it.
struct EngineFixture : ::testing::Test {
    Engine engine;
    ConversationEngine& c = engine.system<ConversationEngine>();
    // Counts calls that reach the binding made in SetUp, which lets a test tell that binding from
    // a later one of the same name.
    int follows = 0;
    std::vector<std::string> events;
    // Follow has to be registered before the database is loaded, since the loader refuses a script
    // that calls an unknown function. A failed ASSERT here makes gtest skip the test body.
    void SetUp() override {
        // The log capture is static and shared between tests, so lines left by an earlier one
        // could satisfy logged().
        Log::ClearCapture();
        c.RegisterFunction("Follow", [this](HostArgs) {
            ++follows;
            return Data();
        });
        c.AddListener([this](ConversationEvent ev, const std::string& title) {
            events.push_back((ev == ConversationEvent::Started ? "start " : "end ") + title);
        });
        std::string error;
        ASSERT_TRUE(c.LoadDatabaseText(kDatabase, "Test.json", &error)) << error;
    }
    // Matches part of a captured line, so callers can leave out any prefix or detail that is not
    // under test.
    bool logged(const std::string& part) const {
        for (const auto& l : Log::Captured())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST(ConversationDatabase, RefusesBrokenFilesNamingTheFileAndTheEntry) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const std::string head = R"J({"database": "Bad", "actors": [{"name": "Kirel", "player": true}, {"name": "Girl"}],
      "conversations": [{"title": "T", "actor": "Kirel", "conversant": "Girl", "entries": [)J";
    const Case cases[] = {
        {"malformed JSON", head + R"J({"id": 0, "links": [1]}, {"id": 1 "text": "x"}]}]})J", "Bad.json:2:"},
        {"link to a missing entry", head + R"J({"id": 0, "links": [1]}, {"id": 1, "text": "x", "links": [9]}]}]})J",
         "conversation 'T' entry 1: links to missing entry 9"},
        {"unknown actor", head + R"J({"id": 0, "links": [1]}, {"id": 1, "actor": "Cat", "text": "x"}]}]})J",
         "conversation 'T' entry 1: unknown actor 'Cat'"},
        {"unknown host function",
         head + R"J({"id": 0, "links": [1]}, {"id": 1, "text": "x", "script": "AIShouldFly()"}]}]})J",
         "conversation 'T' entry 1 script: calls unknown function 'AIShouldFly'"},
        {"unknown function in a condition",
         head + R"J({"id": 0, "links": [1]}, {"id": 1, "text": "x", "condition": "Variable['a'] and Nope(1)"}]}]})J",
         "entry 1 condition: calls unknown function 'Nope'"},
        {"Lua syntax error", head + R"J({"id": 0, "links": [1]}, {"id": 1, "text": "x", "script": "if then"}]}]})J",
         "conversation 'T' entry 1 script:"},
        {"entry 0 missing", head + R"J({"id": 1, "text": "x"}]}]})J",
         "conversation 'T': the first entry must be entry 0"},
        {"duplicate id", head + R"J({"id": 0, "links": [1]}, {"id": 0}]}]})J",
         "conversation 'T' entry 0: the id is used twice"},
        {"unknown key", head + R"J({"id": 0, "txet": "x"}]}]})J", "entry 0: unknown key 'txet'"},
        {"nesting too deep", std::string(40, '[') + std::string(40, ']'), "nested deeper than 16 levels"},
    };
    for (const Case& k : cases) {
        // A new engine for each case, so nothing that one file might have left behind can affect
        // the next.
        Engine engine;
        ConversationEngine& c = engine.system<ConversationEngine>();
        std::string error;
        // A refusal has to name the file and the cause, and must leave no trace: the conversation
        // "T" is neither listed nor startable, although several of these files are faulty in just
        // one entry.
        EXPECT_FALSE(c.LoadDatabaseText(k.text, "Bad.json", &error)) << k.what;
        EXPECT_NE(error.find("Bad.json"), std::string::npos) << k.what << ": " << error;
        EXPECT_NE(error.find(k.message), std::string::npos) << k.what << ": " << error;
        EXPECT_FALSE(c.HasConversation("T")) << k.what;
        EXPECT_FALSE(c.StartConversation("T")) << k.what;
    }
}

TEST(ConversationDatabase, LocalFunctionsAndMethodsAreNotMistakenForHostCalls) {
    // Do is the one name left: f is local, upper is a method, x is a table field and Gone stands
    // in a comment. Lua allows a call without parentheses before a string, so Do'x' counts.
    EXPECT_EQ(CalledGlobalNames("local function f(a) return a end f(1) s:upper() t.x() -- Gone()\nDo'x'"),
              (std::vector<std::string>{"Do"}));
    // Lua's own functions are listed like any other global, in order of appearance, while the text
    // inside the long string [[ ]] is ignored.
    EXPECT_EQ(CalledGlobalNames("for k, v in pairs(t) do print(k) end [[Fake()]]"),
              (std::vector<std::string>{"pairs", "print"}));
}

TEST_F(EngineFixture, ASecondRegistrationOfANameIsRefusedAndTheOldBindingKept) {
    EXPECT_FALSE(c.RegisterFunction("Follow", [](HostArgs) { return Data(); }));
    EXPECT_TRUE(logged("Conversation function 'Follow' is already registered; the new registration is ignored"));
    // EvaluateCondition reports two things: its return value says whether the script ran, and ok
    // receives whether the condition held.
    bool ok = false;
    std::string error;
    // An empty Data reaches Lua as nil. The refused function would have returned the same, so the
    // condition alone cannot tell which binding ran; the counter below does.
    ASSERT_TRUE(c.EvaluateCondition("Follow() == nil", ok, error)) << error;
    EXPECT_EQ(follows, 1);  // still the first binding
    // Engine functions are taken names too.
    EXPECT_FALSE(c.RegisterFunction("ShowAlert", [](HostArgs) { return Data(); }));
    // After unregistering, a new owner can bind the name.
    EXPECT_TRUE(c.UnregisterFunction("Follow"));
    // The name is already free, so a second removal reports false.
    EXPECT_FALSE(c.UnregisterFunction("Follow"));
    int second = 0;
    EXPECT_TRUE(c.RegisterFunction("Follow", [&](HostArgs) {
        ++second;
        // Returns true where the first binding returned nothing, so the condition's value and both
        // counters show which function was called.
        return Data(true);
    }));
    ASSERT_TRUE(c.EvaluateCondition("Follow()", ok, error));
    EXPECT_TRUE(ok);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(follows, 1);
}

TEST_F(EngineFixture, PlaysLinesAndResponsesWithTheContinueButton) {
    // In this mode a line stays until Continue() is called, so no time has to pass in this test.
    c.subtitles().continueButton = ContinueButtonMode::Always;
    // Starting already plays entry 0. It has no text, so its script raises Talks from 0 to 1 and
    // the link leads straight on to "Hello.".
    ASSERT_TRUE(c.StartConversation("Talk"));
    EXPECT_EQ(events, (std::vector<std::string>{"start Talk"}));
    EXPECT_EQ(c.GetVariable("Talks").asInt(), 1);
    // A reference to the engine's own view, so the checks further down read its current state
    // without fetching it again.
    const ConversationView& v = c.view();
    // Entry 1 names no actor, so the conversant speaks it, and she appears under her display name
    // instead of "Girl".
    EXPECT_EQ(v.speaker, "Nela Vost");
    EXPECT_EQ(v.text, "Hello.");
    EXPECT_TRUE(v.continueButton);
    EXPECT_TRUE(v.responses.empty());
    EXPECT_FALSE(c.StartConversation("Talk"));  // one at a time

    c.Continue();
    EXPECT_EQ(v.responses, (std::vector<std::string>{"Follow me.", "Know the code?", "Bye."}));
    EXPECT_FALSE(v.continueButton);
    // The index counts from 0 in the list on show, so 1 is "Know the code?". The player's text is
    // not repeated as a line: play goes on to entry 6, whose script has already run by the time
    // its text is visible.
    c.ChooseResponse(1);
    EXPECT_EQ(v.text, "It is 001.");
    EXPECT_TRUE(c.GetVariable("KnowsCode").asBool());
    EXPECT_EQ(c.GetQuestState("Find the code"), "success");
    c.Continue();
    EXPECT_EQ(v.text, "Keep it quiet.");
    // Entry 7 has no links, so continuing past it ends the conversation and sends the end event.
    c.Continue();
    EXPECT_FALSE(c.isConversationActive());
    EXPECT_EQ(events, (std::vector<std::string>{"start Talk", "end Talk"}));

    // The second time the condition hides the question.
    ASSERT_TRUE(c.StartConversation("Talk"));
    c.Continue();
    // KnowsCode is still true from the first run, because variables outlive a conversation. Entry
    // 3 drops out and the indexes close up: 1 now means "Bye.".
    EXPECT_EQ(v.responses, (std::vector<std::string>{"Follow me.", "Bye."}));
    c.ChooseResponse(0);
    EXPECT_EQ(follows, 1);
    EXPECT_EQ(v.text, "All right.");
    c.Continue();
    EXPECT_FALSE(c.isConversationActive());
}

TEST_F(EngineFixture, SubtitleModesDecideWhenLinesAdvance) {
    // Not before a response menu: the line that leads to responses shows them at once.
    c.subtitles().continueButton = ContinueButtonMode::NotBeforeResponseMenu;
    ASSERT_TRUE(c.StartConversation("Talk"));
    EXPECT_FALSE(c.view().continueButton);
    EXPECT_EQ(c.view().responses.size(), 3u);
    c.ChooseResponse(1);
    EXPECT_TRUE(c.view().continueButton);  // "It is 001." leads to another line
    // Stops partway, after entry 6 has set KnowsCode; stopping does not undo what scripts have
    // changed.
    c.StopConversation();
    EXPECT_FALSE(c.isConversationActive());

    // Never: lines advance by themselves after the minimum time.
    c.subtitles().continueButton = ContinueButtonMode::Never;
    c.subtitles().minSubtitleSeconds = 2.0f;
    // The first half left KnowsCode true. Without this reset the question would be hidden, and
    // choosing response 1 below would pick "Bye.".
    c.SetVariable("KnowsCode", false);
    ASSERT_TRUE(c.StartConversation("Talk"));
    c.ChooseResponse(1);
    EXPECT_EQ(c.view().text, "It is 001.");
    EXPECT_FALSE(c.view().continueButton);
    // The two runs stand on either side of the two-second minimum: 1.9 is too short, and 0.2 more
    // makes 2.1. The next line then gets a full two seconds of its own, which the run of 2.1
    // covers.
    engine.RunSeconds(1.9);
    EXPECT_EQ(c.view().text, "It is 001.");
    engine.RunSeconds(0.2);
    EXPECT_EQ(c.view().text, "Keep it quiet.");
    engine.RunSeconds(2.1);
    EXPECT_FALSE(c.isConversationActive());
}

TEST_F(EngineFixture, AFailingScriptEndsTheConversationAndSaysWhere) {
    struct Case {
        const char* title;
        const char* where;
        const char* why;
    };
    // The two cases fail at different moments: Spin in the script of entry 0, while the
    // conversation is being started, and Broken in entry 2, after the line "Wait...".
    for (const Case& k :
         {Case{"Broken", "Conversation 'Broken' entry 2: script stopped", "attempt to index a nil value"},
          Case{"Spin", "Conversation 'Spin' entry 0: script stopped", "instruction budget of"}}) {
        // The fixture keeps its events and the log across loop rounds, so both are emptied or the
        // first case's lines could answer for the second.
        events.clear();
        Log::ClearCapture();
        // True means that the conversation began, not that it is still running: Spin has already
        // ended when this returns.
        ASSERT_TRUE(c.StartConversation(k.title));
        // The guard is for Spin, which has nothing left to continue.
        if (c.isConversationActive()) c.Continue();
        EXPECT_FALSE(c.isConversationActive()) << k.title;
        EXPECT_TRUE(logged(k.where)) << k.title;
        EXPECT_TRUE(logged(k.why)) << k.title;
        // A failure still sends one start and one end, so a listener that pairs the two stays
        // balanced.
        EXPECT_EQ(events, (std::vector<std::string>{std::string("start ") + k.title, std::string("end ") + k.title}));
        EXPECT_FALSE(c.view().active);
    }
    // The engine plays on.
    ASSERT_TRUE(c.StartConversation("Talk"));
    EXPECT_EQ(c.view().text, "Hello.");
}

TEST_F(EngineFixture, QuestFieldsStateAndAlertsFromScripts) {
    // The loading and map scenes write quests no database declares.
    c.SetQuestField("MERCENARIES SURVIVAL", "State", "active");
    EXPECT_EQ(c.GetQuestState("MERCENARIES SURVIVAL"), "active");
    EXPECT_EQ(c.GetQuestField("MERCENARIES SURVIVAL", "State"), "active");
    // Writing a field creates the quest if it is not there. Setting a field other than State
    // leaves it "unassigned", while State and GetQuestState() read and write the same value, as
    // the first quest shows.
    c.SetQuestField("EasterEggQuestReal", "Hint", "the roof");
    EXPECT_EQ(c.GetQuestField("EasterEggQuestReal", "Hint"), "the roof");
    EXPECT_EQ(c.GetQuestState("EasterEggQuestReal"), "unassigned");
    c.SetQuestState("EasterEggQuestReal", "won");  // not a state
    EXPECT_EQ(c.GetQuestState("EasterEggQuestReal"), "unassigned");

    bool ok = false;
    std::string error;
    ASSERT_TRUE(c.EvaluateCondition("GetQuestField('MERCENARIES SURVIVAL', 'State') == 'active'", ok, error)) << error;
    EXPECT_TRUE(ok);
    // ShowAlert returns nothing, so comparing it with nil gives a condition that holds and runs
    // the call as a side effect. No frame passes afterwards, so the alert's full 7 seconds remain.
    ASSERT_TRUE(c.EvaluateCondition("ShowAlert('Locked', 7) == nil", ok, error)) << error;
    EXPECT_EQ(engine.system<Alerts>().current(), "Locked");
    EXPECT_FLOAT_EQ(engine.system<Alerts>().remaining(), 7.0f);
}

TEST(ConversationDatabase, MangledFilesAreRefusedOrLoadedButNeverCrashTheLoader) {
    // Deterministic mutations of a good file: flipped, dropped and doubled bytes.
    std::mt19937 rng(7);
    const std::string good = kDatabase;
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        std::string text = good;
        const int edits = 1 + static_cast<int>(rng() % 4);
        // The check for an empty text matters: erasing could leave nothing, and the remainder by
        // text.size() would then divide by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const size_t at = rng() % text.size();
            switch (rng() % 3) {
                case 0:
                    // Stays below 128, so this edit writes ASCII and control characters, the zero
                    // byte included.
                    text[at] = static_cast<char>(rng() % 128);
                    break;
                case 1:
                    text.erase(at, 1 + rng() % 8);
                    break;
                default:
                    // Puts a copy of up to 8 bytes in front of the original. Near the end substr
                    // and erase take what is left, so no length check is needed.
                    text.insert(at, text.substr(at, 1 + rng() % 8));
                    break;
            }
        }
        Engine engine;
        ConversationEngine& c = engine.system<ConversationEngine>();
        // Without this, each mutant that still calls Follow() would be refused as calling an
        // unknown function, and the branch that plays a conversation would rarely be reached.
        c.RegisterFunction("Follow", [](HostArgs) { return Data(); });
        std::string error;
        if (!c.LoadDatabaseText(text, "Mangled.json", &error)) {
            ++refused;
            // Searching backwards from position 0 can match just at the start, so the message must
            // begin with the file name.
            EXPECT_EQ(error.rfind("Mangled.json", 0), 0u) << error;
            EXPECT_FALSE(c.HasConversation("Talk"));
        } else if (c.HasConversation("Talk")) {
            // Whatever survived plays without crashing.
            c.subtitles().continueButton = ContinueButtonMode::Never;
            c.StartConversation("Talk");
            // Limited to five rounds because a changed link can make a conversation circle for
            // ever. Both calls are made each time, as the loop does not know whether a menu or a
            // line is waiting.
            for (int i = 0; i < 5 && c.isConversationActive(); ++i) {
                c.ChooseResponse(0);
                c.Continue();
            }
        }
    }
    // More than half of the 400 mutants must be refused. A loader that grew lenient would still
    // pass the checks inside the loop, but not this one.
    EXPECT_GT(refused, 200);
}

TEST(ConversationEngineLoops, EntriesThatLinkInACircleWithoutALineEndTheConversation) {
    Engine engine;
    ConversationEngine& c = engine.system<ConversationEngine>();
    ASSERT_TRUE(c.LoadDatabaseText(R"J({"database": "Loop", "actors": [{"name": "A", "player": true}, {"name": "B"}],
      "conversations": [{"title": "Circle", "actor": "A", "conversant": "B", "entries": [
        {"id": 0, "links": [1]}, {"id": 1, "links": [0]}]}]})J",
                                   "Loop.json"));
    Log::ClearCapture();
    // Entries 0 and 1 link to each other and have no text to wait on, so the whole run, up to the
    // limit on silent entries, takes place inside this call. It still returns true because the
    // conversation did begin.
    EXPECT_TRUE(c.StartConversation("Circle"));
    EXPECT_FALSE(c.isConversationActive());
    const auto& log = Log::Captured();
    // Both parts have to be in one log line, with the title at its start. The entry number is left
    // open, so the test does not depend on where in the circle the limit strikes.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return l.find("Conversation 'Circle' entry") == 0 &&
               l.find("more than 64 entries in a row without a line") != std::string::npos;
    }));
}

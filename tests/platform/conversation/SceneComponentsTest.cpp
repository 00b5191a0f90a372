// The engine's scene components: a trigger that waits for the databases, the
// controller's bound notifications, idle barks, and the quest-log tabs.
#include <gtest/gtest.h>

#include "platform/content/TypeRegistry.h"
#include "platform/conversation/ConversationController.h"
#include "platform/conversation/ConversationEngine.h"
#include "platform/conversation/ConversationTrigger.h"
#include "platform/conversation/IdleBarks.h"
#include "platform/conversation/QuestLogWindow.h"
#include "platform/core/Log.h"
#include "platform/render/TextMesh.h"

using namespace vex;

namespace {
// The three quests differ in state, so each tab has one to show and "Later" belongs in neither.
// The two barks have opposite conditions, so just one can be said at a time, whatever the choice
// between them is based on.
const char* kDatabase = R"J({
  "database": "Scene",
  "actors": [{"name": "Kirel", "player": true}, {"name": "Cat"}],
  "variables": {"Fed": false},
  "quests": [{"name": "Feed the cat", "description": "Buy cat food.", "state": "active"},
             {"name": "Find the roof", "state": "success"},
             {"name": "Later", "state": "unassigned"}],
  "conversations": [
    {"title": "Cat Talk", "actor": "Kirel", "conversant": "Cat", "entries": [
      {"id": 0, "links": [1]}, {"id": 1, "text": "Meow."}]},
    {"title": "Cat Barks", "actor": "Kirel", "conversant": "Cat", "entries": [
      {"id": 0, "links": [1, 2]},
      {"id": 1, "text": "Hungry!", "condition": "not Variable['Fed']"},
      {"id": 2, "text": "Purr.", "condition": "Variable['Fed']"}]}
  ]
})J";

// A component whose method the controller's notifications call.
struct Counter : Component {
    int starts = 0, ends = 0;
    void started() { ++starts; }
    void ended() { ++ends; }
};
// Gives the methods the names by which a Binding finds them. The strings here and those passed to
// bind() have to agree.
VEX_COMPONENT(Counter, Component) {
    t.method("started", &Counter::started);
    t.method("ended", &Counter::ended);
}

// Fills in a call by name: the object, its component and the method. The component is fixed to
// "Counter", so the target must carry one.
Binding bind(GameObject& target, const char* method) {
    Binding b;
    b.target = &target;
    b.component = "Counter";
    b.method = method;
    return b;
}
}  // namespace

TEST(ConversationScene, ATriggerEnabledAtLoadWaitsForTheDatabasesAndNotificationsReachBindings) {
    Engine engine;
    ConversationEngine& c = engine.system<ConversationEngine>();
    ASSERT_TRUE(c.LoadDatabaseText(kDatabase, "Scene.json"));
    GameObject* counterObject = engine.CreateGameObject("Counter");
    auto* counter = counterObject->AddComponent<Counter>();
    GameObject* cat = engine.CreateGameObject("CuCat");
    cat->AddComponent<ConversationTrigger>()->conversation = "Cat Talk";  // enabled before the controller started
    // The database is loaded and the trigger is enabled, but it still waits, because no controller
    // has started yet.
    EXPECT_FALSE(c.isConversationActive());
    GameObject* note = engine.CreateGameObject("Note");
    note->SetActive(false);
    auto* missing = note->AddComponent<ConversationTrigger>();
    missing->conversation = "Lost Note";
    // This trigger stays disabled when its object becomes active again, yet the warning expected
    // below names it: an unknown conversation is reported even for a trigger that would not play
    // now.
    missing->setEnabled(false);
    note->SetActive(true);
    // Emptied here so that the warning can only come from what follows, when the controller
    // starts.
    Log::ClearCapture();

    GameObject* manager = engine.CreateGameObject("Dialogue Manager");
    // Kept inactive while its settings and bindings are filled in, so that it starts with them in
    // place.
    manager->SetActive(false);
    auto* controller = manager->AddComponent<ConversationController>();
    controller->continueButton = ContinueButtonMode::Never;
    controller->onConversationStart.push_back(bind(*counterObject, "started"));
    controller->onConversationEnd.push_back(bind(*counterObject, "ended"));
    manager->SetActive(true);
    engine.Frame();  // the controller starts: ready
    const auto& log = Log::Captured();
    // std::find compares whole lines, so any change to the wording of this message has to be
    // repeated here.
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "Conversation trigger on 'Note' has nothing to play ('Lost Note' is not in a loaded database)"),
              log.end());
    ASSERT_TRUE(c.isConversationActive());
    // The trigger's own object is passed on as the conversant.
    EXPECT_EQ(c.currentConversant(), cat);
    EXPECT_EQ(counter->starts, 1);
    engine.RunSeconds(2.2);  // "Meow." advances by itself after 2 s
    EXPECT_FALSE(c.isConversationActive());
    EXPECT_EQ(counter->ends, 1);
}

TEST(ConversationScene, IdleBarksSayALineWhoseConditionHoldsAndStopWhenDisabled) {
    Engine engine;
    ConversationEngine& c = engine.system<ConversationEngine>();
    ASSERT_TRUE(c.LoadDatabaseText(kDatabase, "Scene.json"));
    GameObject* cat = engine.CreateGameObject("CuCat");
    cat->SetActive(false);
    auto* barks = cat->AddComponent<IdleBarks>();
    barks->conversation = "Cat Barks";
    // Equal limits take the chance out of the interval: a bark comes after exactly one second.
    barks->minSeconds = barks->maxSeconds = 1.0f;
    barks->showSeconds = 0.5f;
    cat->SetActive(true);
    // The bark comes at 1.0 s and shows for half a second. The checks at 1.1 s and 1.6 s fall
    // within that time and after it, with the next one not due before 2.0 s.
    engine.RunSeconds(1.1);
    EXPECT_EQ(barks->currentLine(), "Hungry!");
    engine.RunSeconds(0.5);
    EXPECT_EQ(barks->currentLine(), "");
    c.SetVariable("Fed", true);
    // Speaks at once without waiting for the interval. With Fed now true, the other line is the
    // one whose condition holds.
    EXPECT_TRUE(barks->BarkNow());
    EXPECT_EQ(barks->currentLine(), "Purr.");
    // Disabling takes the line away immediately. The 2.5 s that follow would have room for two
    // more barks if the timer were still running.
    barks->setEnabled(false);
    EXPECT_EQ(barks->currentLine(), "");
    engine.RunSeconds(2.5);
    EXPECT_EQ(barks->currentLine(), "");
}

TEST(ConversationScene, TheQuestLogListsActiveAndCompletedQuestsInItsTabs) {
    Engine engine;
    ConversationEngine& c = engine.system<ConversationEngine>();
    ASSERT_TRUE(c.LoadDatabaseText(kDatabase, "Scene.json"));
    auto* log = engine.CreateGameObject("QuestLog")->AddComponent<QuestLogWindow>();
    engine.Frame();
    EXPECT_FALSE(log->isOpen());  // starts hidden
    log->Open();
    EXPECT_TRUE(log->isOpen());
    // The window opens on the active quests, with the description on the line below the name.
    EXPECT_EQ(log->listText(), "Feed the cat\nBuy cat food.");
    log->completedTab()->Press();
    // This quest has no description, so no second line follows. The list changes on the press
    // itself, without a frame in between.
    EXPECT_EQ(log->listText(), "Find the roof  (done)");
    // A failed quest counts as completed too. Changing its state while the window is open shows up
    // after the next frame.
    c.SetQuestField("Feed the cat", "State", "failure");
    engine.Frame();
    // "Feed the cat" comes first although it finished last: the order is that of the database. A
    // blank line separates the quests.
    EXPECT_EQ(log->listText(), "Feed the cat  (failed)\nBuy cat food.\n\nFind the roof  (done)");
    log->activeTab()->Press();
    // An empty tab shows a message instead of nothing; "Later" is unassigned and does not count as
    // active.
    EXPECT_EQ(log->listText(), "No active quests.");
    log->closeButton()->Press();
    EXPECT_FALSE(log->isOpen());
}

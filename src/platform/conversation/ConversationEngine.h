// The conversation engine: loaded databases, conversation variables, quests
// with states and fields, the host functions scripts call, and the one
// conversation being played (which line is shown, which responses are
// offered, when a line advances). Widgets show its `view()`; the game drives
// it through triggers, the continue button and the response buttons.
//
// Scripts see (besides the sandbox's Lua subset and the host functions):
//   Variable["name"]                      read / write a conversation variable
//   Variable["Actor"], Variable["Conversant"]  the object names of the two
//                                         sides of the conversation now playing
//   GetQuestState(q), SetQuestState(q, s) quest states ("unassigned", "active", "success", ...)
//   GetQuestField(q, f), SetQuestField(q, f, v)   ("State" is the state itself)
//   ShowAlert(text [, seconds])           a timed alert (4 seconds by default)
//
// A script error or an exhausted instruction budget is logged with the
// conversation and entry, and the conversation ends as it normally would
// (end notification included), so the play screen comes back.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/content/FieldCodec.h"
#include "platform/conversation/ConversationDatabase.h"
#include "platform/conversation/LuaSandbox.h"
#include "platform/scene/Engine.h"

namespace vex {

class ConversationTrigger;

// How subtitle lines advance.
enum class ContinueButtonMode {
    Never,                  // lines advance by themselves
    Always,                 // every line waits for the continue button
    NotBeforeResponseMenu,  // as Always, except a line followed by responses shows them at once
};
template <>
struct EnumNames<ContinueButtonMode> {
    static std::vector<std::string> names() { return {"Never", "Always", "NotBeforeResponseMenu"}; }
};

struct SubtitleSettings {
    ContinueButtonMode continueButton = ContinueButtonMode::Always;
    float minSubtitleSeconds = 2.0f;  // a self-advancing line stays at least this long
    float charsPerSecond = 30.0f;     // ... and longer lines longer
};

// What the subtitle panel shows.
struct ConversationView {
    bool active = false;
    std::string conversation;
    int entry = -1;
    std::string speaker;  // display name of the line's actor
    std::string text;
    bool continueButton = false;
    std::vector<std::string> responses;
    int version = 0;  // changes whenever anything above changes
};

enum class ConversationEvent { Started, Ended };

class ConversationEngine : public EngineSystem {
public:
    explicit ConversationEngine(Engine& engine);
    ~ConversationEngine() override;

    /* DATABASES */
    // Loads assets/conversations/<name>.json; false (logged) when refused.
    // A database already loaded under that name is kept as it is.
    bool LoadDatabase(const std::string& name, std::string* error = nullptr);
    bool LoadDatabaseText(const std::string& text, const std::string& fileName, std::string* error = nullptr);
    bool IsLoaded(const std::string& databaseName) const;
    bool HasConversation(const std::string& title) const;
    void UnloadAll();

    /* HOST FUNCTIONS */
    // Binds `name` for scripts. A name already bound is refused: the old
    // binding stays and a warning is logged.
    bool RegisterFunction(const std::string& name, HostFunction fn);
    bool UnregisterFunction(const std::string& name);
    bool IsRegistered(const std::string& name) const;
    // Built-ins, engine functions and registered host functions.
    bool IsKnownFunction(const std::string& name) const;

    /* VARIABLES AND QUESTS */
    Data GetVariable(const std::string& name) const;
    void SetVariable(const std::string& name, const Data& value);
    std::string GetQuestState(const std::string& quest) const;
    void SetQuestState(const std::string& quest, const std::string& state);
    // "State" reads or writes the state; other fields are texts. A quest
    // nobody declared is created by the first write.
    std::string GetQuestField(const std::string& quest, const std::string& field) const;
    void SetQuestField(const std::string& quest, const std::string& field, const std::string& value);
    const std::vector<QuestRecord>& quests() const { return quests_; }
    int questVersion() const { return questVersion_; }

    /* CONVERSATIONS */
    // Starts a conversation; false (logged) when it is unknown or another is running.
    bool StartConversation(const std::string& title, GameObject* actor = nullptr, GameObject* conversant = nullptr);
    // Ends the running conversation (with its end notification).
    void StopConversation();
    bool isConversationActive() const { return view_.active; }
    const ConversationView& view() const { return view_; }
    GameObject* currentActor() const { return actor_.get(); }
    GameObject* currentConversant() const { return conversant_.get(); }
    // The continue button: advances a line that waits for it.
    void Continue();
    // A response button (0-based among the offered responses).
    void ChooseResponse(int index);

    /* BARKS */
    // One line of a bark conversation: a random entry linked from entry 0
    // whose condition holds (its script runs). False when none.
    bool Bark(const std::string& title, std::string& speaker, std::string& text);

    /* SETTINGS */
    SubtitleSettings& subtitles() { return subtitles_; }
    LuaSandbox& sandbox() { return *sandbox_; }

    /* NOTIFICATIONS */
    using Listener = std::function<void(ConversationEvent, const std::string& title)>;
    int AddListener(Listener listener);
    void RemoveListener(int id);

    /* SCENE READINESS */
    // The scene's databases are loaded (the controller has started). Work
    // handed to WhenReady before that runs then; afterwards at once.
    void MarkReady();
    bool ready() const { return ready_; }
    void WhenReady(std::function<void()> work);

    /* FRAME */
    void LateFrame() override;
    void SceneChanged() override;

    // Runs a Lua condition string outside a conversation (tools, tests).
    bool EvaluateCondition(const std::string& code, bool& result, std::string& error);

    // The conversation triggers that are enabled on active objects, in the order they were
    // enabled (the game asks which NPC is being talked to many times a conversation).
    const std::vector<ConversationTrigger*>& enabledTriggers() const { return enabledTriggers_; }
    void triggerEnabled(ConversationTrigger* trigger, bool enabled);

private:
    std::vector<ConversationTrigger*> enabledTriggers_;
    struct LoadedDatabase;
    const Conversation* findConversation(const std::string& title, const LoadedDatabase** db = nullptr) const;
    QuestRecord* findQuest(const std::string& name);
    const QuestRecord* findQuest(const std::string& name) const;
    QuestRecord& questFor(const std::string& name);
    void registerBuiltins();
    bool compileDatabase(ConversationDatabase& db, std::string& error);
    // Playing
    bool runEntryScript(const DialogueEntry& e);
    bool conditionHolds(const DialogueEntry& e, bool& holds);
    void enterEntry(const DialogueEntry& e);
    void advanceFrom(const DialogueEntry& e);
    void showLine(const DialogueEntry& e);
    void offer(std::vector<const DialogueEntry*> responses);
    void proceed();
    bool collectLinks(const DialogueEntry& e, std::vector<const DialogueEntry*>& lines,
                      std::vector<const DialogueEntry*>& responses);
    void abort(const DialogueEntry& e, const std::string& what, const std::string& error);
    void finish();
    void notify(ConversationEvent ev, const std::string& title);
    void touch() { ++view_.version; }

    Engine& engine_;
    std::unique_ptr<LuaSandbox> sandbox_;
    std::vector<std::unique_ptr<LoadedDatabase>> databases_;
    std::vector<std::pair<std::string, Data>> variables_;
    std::vector<QuestRecord> quests_;
    size_t hostBytes_ = 0;  // what variables and quests hold, counted against the scripts' memory cap
    std::set<std::string> silencedBarks_;
    int questVersion_ = 0;
    std::vector<std::string> engineFunctions_;
    SubtitleSettings subtitles_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;
    bool ready_ = false;
    std::vector<std::function<void()>> whenReady_;

    // The running conversation
    ConversationView view_;
    const Conversation* current_ = nullptr;
    const LoadedDatabase* currentDb_ = nullptr;
    std::vector<const DialogueEntry*> offered_;           // responses on screen
    std::vector<const DialogueEntry*> pendingResponses_;  // shown once the line is done
    const DialogueEntry* next_ = nullptr;                 // the line after this one
    int hops_ = 0;
    Ref<GameObject> actor_;
    Ref<GameObject> conversant_;
    float lineLeft_ = 0.0f;  // seconds until a self-advancing line moves on
    bool autoAdvance_ = false;
    bool inScript_ = false;
    bool stopAfterScript_ = false;
};

}  // namespace vex

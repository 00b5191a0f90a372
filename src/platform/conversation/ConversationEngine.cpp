// The conversation engine: databases, variables, quests, host functions and
// the conversation being played.
#include "platform/conversation/ConversationEngine.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/dialogue/Alerts.h"

VEX_SETTING(CONVERSATION_SCRIPT_BUDGET, "100000",
            "Lua instructions one conversation condition or script may run before it is stopped");
VEX_SETTING(CONVERSATION_SCRIPT_MILLISECONDS, "50",
            "wall-clock time one step of a conversation (its conditions and scripts) or a bark may take");

namespace vex {

// Databases are held through unique_ptr, so growing databases_ leaves each record where it is.
// current_, currentDb_, next_ and the offered entries are plain pointers into these records and
// stay usable while another database is loaded.
struct ConversationEngine::LoadedDatabase {
    ConversationDatabase db;
    std::vector<int> chunks;
};

namespace {

// Textless entries in a row before a conversation counts as looping.
constexpr int kMaxSilentHops = 64;

// What the host keeps of a variable or quest field besides its texts.
constexpr size_t kHostEntryBytes = 64;

// A string value counts with its length; other kinds count only the flat cost and the key. Key
// "Actor" with the text "Kirel" gives 64 + 5 + 5 = 74 bytes. The total goes to the sandbox, so
// what scripts make the host store is counted too.
size_t hostSize(const std::string& key, const Data& value) {
    return kHostEntryBytes + key.size() + (value.isString() ? value.asString().size() : 0);
}

// One step of a conversation: its runs share the sandbox's time limit.
class Step {
public:
    // Opens the step on construction and closes it on every way out of the scope, early returns
    // included. Copying is deleted because a copy would end the same step twice.
    explicit Step(LuaSandbox& sandbox) : sandbox_(sandbox) { sandbox_.beginStep(); }
    ~Step() { sandbox_.endStep(); }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

private:
    LuaSandbox& sandbox_;
};

// ASCII-style names in the manner of Lua: a letter or underscore, then letters, digits or
// underscores. The casts matter because the ctype functions are undefined for negative char
// values.
bool isIdentifier(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// A missing argument reads as an empty string and a non-string one as its described text, so the
// quest functions can be called with numbers or too few arguments without a check of their own.
std::string argText(HostArgs args, size_t i) {
    if (i >= args.size()) return "";
    return args[i].isString() ? args[i].asString() : args[i].describe();
}

}  // namespace

ConversationEngine::ConversationEngine(Engine& engine) : engine_(engine), sandbox_(std::make_unique<LuaSandbox>()) {
    try {
        // stoi throws both on text without leading digits and on values outside int. Either way
        // the setter is not reached and the sandbox keeps its default, which is what the log line
        // reports.
        sandbox_->setInstructionBudget(std::stoi(Settings::Get("CONVERSATION_SCRIPT_BUDGET")));
    } catch (const std::exception&) {
        Log::Line("CONVERSATION_SCRIPT_BUDGET is not a number; using " +
                  std::to_string(LuaSandbox::kDefaultInstructionBudget));
    }
    try {
        sandbox_->setTimeLimitMs(std::stoi(Settings::Get("CONVERSATION_SCRIPT_MILLISECONDS")));
    } catch (const std::exception&) {
        Log::Line("CONVERSATION_SCRIPT_MILLISECONDS is not a number; using " +
                  std::to_string(LuaSandbox::kDefaultTimeLimitMs));
    }
    registerBuiltins();
}

ConversationEngine::~ConversationEngine() {
    // The listeners' components are gone by now: end without notifying.
    listeners_.clear();
    UnloadAll();
}

// Names added here go into engineFunctions_ as well as the sandbox. That list makes them known to
// the database parser, and it keeps the host from registering over them or unregistering them.
void ConversationEngine::registerBuiltins() {
    auto add = [&](const std::string& name, HostFunction fn) {
        engineFunctions_.push_back(name);
        sandbox_->setFunction(name, std::move(fn));
    };
    sandbox_->setTable(
        "Variable", [this](const std::string& k) { return GetVariable(k); },
        [this](const std::string& k, const Data& v) { SetVariable(k, v); });
    // Variable is a table and does not pass through add, so its name is reserved by hand.
    engineFunctions_.push_back("Variable");
    add("ShowAlert", [this](HostArgs a) {
        // The duration is optional: a missing or non-number second argument gives 4 seconds.
        const float seconds = a.size() > 1 && a[1].isNumber() ? static_cast<float>(a[1].asDouble()) : 4.0f;
        engine_.system<Alerts>().ShowAlert(argText(a, 0), seconds);
        return Data();
    });
    add("GetQuestState", [this](HostArgs a) { return Data(GetQuestState(argText(a, 0))); });
    add("SetQuestState", [this](HostArgs a) {
        SetQuestState(argText(a, 0), argText(a, 1));
        return Data();
    });
    add("GetQuestField", [this](HostArgs a) { return Data(GetQuestField(argText(a, 0), argText(a, 1))); });
    add("SetQuestField", [this](HostArgs a) {
        SetQuestField(argText(a, 0), argText(a, 1), argText(a, 2));
        return Data();
    });
}

/* [SECTION] databases */

bool ConversationEngine::LoadDatabase(const std::string& name, std::string* error) {
    // A file that does not exist and one that cannot be read get different messages; both are
    // logged and handed back through error, which may be null.
    const std::string path = Files::Join(Files::AssetsDir(), "conversations/" + name + ".json");
    std::string why;
    bool missing = false;
    const auto text = Files::ReadGuarded(path, Files::kMaxContentBytes, &why, &missing);
    if (!text) {
        const std::string e = path + (missing ? ": no such conversation database" : ": cannot be read: " + why);
        Log::Line(LogTag::Content, "Conversation database refused: " + e);
        if (error) *error = e;
        return false;
    }
    return LoadDatabaseText(*text, path, error);
}

// Parses, checks for clashes, compiles, and only then touches the engine's variables, quests and
// database list. A refusal at any earlier stage leaves those as they were.
bool ConversationEngine::LoadDatabaseText(const std::string& text, const std::string& fileName, std::string* error) {
    auto loaded = std::make_unique<LoadedDatabase>();
    std::string e;
    bool ok = ParseConversationDatabase(
        text, fileName, [this](const std::string& n) { return IsKnownFunction(n); }, loaded->db, e);
    // The check goes by the database's own name, not the file's. Loading it again counts as
    // success and drops the new parse before anything is compiled, so there are no chunks to
    // release.
    if (ok && IsLoaded(loaded->db.name)) return true;  // kept as it is
    if (ok) {
        // Conversations are looked up by title alone across all databases, so a title held by two
        // of them would make the second one unreachable.
        for (const Conversation& c : loaded->db.conversations)
            if (HasConversation(c.title)) {
                e = fileName + ": conversation '" + c.title + "' is already defined by another database";
                ok = false;
                break;
            }
    }
    if (ok) ok = compileDatabase(loaded->db, e);
    if (!ok) {
        // Compilation stops at the first error, so the entries before it already own chunks in the
        // sandbox. These are given back here, because the record holding their numbers is about to
        // be destroyed.
        for (int chunk : loaded->chunks) sandbox_->release(chunk);
        for (Conversation& c : loaded->db.conversations)
            for (DialogueEntry& entry : c.entries) {
                sandbox_->release(entry.conditionChunk);
                sandbox_->release(entry.scriptChunk);
            }
        Log::Line(LogTag::Content, "Conversation database refused: " + e);
        if (error) *error = e;
        return false;
    }
    // Values already present win over the file's initial ones, so progress made before the load is
    // kept. A variable whose stored value is null counts as unset and is overwritten.
    for (const auto& [k, v] : loaded->db.variables)
        if (GetVariable(k).isNull()) SetVariable(k, v);
    for (const QuestRecord& q : loaded->db.quests)
        if (!findQuest(q.name)) quests_.push_back(q);
    ++questVersion_;
    databases_.push_back(std::move(loaded));
    return true;
}

// Fills the chunk numbers in the entries and stops at the first piece of Lua that fails. Chunks
// compiled up to then stay in db, and the caller must release them.
bool ConversationEngine::compileDatabase(ConversationDatabase& db, std::string& error) {
    for (Conversation& c : db.conversations)
        for (DialogueEntry& e : c.entries) {
            // Names the chunk for Lua's error messages, for example "School/Schoolgirl Talk/3
            // condition".
            const std::string where = db.name + "/" + c.title + "/" + std::to_string(e.id);
            // The tuples hold pointers, so the loop writes the chunk number straight into the
            // entry. A condition is compiled as an expression, which lets it yield a value; a
            // script is compiled as statements.
            for (auto [code, chunk, expression, what] : {std::tuple{&e.condition, &e.conditionChunk, true, "condition"},
                                                         std::tuple{&e.script, &e.scriptChunk, false, "script"}}) {
                if (code->empty()) continue;
                std::string luaError;
                *chunk = sandbox_->compile(*code, where + " " + what, expression, luaError);
                if (!*chunk) {
                    error = db.file + ": conversation '" + c.title + "' entry " + std::to_string(e.id) + " " + what +
                            ": " + luaError;
                    return false;
                }
            }
        }
    return true;
}

bool ConversationEngine::IsLoaded(const std::string& databaseName) const {
    return std::any_of(databases_.begin(), databases_.end(), [&](const auto& d) { return d->db.name == databaseName; });
}

// Returns a pointer into the loaded database, valid until UnloadAll. On a miss, db is left as the
// caller set it.
const Conversation* ConversationEngine::findConversation(const std::string& title, const LoadedDatabase** db) const {
    for (const auto& d : databases_)
        for (const Conversation& c : d->db.conversations)
            if (c.title == title) {
                if (db) *db = d.get();
                return &c;
            }
    return nullptr;
}

bool ConversationEngine::HasConversation(const std::string& title) const { return findConversation(title) != nullptr; }

void ConversationEngine::UnloadAll() {
    // The running conversation must end first: current_ and the queued entries point into the
    // databases cleared below. Variables and quests are not part of them and survive the unload.
    if (view_.active) finish();
    for (auto& d : databases_)
        for (Conversation& c : d->db.conversations)
            for (DialogueEntry& e : c.entries) {
                sandbox_->release(e.conditionChunk);
                sandbox_->release(e.scriptChunk);
            }
    databases_.clear();
}

/* [SECTION] host functions */

bool ConversationEngine::RegisterFunction(const std::string& name, HostFunction fn) {
    if (!isIdentifier(name)) {
        Log::Line("Conversation function '" + name + "' not registered: not a valid name");
        return false;
    }
    if (IsKnownFunction(name)) {
        Log::Line("Conversation function '" + name + "' is already registered; the new registration is ignored");
        return false;
    }
    sandbox_->setFunction(name, std::move(fn));
    return true;
}

bool ConversationEngine::UnregisterFunction(const std::string& name) {
    if (!IsRegistered(name)) return false;
    sandbox_->removeFunction(name);
    return true;
}

// True only for functions added by the host; the engine's own are in the sandbox too but are
// excluded, which is how UnregisterFunction leaves them alone.
bool ConversationEngine::IsRegistered(const std::string& name) const {
    return sandbox_->hasFunction(name) &&
           std::find(engineFunctions_.begin(), engineFunctions_.end(), name) == engineFunctions_.end();
}

bool ConversationEngine::IsKnownFunction(const std::string& name) const {
    const auto& builtins = LuaSandbox::BuiltinNames();
    return sandbox_->hasFunction(name) || std::find(builtins.begin(), builtins.end(), name) != builtins.end() ||
           std::find(engineFunctions_.begin(), engineFunctions_.end(), name) != engineFunctions_.end();
}

/* [SECTION] variables and quests */

Data ConversationEngine::GetVariable(const std::string& name) const {
    // Variables are a list searched from the front, and SetVariable keeps each name in it once. An
    // unknown name reads as null.
    for (const auto& [k, v] : variables_)
        if (k == name) return v;
    return Data();
}

void ConversationEngine::SetVariable(const std::string& name, const Data& value) {
    for (auto& [k, v] : variables_)
        if (k == name) {
            // Takes off the old value's share before adding the new one. The key's share cancels
            // out: changing "Kirel" to "Schoolgirl" raises the total by 5. This has to run before
            // the assignment, while v still holds the old text.
            hostBytes_ = hostBytes_ - hostSize(k, v) + hostSize(k, value);
            sandbox_->setHostBytes(hostBytes_);
            v = value;
            return;
        }
    variables_.emplace_back(name, value);
    hostBytes_ += hostSize(name, value);
    sandbox_->setHostBytes(hostBytes_);
}

QuestRecord* ConversationEngine::findQuest(const std::string& name) {
    for (QuestRecord& q : quests_)
        if (q.name == name) return &q;
    return nullptr;
}

const QuestRecord* ConversationEngine::findQuest(const std::string& name) const {
    for (const QuestRecord& q : quests_)
        if (q.name == name) return &q;
    return nullptr;
}

// Finds the quest or creates it, so scripts can set quests no database declares. The reference
// points into quests_ and is only good until another quest is added.
QuestRecord& ConversationEngine::questFor(const std::string& name) {
    if (QuestRecord* q = findQuest(name)) return *q;
    QuestRecord q;
    q.name = name;
    q.title = name;
    quests_.push_back(std::move(q));
    // The name is counted twice because it is stored as both name and title: a name of 10
    // characters adds 64 + 20 = 84 bytes.
    hostBytes_ += kHostEntryBytes + 2 * name.size();
    sandbox_->setHostBytes(hostBytes_);
    return quests_.back();
}

std::string ConversationEngine::GetQuestState(const std::string& quest) const {
    const QuestRecord* q = findQuest(quest);
    return q ? q->state : "unassigned";
}

void ConversationEngine::SetQuestState(const std::string& quest, const std::string& state) {
    const auto& states = QuestStates();
    // Checked before questFor, so a misspelt state does not create a quest as a side effect.
    if (std::find(states.begin(), states.end(), state) == states.end()) {
        Log::Line("Quest '" + quest + "': unknown state '" + state + "' ignored");
        return;
    }
    questFor(quest).state = state;
    ++questVersion_;
}

std::string ConversationEngine::GetQuestField(const std::string& quest, const std::string& field) const {
    // "State" is an alias for the quest's state rather than a stored field. For an unknown quest
    // it therefore gives "unassigned", while other fields give an empty string.
    if (field == "State") return GetQuestState(quest);
    const QuestRecord* q = findQuest(quest);
    if (!q) return "";
    for (const auto& [k, v] : q->fields)
        if (k == field) return v;
    return "";
}

void ConversationEngine::SetQuestField(const std::string& quest, const std::string& field, const std::string& value) {
    if (field == "State") {
        SetQuestState(quest, value);
        return;
    }
    QuestRecord& q = questFor(quest);
    ++questVersion_;
    for (auto& [k, v] : q.fields)
        if (k == field) {
            hostBytes_ = hostBytes_ - v.size() + value.size();
            sandbox_->setHostBytes(hostBytes_);
            v = value;
            return;
        }
    q.fields.emplace_back(field, value);
    hostBytes_ += kHostEntryBytes + field.size() + value.size();
    sandbox_->setHostBytes(hostBytes_);
}

void ConversationEngine::triggerEnabled(ConversationTrigger* trigger, bool enabled) {
    // Removing first keeps a trigger in the list at most once, and enabling it again moves it to
    // the end.
    std::erase(enabledTriggers_, trigger);
    if (enabled) enabledTriggers_.push_back(trigger);
}

/* [SECTION] playing a conversation */

bool ConversationEngine::StartConversation(const std::string& title, GameObject* actor, GameObject* conversant) {
    // One conversation runs at a time. A second start is refused rather than replacing the first,
    // and nothing of the running one is changed.
    if (view_.active) {
        Log::Line("Conversation '" + title + "' not started: '" + view_.conversation + "' is still running");
        return false;
    }
    const LoadedDatabase* db = nullptr;
    const Conversation* c = findConversation(title, &db);
    if (!c) {
        Log::Line("Conversation '" + title + "' has nothing to play: no loaded database holds it");
        return false;
    }
    Step step(*sandbox_);
    // Each conversation starts with no script globals of its own.
    sandbox_->clearGlobals();
    current_ = c;
    currentDb_ = db;
    actor_ = actor;
    conversant_ = conversant;
    // Scripts name the two sides by their objects (for host functions that take a name).
    SetVariable("Actor", Data(actor ? actor->name() : std::string()));
    // A missing side is stored as an empty string, not null, which also replaces the name left
    // from the conversation before.
    SetVariable("Conversant", Data(conversant ? conversant->name() : std::string()));
    // The version is carried over the reset, so it does not drop back to a fresh view's value for
    // whoever compares it with the one seen last.
    const int version = view_.version;
    view_ = ConversationView();
    view_.version = version;
    view_.active = true;
    view_.conversation = title;
    hops_ = 0;
    touch();
    notify(ConversationEvent::Started, title);
    // A listener told of the start may already have stopped this conversation, and then its first
    // entry must not run. The call still returns true, because the conversation did start.
    if (view_.active && current_ == c) enterEntry(c->entries.front());
    return true;
}

void ConversationEngine::StopConversation() {
    if (!view_.active) return;
    // Called by a host function while Lua is still running: ending now would pull the conversation
    // from under the script. The request is remembered, and runEntryScript or conditionHolds
    // carries it out once the run returns.
    if (inScript_) {
        stopAfterScript_ = true;
        return;
    }
    finish();
}

// False means the conversation has ended, through an error or a requested stop, and the caller
// must return without using its state. An entry without a script counts as success.
bool ConversationEngine::runEntryScript(const DialogueEntry& e) {
    if (!e.scriptChunk) return true;
    std::string error;
    inScript_ = true;
    const bool ok = sandbox_->run(e.scriptChunk, nullptr, error);
    inScript_ = false;
    if (!ok) {
        abort(e, "script", error);
        return false;
    }
    if (stopAfterScript_) {
        stopAfterScript_ = false;
        finish();
        return false;
    }
    return true;
}

// Two answers: the return value says whether the conversation goes on, and holds says whether the
// entry may be used. No condition means it may.
bool ConversationEngine::conditionHolds(const DialogueEntry& e, bool& holds) {
    holds = true;
    if (!e.conditionChunk) return true;
    Data result;
    std::string error;
    inScript_ = true;
    const bool ok = sandbox_->run(e.conditionChunk, &result, error);
    inScript_ = false;
    if (!ok) {
        abort(e, "condition", error);
        return false;
    }
    // Follows Lua's idea of truth: only nil and false fail, so a condition that yields 0 or an
    // empty string holds.
    holds = !(result.isNull() || (result.isBool() && !result.asBool()));
    if (stopAfterScript_) {
        stopAfterScript_ = false;
        finish();
        return false;
    }
    return true;
}

// Sorts the links whose conditions hold into subtitle lines and player responses, in the order
// they are written. Conditions run for every link, even after a usable line was found; scripts
// wait until an entry is entered. False means the conversation ended on the way.
bool ConversationEngine::collectLinks(const DialogueEntry& e, std::vector<const DialogueEntry*>& lines,
                                      std::vector<const DialogueEntry*>& responses) {
    const ConversationDatabase& db = currentDb_->db;
    for (int id : e.links) {
        const DialogueEntry* next = current_->find(id);
        bool holds = false;
        if (!conditionHolds(*next, holds)) return false;
        if (!holds) continue;
        const ConversationActor* a = db.findActor(next->actor);
        // An entry is a response if spoken by this conversation's actor or by any actor marked as
        // player, so a second player actor is offered as well.
        const bool isResponse = next->actor == current_->actor || (a && a->isPlayer);
        (isResponse ? responses : lines).push_back(next);
    }
    return true;
}

void ConversationEngine::enterEntry(const DialogueEntry& e) {
    // Entries without a line call each other through advanceFrom, so a cycle of links would
    // recurse without end. The count is reset when a line is shown or responses are offered; the
    // 65th entry in a row ends the conversation.
    if (++hops_ > kMaxSilentHops) {
        abort(e, "links", "more than " + std::to_string(kMaxSilentHops) + " entries in a row without a line");
        return;
    }
    const Conversation* c = current_;
    // Besides a requested stop, a host function can end the conversation directly, as SceneChanged
    // does. current_ then no longer matches, and neither it nor the entry may be used.
    if (!runEntryScript(e) || current_ != c) return;
    const ConversationActor* a = currentDb_->db.findActor(e.actor);
    const bool isResponse = e.actor == current_->actor || (a && a->isPlayer);
    // A chosen response lands here too: its script has run, but its text was already shown as the
    // choice, so it is passed over instead of being shown as a subtitle.
    if (!e.text.empty() && !isResponse)
        showLine(e);
    else
        advanceFrom(e);
}

void ConversationEngine::showLine(const DialogueEntry& e) {
    std::vector<const DialogueEntry*> lines, responses;
    const Conversation* c = current_;
    // The links are checked when the line appears, not when it is left, so the view can show the
    // responses beside it. Conditions therefore see the variables as they are at this moment.
    if (!collectLinks(e, lines, responses) || current_ != c) return;
    hops_ = 0;
    const ConversationActor* a = currentDb_->db.findActor(e.actor);
    view_.entry = e.id;
    view_.speaker = a ? a->displayName : e.actor;
    // A conversation's generic other side ("Schoolgirl") speaks as the one talked to, unless the
    // database gives that actor a name of its own to show.
    if (c && e.actor == c->conversant && conversant_ && (!a || a->displayName == a->name))
        view_.speaker = conversant_->name();
    view_.text = e.text;
    view_.responses.clear();
    offered_.clear();
    // The first usable line wins. With links [2, 3] to two subtitle lines, entry 3 plays only if
    // the condition of 2 fails.
    next_ = lines.empty() ? nullptr : lines.front();
    pendingResponses_ = responses;
    const ContinueButtonMode mode = subtitles_.continueButton;
    autoAdvance_ = false;
    view_.continueButton = false;
    // Responses appear together with the line unless the button mode is Always; then they wait in
    // pendingResponses_ until Continue.
    if (!responses.empty() && mode != ContinueButtonMode::Always) {
        offer(responses);
    } else if (mode == ContinueButtonMode::Never) {
        autoAdvance_ = true;
        // Longer lines stay longer: 90 characters at 30 per second take 3 seconds, and a shorter
        // result is raised to the minimum. A rate of zero or less skips the division and leaves
        // just the minimum.
        const float byLength = subtitles_.charsPerSecond > 0 ? e.text.size() / subtitles_.charsPerSecond : 0.0f;
        lineLeft_ = std::max(subtitles_.minSubtitleSeconds, byLength);
    } else {
        view_.continueButton = true;
    }
    touch();
}

// Taken by value on purpose: proceed passes pendingResponses_ itself, which is cleared below.
// offered_ and view_.responses stay parallel, so an index into the shown texts is also the index
// ChooseResponse needs. Clearing next_ drops any usable line: responses take precedence.
void ConversationEngine::offer(std::vector<const DialogueEntry*> responses) {
    hops_ = 0;
    offered_ = responses;
    pendingResponses_.clear();
    next_ = nullptr;
    view_.responses.clear();
    for (const DialogueEntry* r : responses) view_.responses.push_back(r->text);
    view_.continueButton = false;
    autoAdvance_ = false;
    touch();
}

// Moves past an entry that shows nothing. Responses come before lines, as in showLine, and with
// neither left the conversation ends.
void ConversationEngine::advanceFrom(const DialogueEntry& e) {
    std::vector<const DialogueEntry*> lines, responses;
    const Conversation* c = current_;
    if (!collectLinks(e, lines, responses) || current_ != c) return;
    if (!responses.empty())
        offer(responses);
    else if (!lines.empty())
        enterEntry(*lines.front());
    else
        finish();
}

void ConversationEngine::proceed() {
    autoAdvance_ = false;
    view_.continueButton = false;
    if (!pendingResponses_.empty()) {
        offer(pendingResponses_);
        return;
    }
    if (const DialogueEntry* next = next_) {
        // Cleared before entering, because the entered entry may show a line and set next_ anew.
        next_ = nullptr;
        enterEntry(*next);
    } else {
        finish();
    }
}

void ConversationEngine::Continue() {
    // Works only while a line is waiting, either for the button or for its timer, so it can also
    // cut an automatic line short. A call from inside a script is ignored.
    if (!view_.active || inScript_ || !(view_.continueButton || autoAdvance_)) return;
    Step step(*sandbox_);
    proceed();
}

void ConversationEngine::ChooseResponse(int index) {
    if (!view_.active || inScript_ || index < 0 || index >= static_cast<int>(offered_.size())) return;
    Step step(*sandbox_);
    // The pointer is taken out before the list is emptied. With the list empty, a second choice
    // made before new responses are offered fails the range check.
    const DialogueEntry* chosen = offered_[index];
    offered_.clear();
    view_.responses.clear();
    touch();
    enterEntry(*chosen);
}

void ConversationEngine::abort(const DialogueEntry& e, const std::string& what, const std::string& error) {
    Log::Line("Conversation '" + view_.conversation + "' entry " + std::to_string(e.id) + ": " + what +
              " stopped: " + error + "; the conversation ends");
    finish();
}

void ConversationEngine::finish() {
    if (!view_.active) return;
    // Copied because the view is reset before listeners hear of the end; they find the engine
    // inactive but still get the title.
    const std::string title = view_.conversation;
    const int version = view_.version;
    view_ = ConversationView();
    view_.version = version;
    touch();
    current_ = nullptr;
    currentDb_ = nullptr;
    next_ = nullptr;
    offered_.clear();
    pendingResponses_.clear();
    autoAdvance_ = false;
    stopAfterScript_ = false;
    notify(ConversationEvent::Ended, title);
    actor_ = nullptr;
    conversant_ = nullptr;
    // What the conversation's scripts kept in globals ends with it.
    if (!inScript_) sandbox_->clearGlobals();
}

void ConversationEngine::LateFrame() {
    if (!view_.active || !autoAdvance_) return;
    lineLeft_ -= engine_.time().unscaledDeltaTime;
    // A step is opened only on the frame the line runs out, since only then can conditions and
    // scripts run.
    if (lineLeft_ <= 0.0f) {
        Step step(*sandbox_);
        proceed();
    }
}

void ConversationEngine::SceneChanged() {
    // The speakers are gone with the old scene; the next scene's controller
    // makes the engine ready again.
    if (view_.active) finish();
    ready_ = false;
    // Work still waiting for the old scene is dropped without being run.
    whenReady_.clear();
    silencedBarks_.clear();
}

void ConversationEngine::MarkReady() {
    // Set first, so work that calls WhenReady again runs at once. The list is moved out before the
    // loop, so it is not changed while being walked.
    ready_ = true;
    auto work = std::move(whenReady_);
    whenReady_.clear();
    for (auto& w : work) w();
}

void ConversationEngine::WhenReady(std::function<void()> work) {
    if (ready_)
        work();
    else
        whenReady_.push_back(std::move(work));
}

/* [SECTION] barks and notifications */

bool ConversationEngine::Bark(const std::string& title, std::string& speaker, std::string& text) {
    if (silencedBarks_.count(title)) return false;
    const LoadedDatabase* db = nullptr;
    const Conversation* c = findConversation(title, &db);
    if (!c) return false;
    Step step(*sandbox_);
    struct ClearAfter {  // a bark's globals are its own, too
        LuaSandbox& sandbox;
        ~ClearAfter() { sandbox.clearGlobals(); }
    } clearAfter{*sandbox_};
    // A bark stopped at a script limit stays silent until the scene changes,
    // so a hostile one cannot cost a frame again and again.
    auto silence = [&](const DialogueEntry& e, const char* what, const std::string& error) {
        Log::Line("Bark '" + title + "' entry " + std::to_string(e.id) + ": " + what + " stopped: " + error +
                  (sandbox_->lastRunHitLimit() ? "; the bark stays silent in this scene" : ""));
        if (sandbox_->lastRunHitLimit()) silencedBarks_.insert(title);
    };
    std::vector<const DialogueEntry*> valid;
    for (int id : c->entries.front().links) {
        const DialogueEntry* e = c->find(id);
        if (e->text.empty()) continue;
        if (e->conditionChunk) {
            Data result;
            std::string error;
            if (!sandbox_->run(e->conditionChunk, &result, error)) {
                silence(*e, "condition", error);
                // A script limit silences the whole bark, while an ordinary error only leaves this
                // entry out and the others are still tried.
                if (silencedBarks_.count(title)) return false;
                continue;
            }
            if (result.isNull() || (result.isBool() && !result.asBool())) continue;
        }
        valid.push_back(e);
    }
    if (valid.empty()) return false;
    const DialogueEntry* e = valid[static_cast<size_t>(Random::Range(0, static_cast<int>(valid.size())))];
    if (e->scriptChunk) {
        std::string error;
        if (!sandbox_->run(e->scriptChunk, nullptr, error)) {
            silence(*e, "script", error);
            return false;
        }
    }
    const ConversationActor* a = db->db.findActor(e->actor);
    speaker = a ? a->displayName : e->actor;
    text = e->text;
    return true;
}

int ConversationEngine::AddListener(Listener listener) {
    // Ids count up and are not reused after removal, so an old id cannot remove a newer listener.
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void ConversationEngine::RemoveListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l.first == id; }),
                     listeners_.end());
}

void ConversationEngine::notify(ConversationEvent ev, const std::string& title) {
    // Listeners may add or remove listeners while being called, so the loop walks a copy. One
    // added now first hears the next event, and the check against the live list skips one removed
    // by an earlier listener.
    const auto copy = listeners_;
    for (const auto& listener : copy) {
        const auto& id = listener.first;  // a plain name: lambdas cannot capture a structured binding in clang 14
        if (std::any_of(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l.first == id; }))
            listener.second(ev, title);
    }
}

bool ConversationEngine::EvaluateCondition(const std::string& code, bool& result, std::string& error) {
    const int chunk = sandbox_->compile(code, "condition", true, error);
    if (!chunk) return false;
    Data value;
    const bool ok = sandbox_->run(chunk, &value, error);
    // Released whether or not the run succeeded, so repeated evaluations do not pile up chunks. A
    // failed run gives a false result along with the error; a compile error leaves result
    // unchanged.
    sandbox_->release(chunk);
    result = ok && !(value.isNull() || (value.isBool() && !value.asBool()));
    return ok;
}

}  // namespace vex

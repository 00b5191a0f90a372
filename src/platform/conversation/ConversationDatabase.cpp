// The strict loader of conversation databases.
#include "platform/conversation/ConversationDatabase.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/content/ContentReader.h"
#include "platform/content/SceneFile.h"

namespace vex {

// Exact, case-sensitive match. The pointer refers into the actors vector, so adding an actor can
// invalidate it.
const ConversationActor* ConversationDatabase::findActor(const std::string& actorName) const {
    for (const auto& a : actors)
        if (a.name == actorName) return &a;
    return nullptr;
}

// The closed set of state names; the loader refuses a quest whose state is not in it.
const std::vector<std::string>& QuestStates() {
    static const std::vector<std::string> states = {"unassigned", "active", "success", "failure", "abandoned"};
    return states;
}

/* [SECTION] scanning Lua for called names */

namespace {

// The cast matters: passing a negative char, such as a byte of UTF-8 text, to std::isalpha is
// undefined.
bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Keywords are tokenized as names, so they need filtering: "if (x)" and "return {" would otherwise
// look like calls.
const std::set<std::string>& luaKeywords() {
    static const std::set<std::string> k = {"and",      "break",  "do",   "else", "elseif", "end",  "false", "for",
                                            "function", "goto",   "if",   "in",   "local",  "nil",  "not",   "or",
                                            "repeat",   "return", "then", "true", "until",  "while"};
    return k;
}

// Skips a long bracket [[...]] / [==[...]==] starting at i (which points at '['); returns the end or npos.
size_t skipLongBracket(const std::string& s, size_t i) {
    // The number of '=' signs must match on both ends. For "[==[a]==]" at i = 0, level becomes 2,
    // the closing text "]==]" is found at 5, and the result is 9.
    size_t j = i + 1;
    int level = 0;
    while (j < s.size() && s[j] == '=') ++level, ++j;
    // Not a long bracket after all, such as "[=x"; npos tells the caller to treat the '[' as an
    // ordinary character.
    if (j >= s.size() || s[j] != '[') return std::string::npos;
    const std::string close = "]" + std::string(level, '=') + "]";
    const size_t end = s.find(close, j + 1);
    // An unclosed bracket swallows the rest of the text.
    return end == std::string::npos ? s.size() : end + close.size();
}

// String tokens carry empty text, because only their presence matters to the call test. Numbers
// and punctuation are both Other.
struct Token {
    enum Kind { Name, String, Other } kind;
    std::string text;
};

// Splits Lua code just finely enough to spot calls; comments and whitespace yield no token. Every
// branch moves i forward, which guarantees the loop ends.
std::vector<Token> tokenize(const std::string& s) {
    std::vector<Token> out;
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            // "--[[" and "--[=[" open block comments that can span lines. When the bracket is not
            // a long one, control falls through to the loop that skips to the end of the line.
            if (i + 2 < s.size() && s[i + 2] == '[') {
                const size_t e = skipLongBracket(s, i + 2);
                if (e != std::string::npos) {
                    i = e;
                    continue;
                }
            }
            while (i < s.size() && s[i] != '\n') ++i;
        } else if (c == '"' || c == '\'') {
            // A backslash skips the next character too, so an escaped quote does not end the
            // string.
            size_t j = i + 1;
            while (j < s.size() && s[j] != c) j += (s[j] == '\\') ? 2 : 1;
            out.push_back({Token::String, ""});
            // The skip by two can run past the end when the text stops after a backslash, hence
            // the clamp to the size.
            i = std::min(j + 1, s.size());
        } else if (c == '[' && i + 1 < s.size() && (s[i + 1] == '[' || s[i + 1] == '=')) {
            const size_t e = skipLongBracket(s, i);
            if (e == std::string::npos) {
                out.push_back({Token::Other, "["});
                ++i;
            } else {
                out.push_back({Token::String, ""});
                i = e;
            }
        } else if (isNameStart(c)) {
            size_t j = i;
            while (j < s.size() && isNameChar(s[j])) ++j;
            out.push_back({Token::Name, s.substr(i, j - i)});
            i = j;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            // Letters are consumed along with the digits, so "0x1F" or "1e5" leaves no stray name
            // such as "x1F" behind.
            size_t j = i;
            while (j < s.size() && (isNameChar(s[j]) || s[j] == '.')) ++j;
            out.push_back({Token::Other, s.substr(i, j - i)});
            i = j;
        } else {
            // Operators are split into single characters, so "==" arrives as two tokens.
            out.push_back({Token::Other, std::string(1, c)});
            ++i;
        }
    }
    return out;
}

}  // namespace

// Works in two passes: first collect the names the code defines itself, then list the other names
// it calls, once each in order of first appearance. "local n = 1; if Ready("x") then Give(n) end"
// gives Ready and Give. Scopes are not tracked: a name defined anywhere in the code is left out
// everywhere in it.
std::vector<std::string> CalledGlobalNames(const std::string& code) {
    const std::vector<Token> t = tokenize(code);
    std::set<std::string> defined;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != Token::Name) continue;
        // local a, b = ... / local function f / function f / for k, v in / function(a, b)
        if (t[i].text == "local" || t[i].text == "for") {
            // Reads a comma-separated name list and stops at the first other token, such as "=" or
            // "in". The word "function" is stepped over so that "local function f" records f.
            for (size_t j = i + 1; j < t.size(); ++j) {
                if (t[j].kind == Token::Name && t[j].text == "function") continue;
                if (t[j].kind == Token::Name && !luaKeywords().count(t[j].text))
                    defined.insert(t[j].text);
                else if (!(t[j].kind == Token::Other && t[j].text == ","))
                    break;
            }
        } else if (t[i].text == "function") {
            size_t j = i + 1;
            // An anonymous function has "(" here, so no name is recorded. For "function M.f(a)"
            // this records M, and the next loop skips ahead to the parameter list.
            if (j < t.size() && t[j].kind == Token::Name) defined.insert(t[j++].text);
            while (j < t.size() && t[j].text != "(") ++j;
            // The parameters count as defined, since calling a function passed in as an argument
            // is not a call to a global.
            for (++j; j < t.size() && t[j].text != ")"; ++j)
                if (t[j].kind == Token::Name) defined.insert(t[j].text);
        }
    }
    std::vector<std::string> called;
    // Stops one short of the end, because a call needs a following token.
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].kind != Token::Name || luaKeywords().count(t[i].text) || defined.count(t[i].text)) continue;
        // A name after "." or ":" is a member, not a global: in "math.floor(x)" floor is skipped
        // here, and math is not listed because "." follows it.
        if (i > 0 && t[i - 1].kind == Token::Other && (t[i - 1].text == "." || t[i - 1].text == ":")) continue;
        const Token& next = t[i + 1];
        // Lua also allows calls without parentheses on a string or a table, as in f"text" and
        // f{1}, so those count too.
        const bool call =
            next.kind == Token::String || (next.kind == Token::Other && (next.text == "(" || next.text == "{"));
        if (call && std::find(called.begin(), called.end(), t[i].text) == called.end()) called.push_back(t[i].text);
    }
    return called;
}

/* [SECTION] the loader */

namespace {

// Deepest nesting of [ and { outside strings.
int nestingDepth(const std::string& text) {
    // {"a": [[1]]} gives 3. Whether brackets pair up correctly is not checked here; that is left
    // to the JSON parser.
    int depth = 0, deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Steps over the escaped character, so \" does not end the string and brackets after
            // it are still ignored.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Adds the Lua check to the reader's own checks. It keeps a reference to the caller's function, so
// it must not outlive the parse call.
struct Checker : ContentReader {
    const std::function<bool(const std::string&)>& known;

    // Stops at the first unknown name. Empty code calls nothing and passes, and Lua syntax is not
    // verified here.
    bool lua(const std::string& code, const std::string& where) {
        for (const std::string& name : CalledGlobalNames(code))
            if (!known(name)) return fail(where, "calls unknown function '" + name + "'");
        return true;
    }
};

}  // namespace

// The result is cleared first and filled section by section, so after false it may hold part of
// the database and should not be used. Loading stops at the first problem. Actors are read before
// conversations because those are checked against the actor list.
bool ParseConversationDatabase(const std::string& text, const std::string& fileName,
                               const std::function<bool(const std::string&)>& isKnownFunction,
                               ConversationDatabase& out, std::string& error) {
    out = ConversationDatabase();
    out.file = fileName;
    Checker c{{fileName, error}, isKnownFunction};
    // Measured on the raw text, so a document over the limit is refused before the JSON parser
    // descends into it.
    if (nestingDepth(text) > kMaxDatabaseNesting)
        return c.fail("", "nested deeper than " + std::to_string(kMaxDatabaseNesting) + " levels");
    Data doc;
    if (!ParseJson(text, fileName, doc, error)) return false;
    if (!doc.isObject()) return c.fail("", "a conversation database is an object");
    // Keys outside the list are refused. "comment" is accepted but not stored.
    if (!c.keys(doc, {"database", "comment", "actors", "variables", "quests", "conversations"}, "")) return false;
    if (!c.text(doc, "database", out.name, "", true)) return false;

    // Actors
    const Data* actors = doc.find("actors");
    if (!actors || !actors->isArray()) return c.fail("", "'actors' must be a list");
    for (size_t i = 0; i < actors->asArray().size(); ++i) {
        const Data& a = actors->asArray()[i];
        const std::string where = "actor " + std::to_string(i);
        if (!a.isObject()) return c.fail(where, "must be an object");
        if (!c.keys(a, {"name", "display", "player"}, where)) return false;
        ConversationActor actor;
        if (!c.text(a, "name", actor.name, where, true) || !c.text(a, "display", actor.displayName, where, false))
            return false;
        // Without a display name the actor is shown under its identifying name.
        if (actor.displayName.empty()) actor.displayName = actor.name;
        if (const Data* p = a.find("player")) {
            if (!p->isBool()) return c.fail(where, "'player' must be true or false");
            actor.isPlayer = p->asBool();
        }
        // This has to come before the push_back, or the actor would find itself and be reported as
        // a duplicate.
        if (out.findActor(actor.name)) return c.fail(where, "actor '" + actor.name + "' is listed twice");
        out.actors.push_back(std::move(actor));
    }

    // Variables
    if (const Data* vars = doc.find("variables")) {
        if (!vars->isObject()) return c.fail("", "'variables' must be an object");
        for (const auto& [k, v] : vars->asObject()) {
            // Null, lists and objects are refused, leaving variables with plain values only.
            if (!(v.isBool() || v.isNumber() || v.isString()))
                return c.fail("variable '" + k + "'", "must be a boolean, number or text");
            out.variables.emplace_back(k, v);
        }
    }

    // Quests
    if (const Data* quests = doc.find("quests")) {
        if (!quests->isArray()) return c.fail("", "'quests' must be a list");
        for (size_t i = 0; i < quests->asArray().size(); ++i) {
            const Data& q = quests->asArray()[i];
            // Errors name the quest by position until its name has been read, and by name from
            // then on.
            std::string where = "quest " + std::to_string(i);
            if (!q.isObject()) return c.fail(where, "must be an object");
            if (!c.keys(q, {"name", "title", "description", "state", "fields"}, where)) return false;
            QuestRecord quest;
            if (!c.text(q, "name", quest.name, where, true)) return false;
            where = "quest '" + quest.name + "'";
            if (!c.text(q, "title", quest.title, where, false) ||
                !c.text(q, "description", quest.description, where, false) ||
                !c.text(q, "state", quest.state, where, false))
                return false;
            if (quest.title.empty()) quest.title = quest.name;
            const auto& states = QuestStates();
            // Runs whether or not the "state" key was given, so the state a quest starts with by
            // default has to pass as well.
            if (std::find(states.begin(), states.end(), quest.state) == states.end())
                return c.fail(where, "unknown state '" + quest.state + "'");
            if (const Data* f = q.find("fields")) {
                if (!f->isObject()) return c.fail(where, "'fields' must be an object");
                for (const auto& [k, v] : f->asObject()) {
                    if (!v.isString()) return c.fail(where, "field '" + k + "' must be a text");
                    quest.fields.emplace_back(k, v.asString());
                }
            }
            out.quests.push_back(std::move(quest));
        }
    }

    // Conversations
    const Data* convs = doc.find("conversations");
    // Unlike variables and quests, this list is required, though it may be empty.
    if (!convs || !convs->isArray()) return c.fail("", "'conversations' must be a list");
    for (size_t ci = 0; ci < convs->asArray().size(); ++ci) {
        const Data& cd = convs->asArray()[ci];
        std::string where = "conversation " + std::to_string(ci);
        if (!cd.isObject()) return c.fail(where, "must be an object");
        if (!c.keys(cd, {"title", "actor", "conversant", "entries", "comment"}, where)) return false;
        Conversation conv;
        if (!c.text(cd, "title", conv.title, where, true)) return false;
        where = "conversation '" + conv.title + "'";
        // Compares with the conversations already stored, so the later of two equal titles is the
        // one reported.
        for (const auto& other : out.conversations)
            if (other.title == conv.title) return c.fail(where, "is defined twice");
        if (!c.text(cd, "actor", conv.actor, where, true) || !c.text(cd, "conversant", conv.conversant, where, true))
            return false;
        // Both participants must be listed actors. The conversant matters further down as the
        // default speaker of entries.
        for (const std::string* a : {&conv.actor, &conv.conversant})
            if (!out.findActor(*a)) return c.fail(where, "unknown actor '" + *a + "'");
        const Data* entries = cd.find("entries");
        // Refusing an empty list here is also what makes the front() call after the loop valid.
        if (!entries || !entries->isArray() || entries->asArray().empty())
            return c.fail(where, "'entries' must be a list with entry 0 first");
        for (const Data& ed : entries->asArray()) {
            if (!ed.isObject()) return c.fail(where, "an entry must be an object");
            DialogueEntry e;
            const Data* id = ed.find("id");
            if (!id || !id->isInt() || id->asInt() < 0) return c.fail(where, "an entry needs a whole-number 'id' >= 0");
            e.id = static_cast<int>(id->asInt());
            const std::string ew = where + " entry " + std::to_string(e.id);
            // Ids must be unique but need not be consecutive: entries 0, 10 and 20 are stored at
            // positions 0, 1 and 2, and the index maps one to the other.
            if (conv.index.count(e.id)) return c.fail(ew, "the id is used twice");
            if (!c.keys(ed, {"id", "actor", "text", "condition", "script", "links", "comment"}, ew)) return false;
            if (!c.text(ed, "actor", e.actor, ew, false) || !c.text(ed, "text", e.text, ew, false) ||
                !c.text(ed, "condition", e.condition, ew, false) || !c.text(ed, "script", e.script, ew, false))
                return false;
            // An entry that names no speaker is spoken by the conversant, so e.actor is filled
            // before the actor check.
            if (e.actor.empty()) e.actor = conv.conversant;
            if (!out.findActor(e.actor)) return c.fail(ew, "unknown actor '" + e.actor + "'");
            if (const Data* links = ed.find("links")) {
                if (!links->isArray()) return c.fail(ew, "'links' must be a list of entry ids");
                // Only the type is checked here, since a link may point to an entry further down
                // the list.
                for (const Data& l : links->asArray()) {
                    if (!l.isInt()) return c.fail(ew, "'links' must be a list of entry ids");
                    e.links.push_back(static_cast<int>(l.asInt()));
                }
            }
            // Misspelt function names in conditions and scripts are caught while loading instead
            // of when the entry is reached in play.
            if (!c.lua(e.condition, ew + " condition") || !c.lua(e.script, ew + " script")) return false;
            // The size before the push_back is the position the entry is about to take; in the
            // reverse order the index would be one too high.
            conv.index[e.id] = conv.entries.size();
            conv.entries.push_back(std::move(e));
        }
        if (conv.entries.front().id != 0) return c.fail(where, "the first entry must be entry 0");
        // All entries are known now, so forward links, loops and links to the entry itself pass,
        // and only ids missing from this conversation fail.
        for (const DialogueEntry& e : conv.entries)
            for (int l : e.links)
                if (!conv.find(l))
                    return c.fail(where + " entry " + std::to_string(e.id),
                                  "links to missing entry " + std::to_string(l));
        // Stored only after every check on it has passed.
        out.conversations.push_back(std::move(conv));
    }
    return true;
}

}  // namespace vex

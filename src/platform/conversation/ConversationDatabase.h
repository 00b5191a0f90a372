// Conversation databases: the records of assets/conversations/<Name>.json and
// their strict loader. The format is described in docs/conversations.md:
//
//   {
//     "database": "School",
//     "actors": [{"name": "Kirel", "player": true}, {"name": "Schoolgirl", "display": "Schoolgirl"}],
//     "variables": {"KirelKnowsLockerCodeNelaVost": false},
//     "quests": [{"name": "MERCENARIES SURVIVAL", "title": "...", "description": "...",
//                 "state": "unassigned", "fields": {"Reward": "a badge"}}],
//     "conversations": [{
//       "title": "Schoolgirl Talk", "actor": "Kirel", "conversant": "Schoolgirl",
//       "entries": [
//         {"id": 0, "links": [1]},
//         {"id": 1, "actor": "Schoolgirl", "text": "Hello.", "links": [2, 3]},
//         {"id": 2, "actor": "Kirel", "text": "Follow me.", "script": "AIShouldFollowPlayer()"},
//         {"id": 3, "actor": "Kirel", "text": "Sit down.", "condition": "IsNextChairCloseEnough()",
//          "script": "AIShouldSitDown()"}]}]
//   }
//
// Entry 0 opens every conversation. Entries spoken by the conversation's
// actor (the player) are offered as responses; the others are subtitle lines.
// A file is refused as a whole when it is malformed, nests too deeply, names
// an unknown actor, links to a missing entry, or calls a function nobody
// registered; the message names the file and the entry.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Data.h"

namespace vex {

struct ConversationActor {
    std::string name;
    std::string displayName;  // shown above subtitles; the name when not given
    bool isPlayer = false;
};

struct DialogueEntry {
    int id = 0;
    std::string actor;
    std::string text;
    std::string condition;  // a Lua expression; empty = always
    std::string script;     // Lua statements run when the entry is reached
    std::vector<int> links;
    // Compiled chunks (0 = none), filled by the conversation engine.
    int conditionChunk = 0;
    int scriptChunk = 0;
};

struct Conversation {
    std::string title;
    std::string actor;       // the player's actor: her entries are responses
    std::string conversant;  // the other side
    std::vector<DialogueEntry> entries;
    std::map<int, size_t> index;  // entry id -> position in entries

    const DialogueEntry* find(int id) const {
        auto it = index.find(id);
        return it == index.end() ? nullptr : &entries[it->second];
    }
};

struct QuestRecord {
    std::string name;
    std::string title;  // shown in the quest log; the name when not given
    std::string description;
    std::string state = "unassigned";
    std::vector<std::pair<std::string, std::string>> fields;
};

struct ConversationDatabase {
    std::string name;
    std::string file;
    std::vector<ConversationActor> actors;
    std::vector<std::pair<std::string, Data>> variables;
    std::vector<QuestRecord> quests;
    std::vector<Conversation> conversations;

    const ConversationActor* findActor(const std::string& name) const;
};

// The quest states the engine knows.
const std::vector<std::string>& QuestStates();

// Deepest nesting of lists and objects a database file may have.
constexpr int kMaxDatabaseNesting = 16;

// Parses and checks a database. `isKnownFunction` says whether a name that a
// condition or script calls exists (sandbox built-ins, engine functions,
// registered host functions). False with `error` naming the file and entry.
bool ParseConversationDatabase(const std::string& text, const std::string& fileName,
                               const std::function<bool(const std::string&)>& isKnownFunction,
                               ConversationDatabase& out, std::string& error);

// The names a piece of Lua calls as plain globals (`Name(`, `Name "..."`),
// leaving out methods, fields, keywords and functions the code defines itself.
std::vector<std::string> CalledGlobalNames(const std::string& code);

}  // namespace vex

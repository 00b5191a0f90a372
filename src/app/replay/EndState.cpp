/*
 * Turns the state of a running game into plain data and judges whether two such states are the
 * same end. Take builds the full description, which is stored with a recording and taken again
 * after a replay; Compare then lists the differences between the two, and Describe sums one up for
 * a message. Fingerprint is the short form for checkpoints during a run and is stricter, as it
 * hashes exact bits where Compare allows a small tolerance. Take and Compare share a layout:
 * characters are matched by their place in the list, and parts by their place in a flat array of
 * coordinates.
 */
#include "app/replay/EndState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/replay/ReplayFile.h"
#include "npc/AI.h"
#include "platform/core/Files.h"
#include "platform/scene/Engine.h"
#include "platform/scene/TapeAddress.h"
#include "save/SaveFileStore.h"
#include "state/SaveGame.h"

namespace vex {
namespace {

// An address is a pair of a value and a number. The number is left out when it is 0, and 2 gives
// the value followed by "#2". Data of another shape is shown as it is.
std::string addressText(const Data& address) {
    if (!address.isArray() || address.asArray().size() != 2) return address.describe();
    const auto& a = address.asArray();
    return a[1].asInt() == 0 ? a[0].describe() : a[0].describe() + "#" + std::to_string(a[1].asInt());
}

// Where a character stands and where each of its parts is (a ragdoll's bones
// move while its root stays): x, y, z of the root, then of every descendant.
Data position(GameObject& o) {
    // One flat array with three numbers per part, so index k belongs to part k / 3. Compare counts
    // on this.
    Data::Array xyz;
    o.ForEachDescendant([&](GameObject& part) {
        const Vector3 p = part.transform().position();
        xyz.insert(xyz.end(), {Data(p.x), Data(p.y), Data(p.z)});
    });
    return Data(std::move(xyz));
}

// A missing key, or data that is not an object, gives a shared null value, so look-ups in an
// incomplete state need no checks. The result otherwise refers into `d` and must not outlive it.
const Data& member(const Data& d, const char* key) {
    static const Data none;
    const Data* m = d.isObject() ? d.find(key) : nullptr;
    return m ? *m : none;
}

// Data that is not text becomes an empty text, so a missing scene and an empty one compare as
// equal.
std::string text(const Data& d) { return d.isString() ? d.asString() : std::string(); }

// The first line where two texts part, for a readable message.
std::string firstDifference(const std::string& a, const std::string& b) {
    // The search stops at the end of the shorter text, since it would otherwise read past the end
    // of `b`. If one text begins with the other, the place found is the shorter length: "abc"
    // against "abcd" gives 3.
    const size_t at = static_cast<size_t>(
        std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())), b.begin())
            .first -
        a.begin());
    // Cuts 60 characters starting 30 before the difference: 100 shows 70 to 129, while 10 starts
    // at 0. The start never lies past the end of either text, which substr would refuse with an
    // exception.
    auto around = [at](const std::string& s) { return s.substr(at > 30 ? at - 30 : 0, 60); };
    return "at character " + std::to_string(at) + ": \"" + around(a) + "\" against \"" + around(b) + "\"";
}

}  // namespace

Data EndState::Take(Engine& engine) {
    Data::Object state;
    state.emplace_back("scene", engine.scenes().activeSceneName());

    // The save document as the game holds it, and the save file as it is on disk.
    SaveFileStore::Flush();
    // Without a SaveGame object the document stays null, and the file is looked up under the fixed
    // name below.
    auto* save = engine.FindObjectOfType<SaveGame>(true);
    Data document;
    if (save && save->newJSON) document = Data(save->newJSON->ToJson());
    state.emplace_back("saveDocument", document);
    const std::string path = Files::Join(Files::DataDir(), save ? save->SAVE_GAME_FILE_NAME : "SaveGameVexmoor.json");
    // Holds size and checksum instead of the contents, or null when the file cannot be read.
    Data saveFile;
    if (auto bytes = Files::Read(path))
        saveFile = Data(Data::Array{Data(static_cast<int64_t>(bytes->size())),
                                    Data(static_cast<int64_t>(ReplayFile::Crc32(*bytes)))});
    state.emplace_back("saveFile", saveFile);

    Data::Array dead, positions;
    // Each entry pairs an address with coordinates, in the order the engine returns the soldiers.
    // Compare relies on that order being the same in both runs.
    for (AI* ai : engine.FindObjectsOfType<AI>(true)) {
        const Data address = TapeAddress(ai->gameObject());
        if (ai->iAmKnockedOut) dead.push_back(address);
        positions.push_back(Data(Data::Array{address, position(ai->gameObject())}));
    }
    // Added after the soldiers, so the player, if found, is the last entry.
    if (GameObject* player = engine.FindAny("Player"))
        positions.push_back(Data(Data::Array{TapeAddress(*player), position(*player)}));
    state.emplace_back("soldiers", static_cast<int64_t>(engine.FindObjectsOfType<AI>(true).size()));
    state.emplace_back("dead", Data(std::move(dead)));
    state.emplace_back("positions", Data(std::move(positions)));
    return Data(std::move(state));
}

// Returns two values, the checksum over positions and states and the number of dead, so a mismatch
// at a checkpoint also shows whether the deaths differ.
Data::Array EndState::Fingerprint(Engine& engine) {
    std::string bytes;
    int64_t dead = 0;
    // Appends the raw bytes of each position, so a change in the last bit of one coordinate
    // already changes the checksum.
    auto add = [&bytes](GameObject& o) {
        o.ForEachDescendant([&bytes](GameObject& part) {
            const Vector3 p = part.transform().position();
            bytes.append(reinterpret_cast<const char*>(&p), sizeof p);
        });
    };
    // The soldiers by their tag: served from the engine's index, cheap enough for every checkpoint.
    for (GameObject* o : engine.FindGameObjectsWithTag("Respawn")) {
        // The tag alone does not make a soldier; tagged objects without an AI are passed over.
        AI* ai = o->GetComponent<AI>();
        if (!ai) continue;
        add(*o);
        // The letter makes a dead and a living soldier in the same place give different checksums.
        bytes += ai->iAmKnockedOut ? 'd' : 'a';
        dead += ai->iAmKnockedOut ? 1 : 0;
    }
    if (GameObject* player = engine.Find("Player")) add(*player);
    return {Data(static_cast<int64_t>(ReplayFile::Crc32(bytes))), Data(dead)};
}

// Goes on after a difference, so one call reports as much as it can. An empty result means the
// same end.
std::string EndState::Compare(const Data& recorded, const Data& replayed) {
    std::string out;
    auto differs = [&](const std::string& line) { out += line + "\n"; };

    if (text(member(recorded, "scene")) != text(member(replayed, "scene")))
        differs("the scene is " + text(member(replayed, "scene")) + ", the recording ended in " +
                text(member(recorded, "scene")));

    const Data& docA = member(recorded, "saveDocument");
    const Data& docB = member(replayed, "saveDocument");
    // Covers the case where just one side has a document. If neither has one, they agree.
    if (docA.isString() != docB.isString())
        differs(docB.isString() ? "the replay has a save document, the recording had none"
                                : "the replay has no save document, the recording had one");
    else if (docA.isString() && docA.asString() != docB.asString())
        differs("the save document differs " + firstDifference(docA.asString(), docB.asString()));
    if (member(recorded, "saveFile").describe() != member(replayed, "saveFile").describe())
        differs("the save file differs: [bytes, crc] " + member(replayed, "saveFile").describe() +
                ", the recording's " + member(recorded, "saveFile").describe());

    if (member(recorded, "dead").describe() != member(replayed, "dead").describe())
        differs("the dead soldiers are " + member(replayed, "dead").describe() + ", the recording's " +
                member(recorded, "dead").describe());

    const Data& posA = member(recorded, "positions");
    const Data& posB = member(replayed, "positions");
    const size_t nA = posA.isArray() ? posA.asArray().size() : 0;
    const size_t nB = posB.isArray() ? posB.asArray().size() : 0;
    // With unequal counts the places in the lists no longer pair up, so the characters are not
    // compared one by one.
    if (nA != nB) {
        differs(std::to_string(nB) + " characters placed, the recording had " + std::to_string(nA));
    } else {
        for (size_t i = 0; i < nA; ++i) {
            const Data& a = posA.asArray()[i];
            const Data& b = posB.asArray()[i];
            if (!a.isArray() || !b.isArray() || a.asArray().size() != 2 || b.asArray().size() != 2) continue;
            const std::string who = addressText(a.asArray()[0]);
            // Two different characters at the same place would give a meaningless distance, so the
            // mix-up itself is reported.
            if (a.asArray()[0].describe() != b.asArray()[0].describe()) {
                differs("character " + std::to_string(i) + " is " + addressText(b.asArray()[0]) + ", the recording's " +
                        who);
                continue;
            }
            double worst = 0;
            const Data& pa = a.asArray()[1];
            const Data& pb = b.asArray()[1];
            if (!pa.isArray() || !pb.isArray() || pa.asArray().size() != pb.asArray().size()) {
                differs(who + " has another number of parts than in the recording");
                continue;
            }
            size_t worstAt = 0;
            for (size_t k = 0; k < pa.asArray().size(); ++k) {
                // Each coordinate is judged by itself, not the straight-line distance: 0.0008 off
                // in both x and y passes, although the distance is about 0.0011.
                const double d = std::fabs(pa.asArray()[k].asDouble() - pb.asArray()[k].asDouble());
                if (d > worst) {
                    worst = d;
                    worstAt = k;
                }
            }
            if (worst > kPositionTolerance) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%.4f", worst);
                // Indexes 0 to 2 are the root and go unnamed. Index 7 is the y of part 2, so the
                // message says "(part 2)".
                differs(who + (worstAt < 3 ? "" : " (part " + std::to_string(worstAt / 3) + ")") + " is " + buf +
                        " m away from where the recording left it");
            }
        }
    }
    return out;
}

// Has no line break at the end, because the replay report sets it inside a longer sentence.
std::string EndState::Describe(const Data& state) {
    std::string dead;
    const Data& d = member(state, "dead");
    if (d.isArray())
        for (const Data& a : d.asArray()) dead += (dead.empty() ? "" : ", ") + addressText(a);
    const int64_t soldiers = member(state, "soldiers").asInt();
    const size_t nDead = d.isArray() ? d.asArray().size() : 0;
    std::string out = "scene " + text(member(state, "scene")) + ", " + std::to_string(nDead) + " of " +
                      std::to_string(soldiers) + " soldiers dead";
    if (!dead.empty()) out += " (" + dead + ")";
    const Data& doc = member(state, "saveDocument");
    out += doc.isString() ? ", save document of " + std::to_string(doc.asString().size()) + " characters"
                          : ", no save document";
    return out;
}

}  // namespace vex

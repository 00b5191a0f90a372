// The victim of the crash-injection test: saves the game's document in a
// loop the way the game does (serialise, tamper code, encrypt on this thread;
// the ordered writer renames it onto the file) and reports on standard output
// "saved N" once save N is complete, until it is killed.
//
//     vex_save_crash_child DATA_DIR [sync]
#include <unistd.h>

#include <string>

#include "save/SaveFileStore.h"
#include "save/TamperCode.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string path = std::string(argv[1]) + "/SaveGameVexmoor.json";
    const bool sync = argc > 2 && std::string(argv[2]) == "sync";
    // Go on from what the file holds, so every run's numbers rise.
    vex::JSON doc = vex::JSON::CreateNew();
    if (vex::DecodedSave d = vex::SaveFileStore::ReadFile(path); d.doc) doc = *d.doc;
    vex::SaveWriter::Shared().setOnWritten([](uint64_t, const std::string& error) {
        if (!error.empty()) _exit(3);
    });
    for (int n = doc.jsonPossession.kirelsMoney + 1;; ++n) {
        doc.jsonPossession.kirelsMoney = n;
        doc.jsonAntiCheat.antiCheatCode = vex::GetAntiCheatCode(doc);
        if (!vex::SaveFileStore::QueueJson(path, doc.ToJson(), nullptr, sync)) return 4;
        vex::SaveWriter::Shared().Flush();
        // Complete: renamed onto the file name. One write, so a kill cannot cut the line.
        const std::string line = "saved " + std::to_string(n) + "\n";
        if (::write(1, line.data(), line.size()) < 0) return 5;
    }
}

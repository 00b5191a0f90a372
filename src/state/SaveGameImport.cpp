// SaveGame: import of the sibling game's save file from three places, and
// the repair of old item keys that runs after every load.
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "presentation/AudioManagerArchive.h"
#include "save/SaveFileStore.h"
#include "state/SaveGame.h"

// Copies progress from a sibling app's save file into the current document. Three button handlers
// differ mainly in the path they build; each passes it to one import routine, which checks that
// the file exists, reads and parses it, and only then overwrites parts of the document and saves.
// A failure at any of those steps ends with an info text and a fail sound before the document is
// touched. A separate pass over the held document renames old item keys and makes sure one fur
// item is owned.
VEX_SETTING(SIBLING_PACKAGE_NAME, "com.nightlatch.wardmark",
            "package name of the sibling app whose save file can be imported");

namespace vex {

namespace {

// The data path cut at every "/", the last two pieces dropped, joined again.
std::string SiblingFilesFolder(const std::string& dataPath, const std::string& package) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t slash = dataPath.find('/', start);
        pieces.push_back(dataPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // Drops the app's own folder and the folder inside it: "/data/user/0/app/files" gives six
    // pieces, the first one empty, and keeps four, "/data/user/0". A path ending in a slash would
    // lose one folder too few, because the empty piece after the slash counts. With fewer than two
    // pieces the unsigned subtraction would wrap, hence the 0.
    const size_t keep = pieces.size() >= 2 ? pieces.size() - 2 : 0;
    std::string out;
    for (size_t i = 0; i < keep; ++i) {
        if (i) out += '/';
        out += pieces[i];
    }
    return out + "/" + package + "/files/";
}

}  // namespace

void SaveGame::uiButtonLoadDefaultPathSaveGameFile() {
    playSound(&AudioManagerArchive::playAudioClick);
    Log::Line("uiButtonLoadDefaultPathSaveGameFile");
    Log::Line(Files::DataDir());
    importSaveGameFrom(SiblingFilesFolder(Files::DataDir(), Settings::Get("SIBLING_PACKAGE_NAME")) +
                       SAVE_GAME_FILE_NAME_WARDMARK);
}

void SaveGame::uiButtonLoadSpecialPathSaveGameFile() {
    playSound(&AudioManagerArchive::playAudioClick);
    Log::Line("uiButtonLoadSpecialPathSaveGameFile");
    Log::Line(Files::DataDir());
    importSaveGameFrom(SiblingFilesFolder(Files::DataDir(), Settings::Get("SIBLING_PACKAGE_NAME") + ".special") +
                       SAVE_GAME_FILE_NAME_WARDMARK);
}

void SaveGame::uiButtonLoadSameFolderSaveGameFile() {
    setInfoText("uiButtonLoadSameFolderSaveGameFile");
    playSound(&AudioManagerArchive::playAudioClick);
    Log::Line("uiButtonLoadSameFolderSaveGameFile");
    importSaveGameFrom(Files::DataDir() + "/" + SAVE_GAME_FILE_NAME_WARDMARK);
}

void SaveGame::importSaveGameFrom(const std::string& path) {
    if (!Files::Exists(path)) {
        setInfoText("SaveGame CANNOT BE FOUND =( \n" + path);
        playSound(&AudioManagerArchive::playAudioFail);
        return;
    }
    std::string error;
    // Reading and parsing share one error string, so whichever step fails supplies the reason
    // shown below.
    auto bytes = SaveFileStore::ReadBytes(path, &error);
    std::unique_ptr<JSON> imported = bytes ? importFunctionATTENTION(*bytes, &error) : nullptr;
    if (!imported) {
        // An unreadable import changes nothing.
        Log::Line("IMPORT FAILED: " + path + ": " + error);
        setInfoText("SaveGame could not be read =( \n" + path + "\n" + error);
        playSound(&AudioManagerArchive::playAudioFail);
        return;
    }
    setInfoText("SaveGame was found and Possession imported =)");
    playSound(&AudioManagerArchive::playAudioSucess);
    JSON& doc = current();  // read from the file when no document is held yet
    // The challenge record is taken as a whole, highscores included, and only when the import has
    // strictly more badges; at ten against ten the current one stays. Possession and stats are
    // replaced regardless, not added together.
    const bool moreBadges = imported->jsonChallenge.kirelsBadges.size() > doc.jsonChallenge.kirelsBadges.size();
    doc.jsonPossession = imported->jsonPossession;
    doc.jsonKirelOrvoStats = imported->jsonKirelOrvoStats;
    if (moreBadges) doc.jsonChallenge = imported->jsonChallenge;
    SaveCurrent();
}

void SaveGame::doSpecialBecauseOfUpdate() {
    if (!newJSON) return;
    static const std::pair<const char*, const char*> kRenames[] = {
        {"GREEN_HAIR", "HAIR_GREEN"},
        {"GREEN_EYES", "LENSE_GREEN"},
        {"BLACK_STOCKING", "PANTY_WHITE"},
        {"SAILOR_SCHOOL_UNIFORM", "UNIFORM_BLUE_RIBBON_RED"},
    };
    auto& items = newJSON->jsonPossession.kirelsPossession;
    for (auto& item : items) {
        // No new key is also an old key, so a second run renames nothing. Each renamed item
        // triggers its own save.
        for (const auto& [oldKey, newKey] : kRenames) {
            if (item == oldKey) {
                item = newKey;
                SaveCurrent();
                break;
            }
        }
    }
    bool hasFur = false;
    for (const auto& item : items) hasFur = hasFur || item == "FUR_TIGER_BRIGHT";
    if (!hasFur) {
        newJSON->jsonPossession.addPossessionItem("FUR_TIGER_BRIGHT");
        SaveCurrent();
    }
}

}  // namespace vex

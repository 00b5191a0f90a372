// The state fixture's sound record.
#include "StateFixture.h"

#include "platform/audio/AudioSystem.h"
#include "save/SaveFileStore.h"

namespace vex::test {

// Translates the audio system's play record into the catalogue's operation names, starting at the
// soundsSeen_ mark. Reading does not move the mark, so repeated calls return the same sounds
// again; clearSounds() moves it to the record's end without erasing anything.
std::vector<std::string> StateTest::sounds() {
    const std::vector<PlayedSound>& played = engine().system<AudioSystem>().played();
    std::vector<std::string> out;
    for (size_t i = soundsSeen_; i < played.size(); ++i) {
        const PlayedSound& p = played[i];
        if (p.how != "PlayOneShot") continue;
        if (p.clip == "click")
            out.push_back("playAudioClick");
        else if (p.clip == "success")
            out.push_back("playAudioSucess");
        else if (p.clip == "fail")
            out.push_back("playAudioFail");
        else
            out.push_back(p.clip);
    }
    return out;
}

void StateTest::clearSounds() { soundsSeen_ = engine().system<AudioSystem>().played().size(); }

// An unreadable file gives an empty string, so a comparison with real JSON fails instead of
// crashing.
std::string StateTest::readSaveJson() const {
    DecodedSave d = SaveFileStore::ReadFile(savePath());
    return d.doc ? d.doc->ToJson() : std::string();
}

}  // namespace vex::test

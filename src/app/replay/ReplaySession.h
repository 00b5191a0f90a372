// Recording a run to a replay file and playing one back: the thin layer of
// the program over the tape (platform/core/Tape.h).
//
//   record: Begin() before the engine starts (it notes the settings, the data
//   folder's files, the time zone and the seed, and starts the tape), then
//   Finish() when the run is over, whatever its outcome, to write the file;
//
//   replay: Load() reads and checks the file before anything else happens;
//   Prepare() sets the recorded settings, seed and time zone and fills a
//   fresh data folder with the recorded files; Start() hands the engine to
//   the tape, which feeds it the recorded inputs frame by frame; Finish()
//   compares the end with the recorded one.
#pragma once

#include <cstddef>
#include <string>

#include "app/replay/ReplayFile.h"

namespace vex {

class Engine;

// Performs one recorded input on `engine` the way its input site did when it
// was recorded (the tape calls it while replaying).
void FeedRecordedInput(Engine& engine, const TapeEntry& entry);

class ReplayRecorder {
public:
    // `scene`: the scene the run starts with; `script`: the driving script, if any.
    void Begin(Engine& engine, const std::string& scene, const std::string& script);
    // Ends the tape and writes the file atomically; false with `error` set.
    bool Finish(Engine& engine, const std::string& path, std::string& error);
    const ReplayHeader& header() const { return header_; }

private:
    ReplayHeader header_;
};

class ReplayPlayer {
public:
    // The largest replay file read (a level of a bot's run is about 1 MB).
    static constexpr std::size_t kMaxReplayFileBytes = 256u << 20;
    // Reads and checks the file; false with `error` naming what is wrong.
    bool Load(const std::string& path, std::string& error);
    // Applies the recording's settings (the command line's --set come after,
    // from the caller), checks secrets, fills the data folder `dataDir` (made
    // when empty; an existing one must be empty) and sets seed and time zone.
    bool Prepare(std::string dataDir, std::string& error);
    const ReplayRecording& recording() const { return recording_; }
    const std::string& dataDir() const { return dataDir_; }

    // From here on the engine plays the recorded inputs.
    void Start(Engine& engine);
    bool finished() const;
    // Feeds the inputs after the last frame, stops the tape and compares the
    // end. Returns the report; `same` tells whether the end matches.
    std::string Finish(Engine& engine, bool& same);

private:
    ReplayRecording recording_;
    std::string dataDir_;
};

}  // namespace vex

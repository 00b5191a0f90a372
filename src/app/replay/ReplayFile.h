// The replay file: a recorded run's header, its tape and its end state, as
// lines of text with a checksum at the end (format in docs/replay.md).
//
//     VEXMOOR-REPLAY 1
//     {"game": "0.1.0", "scene": "...", "seed": 123, "settings": {...}, ...}
//     [0, "stick", "Movement", 0.0, 1.0]          one line per tape entry
//     {"end": {...}}
//     crc32 1c291ca3
//
// Reading checks, in this order and before anything plays: the first line,
// the format version, that the file ends with its checksum line (else it is
// truncated), the checksum (else it was changed), the game version, then each
// line. Every refusal names what is wrong and where.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Data.h"
#include "platform/core/Tape.h"

namespace vex {

struct ReplayHeader {
    std::string game;   // the game version that recorded it
    std::string scene;  // the scene the run started with
    int64_t seed = 0;   // the random generator's seed at the start
    // Every plain setting with its value at the start (the data folder aside).
    std::map<std::string, std::string> settings;
    // Secret settings that had a value of their own (values are never written).
    std::vector<std::string> secretsSet;
    int64_t utcOffsetSeconds = 0;  // local time zone at the start (dates in the save)
    // The files of the data folder at the start (the save, the device id ...).
    std::map<std::string, std::string> files;
    std::string recordedAt;  // "dd-MM-yyyy HH:mm:ss", for people
    std::string script;      // the automation script that drove it, for people
};

struct ReplayRecording {
    ReplayHeader header;
    std::vector<TapeEntry> entries;
    long frames = 0;  // frames the run played
    Data endState;    // what the run ended with (EndState.h)
};

class ReplayFile {
public:
    static constexpr int kFormat = 1;
    static constexpr const char* kMagic = "VEXMOOR-REPLAY";

    static std::string Write(const ReplayRecording& recording);
    // The recording, or nullopt with `error` saying what is wrong.
    static std::optional<ReplayRecording> Read(const std::string& bytes, std::string& error);

    // A value as one line of JSON, and back (null when the text is not JSON).
    static std::string JsonText(const Data& value);
    static Data ParseJsonText(const std::string& text);

    // CRC-32 (the zlib and PNG one).
    static uint32_t Crc32(const std::string& bytes);
};

}  // namespace vex

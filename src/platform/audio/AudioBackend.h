// Where sounds go: a small contract with two implementations, the SDL2 sound
// device (the window program) and a silent one (tests, headless runs). The
// AudioSystem keeps the voices and the record of what was played; a back end
// only makes them audible.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace vex {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Starts voice `id`: `clip` from its beginning at `gain` (0..1), repeated when `loop`.
    virtual void start(int id, std::shared_ptr<const AudioClip> clip, float gain, bool loop) = 0;
    virtual void stop(int id) = 0;
    virtual void setGain(int id, float gain) = 0;
};

// Plays nothing.
std::unique_ptr<AudioBackend> MakeSilentAudioBackend();
// Opens the default sound device through SDL2 and mixes the voices into it.
// Null with `error` set when there is no usable device.
std::unique_ptr<AudioBackend> MakeDeviceAudioBackend(std::string& error);

}  // namespace vex

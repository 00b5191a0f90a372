// The silent back end: voices are kept by the AudioSystem (which records every
// play); nothing reaches a device.
#include "platform/audio/AudioBackend.h"

namespace vex {

namespace {
class SilentAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    void start(int, std::shared_ptr<const AudioClip>, float, bool) override {}
    void stop(int) override {}
    void setGain(int, float) override {}
};
}  // namespace

std::unique_ptr<AudioBackend> MakeSilentAudioBackend() { return std::make_unique<SilentAudioBackend>(); }

}  // namespace vex

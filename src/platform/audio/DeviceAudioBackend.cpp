// The SDL2 device back end: opens the default output device (stereo, 32-bit
// float) and mixes every voice in SDL's audio callback, resampling each clip
// to the device rate (linear interpolation). Voices are changed under the device
// lock.
#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace vex {

namespace {

// Mixes playing sounds on SDL's audio thread while the game thread starts, stops and fades them.
// start, stop and setGain edit one shared voice list by id, and SDL holds the device lock around
// its callback, so taking that lock keeps both threads apart. open must succeed before a voice can
// start, because the playback step is derived from the rate in spec_. Each voice shares ownership
// of its clip, so the samples outlive a release from a cache elsewhere.
struct MixVoice {
    int id = 0;
    std::shared_ptr<const AudioClip> clip;
    double position = 0.0;  // in clip frames
    double step = 1.0;      // clip frames per device frame
    float gain = 1.0f;
    bool loop = false;
};

class DeviceAudioBackend final : public AudioBackend {
public:
    bool open(std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        // Set before the device is opened, so the destructor still shuts the subsystem down when
        // opening fails.
        initialised_ = true;
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &DeviceAudioBackend::callback;
        want.userdata = this;
        // No format changes are allowed (the last 0), so SDL converts for the hardware and mix can
        // rely on float samples.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, 0);
        if (device_ == 0) {
            error = SDL_GetError();
            return false;
        }
        // SDL opens devices paused; the callback only starts with this call.
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    // Closing the device ends the callback before voices_ is destroyed, as members go after this
    // body.
    ~DeviceAudioBackend() override {
        if (device_) SDL_CloseAudioDevice(device_);
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    const char* name() const override { return "device"; }

    void start(int id, std::shared_ptr<const AudioClip> clip, float gain, bool loop) override {
        if (!clip || clip->frames() == 0) return;
        MixVoice v;
        v.id = id;
        // A 22050 Hz clip on a 44100 Hz device steps 0.5, so each clip frame spans two device
        // frames. Read before the clip is moved away.
        v.step = static_cast<double>(clip->sampleRate) / spec_.freq;
        v.clip = std::move(clip);
        v.gain = gain;
        v.loop = loop;
        SDL_LockAudioDevice(device_);
        voices_.push_back(std::move(v));
        SDL_UnlockAudioDevice(device_);
    }

    void stop(int id) override {
        SDL_LockAudioDevice(device_);
        // An id that has already finished matches nothing, so a late stop is harmless.
        std::erase_if(voices_, [id](const MixVoice& v) { return v.id == id; });
        SDL_UnlockAudioDevice(device_);
    }

    void setGain(int id, float gain) override {
        SDL_LockAudioDevice(device_);
        for (auto& v : voices_)
            if (v.id == id) v.gain = gain;
        SDL_UnlockAudioDevice(device_);
    }

private:
    static void callback(void* self, Uint8* stream, int len) {
        static_cast<DeviceAudioBackend*>(self)->mix(stream, len);
    }

    void mix(Uint8* stream, int len) {
        const int channels = spec_.channels;
        // 8192 bytes in stereo are 8192 / 4 / 2 = 1024 frames.
        const size_t frames = static_cast<size_t>(len) / sizeof(float) / static_cast<size_t>(channels);
        auto* out = reinterpret_cast<float*>(stream);
        // SDL2 does not clear the buffer, and voices are added onto it.
        std::fill(out, out + frames * static_cast<size_t>(channels), 0.0f);
        for (auto& v : voices_) {
            const AudioClip& c = *v.clip;
            const size_t clipFrames = c.frames();
            for (size_t f = 0; f < frames; ++f) {
                auto at = static_cast<size_t>(v.position);
                if (at >= clipFrames) {
                    if (!v.loop) break;
                    // Subtracting keeps the fraction, so the loop has no jump: in a 100-frame
                    // clip, 100.5 becomes 0.5.
                    v.position -= static_cast<double>(clipFrames);
                    at = static_cast<size_t>(v.position);
                }
                // Linear interpolation between this clip frame and the next (the first again when looping).
                size_t next = at + 1;
                // A one-shot has nothing after its last frame, so it blends that frame with
                // itself.
                if (next >= clipFrames) next = v.loop ? 0 : at;
                const float t = static_cast<float>(v.position - static_cast<double>(at));
                for (int ch = 0; ch < channels; ++ch) {
                    // A mono clip feeds its single channel to both outputs.
                    const size_t src = static_cast<size_t>(std::min(ch, c.channels - 1));
                    const float a = c.samples[at * c.channels + src], b = c.samples[next * c.channels + src];
                    // Dividing by 32768 maps 16-bit sample values to -1..1: 16384 at gain 1 adds
                    // 0.5.
                    out[f * channels + ch] += v.gain * (a + (b - a) * t) / 32768.0f;
                }
                v.position += v.step;
            }
        }
        // One-shots past their end leave here without a stop call; looping voices stay until
        // stopped.
        std::erase_if(voices_,
                      [](const MixVoice& v) { return !v.loop && v.position >= static_cast<double>(v.clip->frames()); });
        // Clamped after the sum, since voices add up: 0.7 + 0.6 is cut to 1.0.
        for (size_t i = 0; i < frames * static_cast<size_t>(channels); ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    bool initialised_ = false;
    std::vector<MixVoice> voices_;  // touched by the callback: only under the device lock
};

}  // namespace

std::unique_ptr<AudioBackend> MakeDeviceAudioBackend(std::string& error) {
    auto backend = std::make_unique<DeviceAudioBackend>();
    if (!backend->open(error)) return nullptr;
    return backend;
}

}  // namespace vex

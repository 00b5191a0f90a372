// The audio service of an engine: the clip cache (assets/sounds/<name>.wav,
// released on UnloadUnusedAssets), the voices that audio sources and sounds at
// a point start, and the record of every play. Sounds go to a back end: silent
// until OpenDevice() is asked for (the window program does), so tests and
// headless runs never touch a sound card. The record is kept either way:
//     engine.system<vex::AudioSystem>().played()
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Math.h"

namespace vex {

class AudioSource;

// One play, as recorded.
struct PlayedSound {
    std::string clip;     // clip name
    float volume = 1.0f;  // one-shot scale x source volume, source volume (Play), or point volume
    Vector3 position{0, 0, 0};
    bool atPoint = false;    // PlayClipAtPoint: positioned in the world
    std::string how;         // "Play", "PlayOneShot" or "PlayClipAtPoint"
    Ref<GameObject> source;  // object of the playing AudioSource (none for a point sound)
    std::string sourcePath;  // its path when played, kept after the object is gone
    double time = 0.0;       // scaled game time of the frame
    long frame = 0;
};

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;
    int order() const override { return 50; }

    /* CLIPS */
    // The decoded clip, loaded on first use; null (logged once) when missing or broken.
    std::shared_ptr<const AudioClip> Clip(const std::string& name);
    size_t cachedClips() const { return clips_.size(); }
    void ReleaseUnused() override;

    /* PLAYING */
    // A fire-and-forget sound at a world position; quieter with distance from the listener.
    void PlayClipAtPoint(const AudioClipRef& clip, const Vector3& position, float volume = 1.0f);
    // The plays so far, oldest first; a long run keeps the latest kPlayedLimit.
    const std::vector<PlayedSound>& played() const { return played_; }
    static constexpr size_t kPlayedLimit = 20000;
    void clearPlayed() { played_.clear(); }
    int activeVoices() const { return static_cast<int>(voices_.size()); }
    float masterVolume = 1.0f;
    // An extra gain per clip name (the window's music, effects and voices volumes); none: 1.
    std::function<float(const std::string& clip)> clipGain;

    /* BACK ENDS */
    // Opens the sound device unless the AUDIO setting is "silent"; true when
    // sounds are now audible. A missing device is logged and stays silent.
    bool OpenDevice();
    void useBackend(std::unique_ptr<AudioBackend> backend);
    const char* backendName() const { return backend_->name(); }

    /* FOR AUDIO SOURCES */
    // `volume` scales the source's own volume (one-shot scale; 1 for Play).
    int startVoice(const AudioClipRef& clip, float volume, bool loop, AudioSource* source, const char* how);
    void stopVoice(int id);
    bool voicePlaying(int id) const;
    void stopVoicesOf(const AudioSource* source);

    // Retires finished voices and follows source volumes and the listener.
    void LateFrame() override;

private:
    struct Voice {
        int id = 0;
        std::shared_ptr<const AudioClip> clip;
        double startedAt = 0.0;  // unscaled time: sound does not follow the time scale
        bool loop = false;
        float volume = 1.0f;
        bool fromSource = false;
        Ref<AudioSource> source;
        bool atPoint = false;
        Vector3 position{0, 0, 0};
    };
    bool finished(const Voice& v) const;
    float gainOf(const Voice& v) const;
    void record(const std::string& clip, float volume, const Vector3& position, bool atPoint, const char* how,
                GameObject* source);

    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    std::map<std::string, std::shared_ptr<const AudioClip>> clips_;  // null entry: known to be missing
    std::vector<Voice> voices_;
    std::vector<PlayedSound> played_;
    int nextVoice_ = 1;
};

}  // namespace vex

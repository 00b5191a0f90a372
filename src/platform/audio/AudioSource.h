// A sound emitter on a game object: one clip with volume and loop, played with
// Play/Stop (the music source on "AudioManager"), plus any number of
// overlapping one-shots (the sound catalogue's effects).
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

namespace vex {

class AudioSource : public Component {
public:
    AudioClipRef clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = true;  // plays `clip` whenever the source becomes enabled
    bool mute = false;

    void OnEnable() override;
    void OnDisable() override;

    // Plays `clip` from the start (restarting it); other one-shots go on.
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // The clip started by Play is still sounding (always, while looping).
    bool isPlaying() const;
    // Plays `oneShot` once at `volumeScale` x volume, without stopping other sounds.
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1.0f);
    // For bindings and scripts: a one-shot by clip name at full scale.
    void PlayOneShotNamed(const std::string& name) { PlayOneShot(AudioClipRef(name)); }
    void setClip(const std::string& name) { clip = AudioClipRef(name); }

private:
    int voice_ = 0;
};

}  // namespace vex

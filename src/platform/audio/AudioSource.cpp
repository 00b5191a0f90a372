// Audio source component: Play/Stop of its clip and one-shots, through the
// engine's AudioSystem.
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"

namespace vex {

// Starts and stops sounds for a game object by passing them to the engine's AudioSystem, which
// holds the voices. The component keeps only the id of the voice Play started last, 0 for none. So
// isPlaying ignores one-shots, while Stop and OnDisable end those too, by asking for all voices of
// this source.
VEX_COMPONENT(AudioSource, Component) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("mute", &AudioSource::mute);
    t.method("Play", &AudioSource::Play);
    t.method("Stop", &AudioSource::Stop);
    t.method("isPlaying", &AudioSource::isPlaying);
    t.method("PlayOneShot", &AudioSource::PlayOneShotNamed);
}

void AudioSource::OnEnable() {
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() {
    if (auto* audio = engine().findSystem<AudioSystem>()) audio->stopVoicesOf(this);
    voice_ = 0;
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;  // a disabled or hidden source stays silent
    auto& audio = engine().system<AudioSystem>();
    // Ends only the voice of the previous Play; an id of 0 or of a voice already gone is ignored.
    audio.stopVoice(voice_);
    // The scale is 1 because AudioSystem multiplies in the source's own volume.
    voice_ = audio.startVoice(clip, 1.0f, loop, this, "Play");
}

void AudioSource::Stop() {
    if (auto* audio = engine().findSystem<AudioSystem>()) audio->stopVoicesOf(this);
    voice_ = 0;
}

bool AudioSource::isPlaying() const {
    auto* audio = engine().findSystem<AudioSystem>();
    return audio && audio->voicePlaying(voice_);
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (!isActiveAndEnabled()) return;
    engine().system<AudioSystem>().startVoice(oneShot, volumeScale, false, this, "PlayOneShot");
}

}  // namespace vex

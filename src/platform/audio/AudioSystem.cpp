// Clip cache, voices and the play record of the audio service.
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/render/Renderables.h"

// Turns play requests into voices and keeps them in step with the game. A request looks its clip
// up in the cache, adds to the play record, then starts a numbered voice on the current back end;
// without a usable clip it leaves neither record nor voice. Back ends report nothing back, so the
// engine's unscaled clock decides when a voice is over, and LateFrame retires those and pushes
// fresh gains for the rest.
VEX_SETTING(AUDIO, "device", "sound output of the window program: device (the sound card) or silent");

namespace vex {

namespace {
// Within this distance of the listener a point sound plays at full volume;
// beyond it the volume falls off as 1 / distance.
constexpr float kRolloffMinDistance = 5.0f;
}  // namespace

// Starting on the silent back end keeps backend_ set from the beginning; the other methods call it
// without a null check.
AudioSystem::AudioSystem(Engine& engine) : engine_(engine), backend_(MakeSilentAudioBackend()) {}

AudioSystem::~AudioSystem() {
    for (auto& v : voices_) backend_->stop(v.id);
}

/* [SECTION] clips */

std::shared_ptr<const AudioClip> AudioSystem::Clip(const std::string& name) {
    if (name.empty()) return nullptr;
    auto it = clips_.find(name);
    // A null entry is a hit too: a clip that failed before returns null here without another file
    // read or log line.
    if (it != clips_.end()) return it->second;
    std::shared_ptr<const AudioClip> clip;
    if (!IsValidClipName(name)) {
        Log::Line("audio: '" + name + "' is not a valid sound clip name");
    } else {
        const std::string path = ClipPath(name);
        if (auto bytes = Files::Read(path)) {
            std::string error;
            clip = ParseWav(*bytes, name, error);
            if (!clip) Log::Line("audio: " + path + ": " + error);
        } else {
            Log::Line("audio: no sound clip '" + name + "' (" + path + ")");
        }
    }
    clips_[name] = clip;
    return clip;
}

// Dropping the null entries as well means a missing clip is looked for, and logged, again on its
// next use.
void AudioSystem::ReleaseUnused() {
    // A clip is in use while a voice (or anyone else) still holds it.
    std::erase_if(clips_, [](const auto& entry) { return !entry.second || entry.second.use_count() == 1; });
}

/* [SECTION] playing */

void AudioSystem::record(const std::string& clip, float volume, const Vector3& position, bool atPoint, const char* how,
                         GameObject* source) {
    PlayedSound p;
    p.clip = clip;
    p.volume = volume;
    p.position = position;
    p.atPoint = atPoint;
    p.how = how;
    p.source = source;
    if (source) p.sourcePath = ObjectPath(*source);
    p.time = engine_.time().time;
    p.frame = engine_.time().frameCount;
    // Drop the oldest tenth at once rather than one entry per play.
    if (played_.size() >= kPlayedLimit) played_.erase(played_.begin(), played_.begin() + kPlayedLimit / 10);
    // With 20000 entries held, the trim takes the oldest 2000 and this push makes 18001, so
    // positions in played() shift.
    played_.push_back(std::move(p));
}

void AudioSystem::PlayClipAtPoint(const AudioClipRef& clip, const Vector3& position, float volume) {
    if (clip.empty()) return;
    auto data = Clip(clip.name);
    if (!data) return;
    // Recorded at the volume asked for; distance, masterVolume and clipGain affect only the voice.
    record(clip.name, volume, position, true, "PlayClipAtPoint", nullptr);
    Voice v;
    v.id = nextVoice_++;
    v.clip = data;
    v.startedAt = engine_.time().unscaledTime;
    v.volume = volume;
    v.atPoint = true;
    v.position = position;
    backend_->start(v.id, data, gainOf(v), false);
    voices_.push_back(std::move(v));
}

int AudioSystem::startVoice(const AudioClipRef& clip, float volume, bool loop, AudioSource* source, const char* how) {
    if (clip.empty()) return 0;
    auto data = Clip(clip.name);
    if (!data) return 0;
    GameObject* owner = source ? &source->gameObject() : nullptr;
    // Only the record takes this product. The voice keeps the bare scale because gainOf multiplies
    // by the source's current volume each time: scale 0.5 on a source at 0.8 records 0.4, and
    // storing 0.4 in the voice would play it at 0.32.
    const float heard = volume * (source ? source->volume : 1.0f);
    record(clip.name, heard, owner ? owner->transform().position() : Vector3(0, 0, 0), false, how, owner);
    Voice v;
    v.id = nextVoice_++;
    v.clip = data;
    v.startedAt = engine_.time().unscaledTime;
    v.loop = loop;
    v.volume = volume;
    v.fromSource = source != nullptr;
    v.source = source;
    backend_->start(v.id, data, gainOf(v), loop);
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void AudioSystem::stopVoice(int id) {
    if (id == 0) return;
    auto it = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    if (it == voices_.end()) return;
    backend_->stop(id);
    voices_.erase(it);
}

void AudioSystem::stopVoicesOf(const AudioSource* source) {
    std::erase_if(voices_, [&](const Voice& v) {
        if (!v.fromSource || v.source.get() != source) return false;
        backend_->stop(v.id);
        return true;
    });
}

bool AudioSystem::voicePlaying(int id) const {
    if (id == 0) return false;
    for (auto& v : voices_)
        if (v.id == id) return !finished(v);
    return false;
}

bool AudioSystem::finished(const Voice& v) const {
    // Tested before the loop flag, or a loop whose source was destroyed would never be retired.
    if (v.fromSource && !v.source) return true;  // its object is gone
    if (v.loop) return false;
    return engine_.time().unscaledTime - v.startedAt >= v.clip->length();
}

float AudioSystem::gainOf(const Voice& v) const {
    float gain = v.volume * masterVolume;
    if (clipGain && v.clip) gain *= clipGain(v.clip->name);
    if (v.fromSource) {
        AudioSource* s = v.source.get();
        // Muting silences the voice without stopping it; its clock runs on, so a short sound can
        // end while muted.
        if (!s || s->mute) return 0.0f;
        gain *= s->volume;
    }
    if (v.atPoint) {
        if (Camera* listener = Camera::Main(engine_)) {
            const float d = math::Distance(listener->transform().position(), v.position);
            // At distance 20 the factor is 5 / 20 = 0.25; at 5 it would be 1, so the volume does
            // not jump at the edge. Without a main camera there is no falloff.
            if (d > kRolloffMinDistance) gain *= kRolloffMinDistance / d;
        }
    }
    return std::clamp(gain, 0.0f, 1.0f);
}

// Finished voices go first, so no gain is set on a voice that has just been stopped.
void AudioSystem::LateFrame() {
    std::erase_if(voices_, [&](const Voice& v) {
        if (!finished(v)) return false;
        backend_->stop(v.id);
        return true;
    });
    for (auto& v : voices_) backend_->setGain(v.id, gainOf(v));
}

/* [SECTION] back ends */

bool AudioSystem::OpenDevice() {
    const std::string mode = Settings::Get("AUDIO");
    if (mode == "silent") return false;
    if (mode != "device") {
        Log::Line("audio: unknown AUDIO setting '" + mode + "' (device or silent); staying silent");
        return false;
    }
    if (std::string(backend_->name()) == "device") return true;
    std::string error;
    auto device = MakeDeviceAudioBackend(error);
    if (!device) {
        Log::Line("audio: no sound device (" + error + "); playing silently");
        return false;
    }
    useBackend(std::move(device));
    return true;
}

// `backend` must not be null. The old back end is told to stop its voices before it is replaced;
// the surviving loops keep their ids, so sources can still stop them, but start again from the
// beginning of the clip.
void AudioSystem::useBackend(std::unique_ptr<AudioBackend> backend) {
    for (auto& v : voices_) backend_->stop(v.id);
    backend_ = std::move(backend);
    // Loops (music) carry on in the new back end; short sounds already under way are dropped.
    std::erase_if(voices_, [](const Voice& v) { return !v.loop; });
    for (auto& v : voices_) backend_->start(v.id, v.clip, gainOf(v), true);
}

}  // namespace vex

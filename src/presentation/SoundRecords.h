// The three small clip records of the sound catalogue: background music, door
// effects and the player's voice lines. Scene data writes each as an object
// of clip names, e.g. "audioClipsArchive": {"yes": "yes", "niceShot": "nice_shot"}.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace vex {

struct BackgroundMusic {
    AudioClipRef wind2;
    static const std::vector<std::pair<std::string, AudioClipRef BackgroundMusic::*>>& fields();
};

struct DoorSoundEffects {
    AudioClipRef slidingDoorGate;
    static const std::vector<std::pair<std::string, AudioClipRef DoorSoundEffects::*>>& fields();
};

struct AudioClipsArchive {
    AudioClipRef yes;
    AudioClipRef no;
    AudioClipRef shit;
    AudioClipRef fuck;
    AudioClipRef niceOne;
    AudioClipRef gotcha;
    AudioClipRef thatWasTooEasy;
    AudioClipRef niceShot;
    static const std::vector<std::pair<std::string, AudioClipRef AudioClipsArchive::*>>& fields();
};

// A record of clip fields as a content object; an unknown key is a load error.
template <class R>
struct ClipRecordCodec {
    static std::string kind() { return "clip record"; }
    static bool load(R& record, const Data& d, LoadContext& ctx) {
        if (!d.isObject()) return ctx.fail(std::string("expected an object of clip names, got ") + d.kindName());
        for (const auto& [key, value] : d.asObject()) {
            bool known = false;
            for (const auto& [name, member] : R::fields()) {
                if (name != key) continue;
                known = true;
                if (!FieldCodec<AudioClipRef>::load(record.*member, value, ctx)) {
                    ctx.error = key + ": " + ctx.error;
                    return false;
                }
            }
            if (!known) return ctx.fail("unknown clip '" + key + "'");
        }
        return true;
    }
    static Data save(const R& record) {
        Data::Object o;
        for (const auto& [name, member] : R::fields())
            o.emplace_back(name, FieldCodec<AudioClipRef>::save(record.*member));
        return Data(std::move(o));
    }
    static void copy(const R& s, R& d, const Remap&) { d = s; }
};

template <>
struct FieldCodec<BackgroundMusic> : ClipRecordCodec<BackgroundMusic> {};
template <>
struct FieldCodec<DoorSoundEffects> : ClipRecordCodec<DoorSoundEffects> {};
template <>
struct FieldCodec<AudioClipsArchive> : ClipRecordCodec<AudioClipsArchive> {};

}  // namespace vex

// The legacy clip player (doors, first-person weapons): named clips with a
// length and wrap mode, played, cross-faded, queued and stopped, each with its
// own speed and normalised time. A clip may carry a simple transform curve
// (local position and rotation from -> to) so a door leaf visibly moves.
//
// Scene data: {"type": "Animation", "fields": {"clip": "Take 001",
//   "playAutomatically": false, "clips": [{"name": "Take 001", "length": 1.5,
//   "wrapMode": "Once", "path": "Leaf", "fromPosition": [0,0,0], "toPosition": [1.2,0,0],
//   "fromRotation": [0,0,0], "toRotation": [0,0,0]}]}}
// "path" (optional) names the animated descendant; without it the object itself moves.
#pragma once

#include <string>
#include <vector>

#include "platform/content/FieldCodec.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace vex {

enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };
template <>
struct EnumNames<WrapMode> {
    static std::vector<std::string> names() { return {"Default", "Once", "Loop", "PingPong", "ClampForever"}; }
};

enum class QueueMode { CompleteOthers, PlayNow };

struct AnimationClipData {
    std::string name;
    float length = 1.0f;
    WrapMode wrapMode = WrapMode::Default;
    std::string path;  // animated descendant ("" = the object itself)
    bool hasPosition = false;
    Vector3 fromPosition{0, 0, 0}, toPosition{0, 0, 0};
    bool hasRotation = false;
    Vector3 fromRotation{0, 0, 0}, toRotation{0, 0, 0};  // Euler degrees
};

template <>
struct FieldCodec<AnimationClipData> {
    static std::string kind() { return "animation clip"; }
    static bool load(AnimationClipData& c, const Data& d, LoadContext& ctx);
    static Data save(const AnimationClipData& c);
    static void copy(const AnimationClipData& s, AnimationClipData& d, const Remap&) { d = s; }
};

// The playing state of one clip.
struct AnimationState {
    std::string name;
    float length = 1.0f;
    WrapMode wrapMode = WrapMode::Once;
    float speed = 1.0f;
    float time = 0.0f;  // seconds
    float weight = 0.0f;
    bool enabled = false;  // playing

    float normalizedTime() const { return length > 0 ? time / length : 0.0f; }
    void setNormalizedTime(float nt) { time = nt * length; }
};

class Animation : public Component {
public:
    std::vector<AnimationClipData> clips;
    std::string clip;  // the default clip
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Once;  // for clips left at Default

    // The state of a clip; nullptr when there is no clip of that name.
    AnimationState* state(const std::string& name);
    AnimationState* operator[](const std::string& name) { return state(name); }

    // Plays the clip (the default clip without a name) from its current time
    // and stops the others; false when there is no such clip.
    bool Play();
    bool Play(const std::string& name);
    // Fades the clip in and the others out over `fadeLength` seconds.
    bool CrossFade(const std::string& name, float fadeLength = 0.3f);
    // Plays the clip once every other playing clip has completed (or now).
    bool PlayQueued(const std::string& name, QueueMode mode = QueueMode::CompleteOthers);
    void Stop();
    void Stop(const std::string& name);
    bool isPlaying() const;
    bool IsPlaying(const std::string& name) const;
    // Adds a clip from code; replaces one of the same name.
    void AddClip(const AnimationClipData& data);
    // Writes the transform curves of the playing clips now.
    void Sample();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    struct Fade {
        float target = 0;
        float rate = 0;  // weight per second
    };
    void ensureStates();
    void startState(AnimationState& s);
    int indexOf(const std::string& name) const;
    void applyCurve(const AnimationClipData& c, float t, float w, std::vector<Vector3>& pos,
                    std::vector<Quaternion>& rot, std::vector<float>& wsum, std::vector<Transform*>& targets);

    std::vector<AnimationState> states_;
    std::vector<Fade> fades_;
    std::vector<std::string> queue_;
    bool statesBuilt_ = false;
};

}  // namespace vex

// The legacy clip player: per-clip playback, fades, the queue and curve sampling.
#include "platform/animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

namespace vex {

// Keeps one AnimationState per clip and blends the curves of the enabled ones into local positions
// and rotations. The lists clips, states_ and fades_ run in parallel, so one index means the same
// clip in all three, and ensureStates restores that after clips are added. Play, CrossFade,
// PlayQueued and Stop only change states, fades and the queue. Update then moves time and weights,
// writes the poses, retires finished clips and last starts the next queued one. Sample writes the
// poses without moving time.
VEX_COMPONENT(Animation, Component) {
    t.field("clips", &Animation::clips);
    t.field("clip", &Animation::clip);
    t.field("playAutomatically", &Animation::playAutomatically);
    t.field("wrapMode", &Animation::wrapMode);
    // Play and Stop are overloaded, so the cast picks the version that scenes can call by name.
    t.method("Play", static_cast<bool (Animation::*)(const std::string&)>(&Animation::Play));
    t.method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
}

bool FieldCodec<AnimationClipData>::load(AnimationClipData& c, const Data& d, LoadContext& ctx) {
    if (!d.isObject()) return ctx.fail(std::string("a clip is an object, got ") + d.kindName());
    // Starts from the defaults, so a key left out of the data does not keep an older value.
    c = AnimationClipData{};
    for (auto& [k, v] : d.asObject()) {
        if (k == "name") {
            if (!v.isString() || v.asString().empty()) return ctx.fail("clip 'name' must be text");
            c.name = v.asString();
        } else if (k == "length") {
            // A length of 0 is refused because looping takes the remainder of time divided by
            // length.
            if (!v.isNumber() || v.asDouble() <= 0) return ctx.fail("clip 'length' must be a number above 0");
            c.length = static_cast<float>(v.asDouble());
        } else if (k == "wrapMode") {
            if (!FieldCodec<WrapMode>::load(c.wrapMode, v, ctx)) return ctx.fail("clip 'wrapMode': " + ctx.error);
        } else if (k == "path") {
            if (!v.isString()) return ctx.fail("clip 'path' must be text");
            c.path = v.asString();
        } else if (k == "fromPosition" || k == "toPosition") {
            // The address of x stands for three floats in a row: x, y and z.
            if (!LoadFloats(v, k == "fromPosition" ? &c.fromPosition.x : &c.toPosition.x, 3, ctx))
                return ctx.fail("clip '" + k + "': " + ctx.error);
            // One end is enough to switch the curve on; the other stays at zero. A clip with only
            // toPosition moves from (0, 0, 0).
            c.hasPosition = true;
        } else if (k == "fromRotation" || k == "toRotation") {
            if (!LoadFloats(v, k == "fromRotation" ? &c.fromRotation.x : &c.toRotation.x, 3, ctx))
                return ctx.fail("clip '" + k + "': " + ctx.error);
            c.hasRotation = true;
        } else {
            return ctx.fail("unknown clip key '" + k +
                            "' (name, length, wrapMode, path, fromPosition, toPosition, "
                            "fromRotation, toRotation)");
        }
    }
    if (c.name.empty()) return ctx.fail("a clip needs a 'name'");
    return true;
}

Data FieldCodec<AnimationClipData>::save(const AnimationClipData& c) {
    Data::Object o{
        {"name", Data(c.name)}, {"length", Data(c.length)}, {"wrapMode", FieldCodec<WrapMode>::save(c.wrapMode)}};
    // Optional parts are written only when present, and a curve is written with both ends, so
    // loading the result sets the same flags again.
    if (!c.path.empty()) o.emplace_back("path", Data(c.path));
    if (c.hasPosition) {
        o.emplace_back("fromPosition", FieldCodec<Vector3>::save(c.fromPosition));
        o.emplace_back("toPosition", FieldCodec<Vector3>::save(c.toPosition));
    }
    if (c.hasRotation) {
        o.emplace_back("fromRotation", FieldCodec<Vector3>::save(c.fromRotation));
        o.emplace_back("toRotation", FieldCodec<Vector3>::save(c.toRotation));
    }
    return Data(std::move(o));
}

void Animation::ensureStates() {
    if (statesBuilt_ && states_.size() == clips.size()) return;
    // States are carried over by name, so adding a clip does not interrupt those already playing.
    // Pointers obtained from state() are no longer valid after this rebuild.
    std::vector<AnimationState> old = std::move(states_);
    states_.clear();
    for (const AnimationClipData& c : clips) {
        AnimationState s;
        for (auto& o : old)
            if (o.name == c.name) s = o;
        s.name = c.name;
        // Length and wrap mode are taken from the clip even for a carried-over state, so a
        // replaced clip takes effect. A clip left at Default uses the component's mode, and Once
        // if that is Default too.
        s.length = c.length;
        s.wrapMode =
            c.wrapMode == WrapMode::Default ? (wrapMode == WrapMode::Default ? WrapMode::Once : wrapMode) : c.wrapMode;
        states_.push_back(s);
    }
    // Fades are not carried over: a state caught in mid-fade keeps the weight it had reached.
    fades_.assign(states_.size(), Fade{});
    statesBuilt_ = true;
}

int Animation::indexOf(const std::string& name) const {
    // With duplicate names the first clip wins.
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) return static_cast<int>(i);
    return -1;
}

AnimationState* Animation::state(const std::string& name) {
    ensureStates();
    const int i = indexOf(name);
    return i < 0 ? nullptr : &states_[static_cast<size_t>(i)];
}

void Animation::AddClip(const AnimationClipData& data) {
    const int i = indexOf(data.name);
    if (i >= 0)
        clips[static_cast<size_t>(i)] = data;
    else
        clips.push_back(data);
    // Replacing a clip leaves the count unchanged, which ensureStates would not notice without
    // this.
    statesBuilt_ = false;
    ensureStates();
}

// Time is left alone, so a clip that was cut off by Play resumes where it was. Stopping, finishing
// or fading out sets time back to 0.
void Animation::startState(AnimationState& s) { s.enabled = true; }

bool Animation::Play() { return Play(clip); }

bool Animation::Play(const std::string& name) {
    AnimationState* s = state(name);
    if (!s) {
        Log::Line("Animation on '" + ObjectPath(gameObject()) + "': no clip '" + name + "'");
        return false;
    }
    for (size_t i = 0; i < states_.size(); ++i) {
        if (&states_[i] == s) continue;
        states_[i].enabled = false;
        states_[i].weight = 0.0f;
        fades_[i] = Fade{};
    }
    startState(*s);
    s->weight = 1.0f;
    // The state lies inside states_, so its distance from the start is its index in fades_.
    fades_[static_cast<size_t>(s - states_.data())] = Fade{};
    return true;
}

bool Animation::CrossFade(const std::string& name, float fadeLength) {
    AnimationState* s = state(name);
    if (!s) {
        Log::Line("Animation on '" + ObjectPath(gameObject()) + "': no clip '" + name + "'");
        return false;
    }
    // Also keeps the division below from dividing by zero.
    if (fadeLength <= 0.0f) return Play(name);
    // Weight per second for a full change from 0 to 1. A fade of 0.25 s gives 4, so steps of 0.05
    // s change the weight by 0.2 and take five updates.
    const float rate = 1.0f / fadeLength;
    for (size_t i = 0; i < states_.size(); ++i) {
        if (&states_[i] == s) {
            // A clip already playing fades from its present weight instead of dropping to 0 first;
            // from 0.5 it needs half the time.
            if (!s->enabled) {
                startState(*s);
                s->weight = 0.0f;
            }
            fades_[i] = Fade{1.0f, rate};
        } else if (states_[i].enabled) {
            fades_[i] = Fade{0.0f, rate};
        }
    }
    return true;
}

bool Animation::PlayQueued(const std::string& name, QueueMode mode) {
    AnimationState* s = state(name);
    if (!s) {
        Log::Line("Animation on '" + ObjectPath(gameObject()) + "': no clip '" + name + "'");
        return false;
    }
    // The other clips keep running, so the poses are blended by weight.
    if (mode == QueueMode::PlayNow) {
        startState(*s);
        s->weight = 1.0f;
        return true;
    }
    if (!isPlaying()) return Play(name);
    // The entry waits until no state is enabled. A looping clip does not end by itself, so it
    // holds the queue back until it is stopped or faded out.
    queue_.push_back(name);
    return true;
}

void Animation::Stop() {
    ensureStates();
    for (auto& s : states_) {
        s.enabled = false;
        s.time = 0.0f;
        s.weight = 0.0f;
    }
    fades_.assign(states_.size(), Fade{});
    // Without this the next Update would find nothing playing and start the next queued clip.
    // Stopping a single clip by name leaves the queue in place, so there that does happen.
    queue_.clear();
}

void Animation::Stop(const std::string& name) {
    if (AnimationState* s = state(name)) {
        s->enabled = false;
        s->time = 0.0f;
        s->weight = 0.0f;
        fades_[static_cast<size_t>(s - states_.data())] = Fade{};
    }
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.enabled; });
}

bool Animation::IsPlaying(const std::string& name) const {
    for (auto& s : states_)
        if (s.name == name) return s.enabled;
    return false;
}

void Animation::Awake() { ensureStates(); }

void Animation::Start() {
    if (playAutomatically && !clip.empty()) Play(clip);
}

namespace {
// The clip-local time a state shows, after its wrap mode.
float SampleTime(const AnimationState& s) {
    switch (s.wrapMode) {
        case WrapMode::Loop: {
            // With length 1.5, time 4.0 gives 1.0. Playing backwards makes time negative, and fmod
            // keeps the sign, so -0.5 is lifted to 1.0.
            float t = std::fmod(s.time, s.length);
            return t < 0 ? t + s.length : t;
        }
        case WrapMode::PingPong: {
            // One round trip is twice the length. With length 1.5, time 2.0 lies past the turn and
            // gives 3.0 - 2.0 = 1.0.
            float t = std::fmod(std::fabs(s.time), 2.0f * s.length);
            return t > s.length ? 2.0f * s.length - t : t;
        }
        default:
            // Once and ClampForever both hold the end pose here; they differ in Update, which only
            // ends a Once clip.
            return std::clamp(s.time, 0.0f, s.length);
    }
}
}  // namespace

void Animation::applyCurve(const AnimationClipData& c, float t, float w, std::vector<Vector3>& pos,
                           std::vector<Quaternion>& rot, std::vector<float>& wsum, std::vector<Transform*>& targets) {
    // Adds one clip's weighted pose to the sums of its target and writes nothing to the transform;
    // the caller does that when all clips are in. Clips without a curve still play and keep time.
    if ((!c.hasPosition && !c.hasRotation) || w <= 0.0f) return;
    Transform* target = c.path.empty() ? &transform() : transform().Find(c.path);
    if (!target) return;
    size_t slot = 0;
    while (slot < targets.size() && targets[slot] != target) ++slot;
    if (slot == targets.size()) {
        targets.push_back(target);
        pos.push_back(Vector3(0));
        // All zeros, not the identity, since this is the start of a sum and an identity would pull
        // the result towards no rotation.
        rot.push_back(Quaternion(0, 0, 0, 0));
        wsum.push_back(0.0f);
    }
    const float u = c.length > 0 ? t / c.length : 0.0f;
    // A clip that animates only one of position and rotation adds the target's present value for
    // the other, so on its own it leaves that part as it was.
    const Vector3 p = c.hasPosition ? glm::mix(c.fromPosition, c.toPosition, u) : target->localPosition();
    Quaternion q =
        c.hasRotation ? glm::slerp(math::Euler(c.fromRotation), math::Euler(c.toRotation), u) : target->localRotation();
    // q and -q are the same rotation, but summed with opposite signs they would cancel out. The
    // first clip meets a zero sum and is never flipped.
    if (glm::dot(q, rot[slot]) < 0.0f) q = -q;
    pos[slot] += p * w;
    rot[slot] = Quaternion(rot[slot].w + q.w * w, rot[slot].x + q.x * w, rot[slot].y + q.y * w, rot[slot].z + q.z * w);
    wsum[slot] += w;
}

void Animation::Sample() {
    ensureStates();
    std::vector<Vector3> pos;
    std::vector<Quaternion> rot;
    std::vector<float> wsum;
    std::vector<Transform*> targets;
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].enabled)
            applyCurve(clips[i], SampleTime(states_[i]), states_[i].weight, pos, rot, wsum, targets);
    for (size_t k = 0; k < targets.size(); ++k) {
        if (wsum[k] <= 0.0f) continue;
        // Dividing by the summed weight lets the weights add up to anything. Two clips at weight 1
        // with x at 0 and 1.2 give 0.6, and a lone clip at weight 0.2 still shows its full pose.
        targets[k]->setLocalPosition(pos[k] / wsum[k]);
        targets[k]->setLocalRotation(glm::normalize(rot[k]));
    }
}

void Animation::Update() {
    ensureStates();
    const float dt = time().deltaTime;
    std::vector<Vector3> pos;
    std::vector<Quaternion> rot;
    std::vector<float> wsum;
    std::vector<Transform*> targets;
    for (size_t i = 0; i < states_.size(); ++i) {
        AnimationState& s = states_[i];
        if (!s.enabled) continue;
        s.time += dt * s.speed;
        Fade& f = fades_[i];
        if (f.rate > 0.0f) {
            const float step = f.rate * dt;
            // The limit makes the weight land exactly on the target, which the equality test below
            // relies on: 0.95 plus a step of 0.1 becomes 1.0.
            s.weight = s.weight < f.target ? std::min(f.target, s.weight + step) : std::max(f.target, s.weight - step);
            if (s.weight == f.target) f.rate = 0.0f;
        }
        const bool once = s.wrapMode == WrapMode::Once || s.wrapMode == WrapMode::Default;
        // Backward play ends at 0, so a clip started backwards at time 0 finishes in its first
        // update; its time has to be moved towards the end first.
        const bool finished = once && ((s.speed >= 0 && s.time >= s.length) || (s.speed < 0 && s.time <= 0.0f));
        // The last pose is written before a finished clip stops, so a door stays where it ended.
        applyCurve(clips[i], SampleTime(s), s.weight, pos, rot, wsum, targets);
        if (finished) {
            s.enabled = false;
            // Lets the next Play start from the beginning.
            s.time = 0.0f;
            f = Fade{};
        } else if (s.weight <= 0.0f && f.rate == 0.0f) {
            s.enabled = false;  // faded out
            s.time = 0.0f;
        }
    }
    for (size_t k = 0; k < targets.size(); ++k) {
        if (wsum[k] <= 0.0f) continue;
        targets[k]->setLocalPosition(pos[k] / wsum[k]);
        targets[k]->setLocalRotation(glm::normalize(rot[k]));
    }
    if (!queue_.empty() && !isPlaying()) {
        // Copied, because erasing the entry destroys the string. The clip started here first moves
        // its target in the next Update.
        const std::string nextClip = queue_.front();
        queue_.erase(queue_.begin());
        Play(nextClip);
    }
}

}  // namespace vex

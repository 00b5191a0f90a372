// The animator's pose: bone binding, clip sampling, blending; see AnimatorPose.h.
#include "platform/animation/AnimatorPose.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <set>
#include <unordered_map>

#include "platform/animation/AnimatorController.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Log.h"
#include "platform/core/LogOnce.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace vex {

namespace {

// Normalised lerp along the shorter arc: close enough to slerp between dense keys and much cheaper.
inline Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float w) {
    const float d = glm::dot(a, b);
    // A quaternion and its negative are the same rotation. A negative dot product means the two
    // lie on opposite sides, and blending them unflipped would turn the long way round.
    const Quaternion bb = d < 0.0f ? -b : b;
    // A weighted sum of unit quaternions is shorter than 1: halfway between rotations 90 degrees
    // apart its length is about 0.92. Normalizing makes it a pure rotation again.
    return glm::normalize(a * (1.0f - w) + bb * w);
}

inline Quaternion KeyRotation(const std::vector<RotationKey>& keys, float t) {
    return SampleKeys(keys, t, math::Identity(), Nlerp);
}

// Walks the tree depth first and matches objects to bones by name. The first match keeps the slot
// when a name occurs twice, and the search also goes on below objects that are no bones. `out`
// must already have one slot per bone.
void Collect(Transform& t, const Skeleton& sk, std::vector<Transform*>& out) {
    for (Transform* c : t.children()) {
        const int i = sk.boneIndex(c->gameObject().name());
        if (i >= 0 && !out[static_cast<size_t>(i)]) out[static_cast<size_t>(i)] = c;
        Collect(*c, sk, out);
    }
}

}  // namespace

// Gives nullptr for an index out of range, a bone not found under the owner, or one whose object
// has since been destroyed. The life token is checked because the stored pointer itself does not
// change on destruction.
Transform* PosePlayer::bone(int index) const {
    const auto i = static_cast<size_t>(index);
    if (index < 0 || i >= bones_.size() || !bones_[i] || !*alive_[i]) return nullptr;
    return bones_[i];
}

// Can be called repeatedly: the outcome, failure included, is kept until the avatar or the
// controller pointer changes. The controller is held as a plain pointer that evalState and apply
// read later, so the caller must keep it alive.
bool PosePlayer::bind(GameObject& owner, const std::string& avatar, const AnimatorController* controller) {
    if (tried_ && avatar == avatar_ && controller == controller_) return ok_;
    tried_ = true;
    avatar_ = avatar;
    controller_ = controller;
    ok_ = false;
    skeleton_.reset();
    clips_.reset();
    bones_.clear();
    alive_.clear();
    animated_.clear();
    states_.clear();
    overlays_.clear();
    if (avatar.empty()) return false;
    const std::string who = "Animator on '" + ObjectPath(owner) + "'";
    std::string err;
    skeleton_ = BodyAssets::LoadSkeleton(avatar, &err);
    if (!skeleton_) {
        LogOnce(err + " (the body keeps its bind pose)");
        return false;
    }
    const Skeleton& sk = *skeleton_;
    const size_t n = sk.bones.size();
    bones_.assign(n, nullptr);
    Collect(owner.transform(), sk, bones_);
    alive_.resize(n);
    rot_.resize(n);
    pos_.resize(n);
    rotB_.resize(n);
    posB_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        rot_[i] = sk.bones[i].rotation;
        pos_[i] = sk.bones[i].position;
        // A bone without an object gets its own token set to false, so alive_ never holds null and
        // can be read without a further test.
        alive_[i] = bones_[i] ? bones_[i]->gameObject().lifeToken() : std::make_shared<bool>(false);
    }
    // Without clips there is nothing to play, but the bones found above stay available through
    // bone().
    if (!controller || controller->clips.empty()) return false;
    clips_ = BodyAssets::LoadClips(controller->clips, &err);
    if (!clips_) {
        LogOnce(err + " (the body keeps its bind pose)");
        // Put the bones back into the bind pose in case something moved them.
        for (size_t i = 0; i < n; ++i)
            if (bones_[i]) {
                bones_[i]->setLocalRotation(rot_[i]);
                bones_[i]->setLocalPosition(pos_[i]);
            }
        return false;
    }
    // Tracks address bones by number, so clips made for another skeleton would turn the wrong
    // bones.
    if (clips_->skeleton->name != sk.name) {
        LogOnce(clips_->file + ": clips animate skeleton '" + clips_->skeleton->name + "', but " + who +
                " has avatar '" + sk.name + "'");
        clips_.reset();
        return false;
    }
    // Collects the bones that some clip in use has a track for. Only these are reset and written
    // each frame; the rest of the skeleton is left alone.
    std::vector<bool> moved(n, false);
    auto resolve = [&](const std::string& name, const std::string& user) -> const Clip* {
        const Clip* c = clips_->find(name);
        if (!c) {
            LogOnce(clips_->file + ": no clip '" + name + "' for " + user + " of controller '" + controller->name +
                    "' (it keeps the bind pose)");
            return nullptr;
        }
        for (const BoneTrack& t : c->tracks) moved[static_cast<size_t>(t.bone)] = true;
        return c;
    };
    states_.resize(controller->states.size());
    for (size_t s = 0; s < controller->states.size(); ++s) {
        const AnimatorStateDef& def = controller->states[s];
        const std::string user = "state '" + def.name + "'";
        // Clips that are not found are left out, so this list can be shorter than the
        // controller's. With thresholds 0, 0.5, 1 and the middle clip missing, a value of 0.5
        // blends the outer two evenly.
        for (auto& [th, name] : def.motion.clips)
            if (const Clip* c = resolve(name, user)) states_[s].clips.emplace_back(th, c);
        if (!def.motion.leanClip.empty()) states_[s].lean = resolve(def.motion.leanClip, user);
    }
    for (const AnimatorOverlayDef& o : controller->overlays)
        overlays_.push_back(Overlay{resolve(o.clip, "an overlay")});
    for (size_t i = 0; i < n; ++i)
        if (moved[i] && bones_[i]) animated_.push_back(static_cast<int>(i));
    ok_ = true;
    return true;
}

// Lays one clip over the pose already in `rot` and `pos`. Keys are offsets from the bind pose, and
// channels without keys stay as they are. Full weight replaces; otherwise it blends: position 2
// towards 4 at weight 0.25 gives 2.5.
void PosePlayer::sample(const Clip& clip, float t, float weight, std::vector<Quaternion>& rot,
                        std::vector<Vector3>& pos) const {
    const Skeleton& sk = *skeleton_;
    for (const BoneTrack& tr : clip.tracks) {
        const auto b = static_cast<size_t>(tr.bone);
        const BoneDef& def = sk.bones[b];
        if (!tr.rotation.empty()) {
            const Quaternion q = def.rotation * KeyRotation(tr.rotation, t);
            rot[b] = weight >= 1.0f ? q : Nlerp(rot[b], q, weight);
        }
        if (!tr.position.empty()) {
            const Vector3 p = def.position + SamplePosition(tr.position, t);
            pos[b] = weight >= 1.0f ? p : pos[b] + (p - pos[b]) * weight;
        }
    }
}

void PosePlayer::evalState(int state, float nt, const std::vector<float>& values, std::vector<Quaternion>& rot,
                           std::vector<Vector3>& pos) const {
    const Skeleton& sk = *skeleton_;
    // Starts from the bind pose, so a bone this state has no track for does not keep a value from
    // an earlier frame or state.
    for (int b : animated_) {
        rot[static_cast<size_t>(b)] = sk.bones[static_cast<size_t>(b)].rotation;
        pos[static_cast<size_t>(b)] = sk.bones[static_cast<size_t>(b)].position;
    }
    if (state < 0 || static_cast<size_t>(state) >= states_.size()) return;
    const AnimatorStateDef& def = controller_->states[static_cast<size_t>(state)];
    const StateClips& sc = states_[static_cast<size_t>(state)];
    // Looping time wraps, so 2.25 becomes 0.25; otherwise it is clamped, and 1.3 holds the end of
    // the clip.
    const float t = def.loop ? nt - std::floor(nt) : std::clamp(nt, 0.0f, 1.0f);
    if (!sc.clips.empty()) {
        if (def.motion.blendParam < 0 || sc.clips.size() == 1) {
            sample(*sc.clips.front().second, t, 1.0f, rot, pos);
        } else {
            // The two neighbours of the parameter's value along the thresholds.
            const float v = values[static_cast<size_t>(def.motion.blendParam)];
            // Finds the first threshold not below the value. With 0, 0.5, 1 and a value of 0.6,
            // `hi` is 2, so the second clip is laid down fully and the third blended over it by
            // (0.6 - 0.5) / 0.5 = 0.2. Values beyond either end use the end clip alone.
            size_t hi = 0;
            while (hi < sc.clips.size() && sc.clips[hi].first < v) ++hi;
            if (hi == 0) {
                sample(*sc.clips.front().second, t, 1.0f, rot, pos);
            } else if (hi == sc.clips.size()) {
                sample(*sc.clips.back().second, t, 1.0f, rot, pos);
            } else {
                const auto& a = sc.clips[hi - 1];
                const auto& b = sc.clips[hi];
                sample(*a.second, t, 1.0f, rot, pos);
                sample(*b.second, t, (v - a.first) / (b.first - a.first), rot, pos);
            }
        }
    }
    if (sc.lean && def.motion.leanParam >= 0) {
        // With a range of 1.5, a value of -0.75 gives -0.5: half the lean, mirrored.
        const float w =
            std::clamp(values[static_cast<size_t>(def.motion.leanParam)] / def.motion.leanRange, -1.0f, 1.0f);
        if (w != 0.0f)
            for (const BoneTrack& tr : sc.lean->tracks) {
                if (tr.rotation.empty()) continue;
                Quaternion d = KeyRotation(tr.rotation, t);
                // The conjugate of a unit quaternion is its inverse, so the same clip leans the
                // other way.
                if (w < 0.0f) d = glm::conjugate(d);
                const auto b = static_cast<size_t>(tr.bone);
                rot[b] = rot[b] * Nlerp(math::Identity(), d, std::fabs(w));
            }
    }
}

// Builds the pose in layers: current state, cross-fade to the next, then overlays. With `write`
// false the overlay fades still advance, but the transforms are not touched.
void PosePlayer::apply(const Frame& f, bool write) {
    if (!ok_ || !f.values) return;
    evalState(f.current.state, f.current.normalizedTime, *f.values, rot_, pos_);
    if (f.next.state >= 0 && f.nextWeight > 0.0f) {
        evalState(f.next.state, f.next.normalizedTime, *f.values, rotB_, posB_);
        const float w = std::min(f.nextWeight, 1.0f);
        for (int b : animated_) {
            const auto i = static_cast<size_t>(b);
            rot_[i] = Nlerp(rot_[i], rotB_[i], w);
            pos_[i] += (posB_[i] - pos_[i]) * w;
        }
    }
    // Overlays fade in while their parameter holds in one of their states.
    const int shown = f.next.state >= 0 && f.nextWeight >= 0.5f ? f.next.state : f.current.state;
    for (size_t o = 0; o < overlays_.size(); ++o) {
        Overlay& ov = overlays_[o];
        const AnimatorOverlayDef& def = controller_->overlays[o];
        const bool on = (*f.values)[static_cast<size_t>(def.param)] != 0.0f &&
                        std::find(def.states.begin(), def.states.end(), shown) != def.states.end();
        // The share of the fade covered this frame: 0.05 s of a 0.2 s fade is 0.25, so four such
        // frames complete it.
        const float step = def.fade > 0.0f ? f.dt / def.fade : 1.0f;
        ov.weight = std::clamp(ov.weight + (on ? step : -step), 0.0f, 1.0f);
        // Overlays are sampled at time 0, so they add a still pose and not a moving clip.
        if (ov.clip && ov.weight > 0.0f) sample(*ov.clip, 0.0f, ov.weight, rot_, pos_);
    }
    if (!write) return;
    for (int b : animated_) {
        const auto i = static_cast<size_t>(b);
        // Objects can be destroyed after bind, so the token has to be read before the transform
        // pointer is used.
        if (!*alive_[i]) continue;
        bones_[i]->setLocalRotation(rot_[i]);
        bones_[i]->setLocalPosition(pos_[i]);
    }
}

}  // namespace vex

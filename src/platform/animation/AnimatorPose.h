// The animator's pose: binds the bones of its avatar (a skeleton description)
// to the transforms under the animator's object by name, and each step writes
// the blended pose of the playing states' clips into their local rotations and
// positions. A broken clip file or skeleton is reported once and leaves the
// bones in the bind pose.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/Skeleton.h"

namespace vex {

class Animator;
class GameObject;
class Transform;
struct AnimatorController;

class PosePlayer {
public:
    // What the animator is playing this step.
    struct Playing {
        int state = -1;
        float normalizedTime = 0.0f;
    };
    struct Frame {
        Playing current;
        Playing next;          // state -1 outside a transition
        float nextWeight = 0;  // 0..1 across a transition
        const std::vector<float>* values = nullptr;
        float dt = 0;
    };

    // (Re)binds when the avatar name or the controller changed; false when nothing can be posed.
    bool bind(GameObject& owner, const std::string& avatar, const AnimatorController* controller);
    // Computes the pose of `f` and writes it to the bones (unless `write` is false).
    void apply(const Frame& f, bool write = true);

    bool bound() const { return ok_; }
    int boneCount() const { return static_cast<int>(bones_.size()); }
    // The bone transform for a skeleton bone (nullptr when the character lacks it or it is gone).
    Transform* bone(int index) const;
    const Skeleton* skeleton() const { return skeleton_.get(); }
    // The last computed local pose of a bone (bind pose before the first apply).
    const Quaternion& localRotation(int index) const { return rot_[static_cast<size_t>(index)]; }
    const Vector3& localPosition(int index) const { return pos_[static_cast<size_t>(index)]; }

private:
    struct StateClips {
        std::vector<std::pair<float, const Clip*>> clips;
        const Clip* lean = nullptr;
    };
    struct Overlay {
        const Clip* clip = nullptr;
        float weight = 0.0f;
    };
    void evalState(int state, float nt, const std::vector<float>& values, std::vector<Quaternion>& rot,
                   std::vector<Vector3>& pos) const;
    void sample(const Clip& clip, float t, float weight, std::vector<Quaternion>& rot, std::vector<Vector3>& pos) const;

    std::string avatar_;
    const AnimatorController* controller_ = nullptr;
    std::shared_ptr<const Skeleton> skeleton_;
    std::shared_ptr<const ClipSet> clips_;
    std::vector<std::shared_ptr<bool>> alive_;  // life tokens of the bone objects
    std::vector<Transform*> bones_;
    std::vector<int> animated_;  // bones any clip of the controller moves
    std::vector<StateClips> states_;
    std::vector<Overlay> overlays_;
    std::vector<Quaternion> rot_, rotB_;
    std::vector<Vector3> pos_, posB_;
    bool ok_ = false;
    bool tried_ = false;
};

}  // namespace vex

// The animator component: plays the states of a controller asset, driven by
// its parameters. Each frame (in Update) it takes the first transition whose
// conditions hold, advances the current state (and the one it fades into),
// fires the animation events it passes, and computes the root-motion delta.
//
// Root motion: when a component on the same object implements
// AnimatorMoveListener, it receives OnAnimatorMove and applies deltaPosition
// itself (the character motor sets its rigid body's velocity); otherwise, with
// applyRootMotion, the animator moves the transform.
//
// Pose: with an `avatar` (a skeleton description, assets/skeletons/) and a
// controller that names a clip file, each step also writes the blended pose of
// the playing states into the bones found under the object by name (see
// AnimatorPose.h and docs/bodies.md). `ragdoll` hands the bones to their
// physics bodies: the animator stops posing them.
//
// Scene data: {"type": "Animator", "fields": {"controller": "Player", "speed": 1,
// "applyRootMotion": true, "avatar": "Humanoid"}}. A missing or broken controller fails the load.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/animation/AnimatorPose.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace vex {

class Animator;

// Implemented by components that take over the animator's root motion.
class AnimatorMoveListener {
public:
    virtual ~AnimatorMoveListener() = default;
    virtual void OnAnimatorMove(Animator& animator) = 0;
};

struct AnimatorStateInfo {
    const AnimatorStateDef* state = nullptr;  // nullptr without a controller
    float normalizedTime = 0.0f;              // whole part counts the loops
    float length = 0.0f;                      // seconds
    float speed = 1.0f;
    bool loop = false;

    const std::string& name() const;  // "" without a controller
    bool IsName(const std::string& n) const { return state && state->name == n; }
};

class Animator : public Component {
public:
    AnimatorControllerRef controller;
    float speed = 1.0f;  // playback speed of the whole animator
    bool applyRootMotion = true;
    std::string avatar;    // skeleton description the clips pose; "" poses nothing
    bool ragdoll = false;  // the bones follow their physics bodies instead of the clips

    // Code-built objects: loads assets/animators/<name>.json; false (logged) when missing or broken.
    bool setController(const std::string& name);
    const AnimatorController* controllerAsset() const { return controller.asset.get(); }

    /* PARAMETERS (an unknown name is logged once per animator and ignored) */
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    // Moves the value towards `value` with a critically damped spring of `dampTime` seconds.
    void SetFloat(const std::string& name, float value, float dampTime, float deltaTime);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // By index (ParameterId), for per-frame callers; -1 is ignored.
    int ParameterId(const std::string& name) const;
    void SetBool(int id, bool value);
    bool GetBool(int id) const;
    void SetFloat(int id, float value, float dampTime, float deltaTime);
    float GetFloat(int id) const;

    /* STATES (layer 0 only; other layers answer like layer 0) */
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;  // state is nullptr outside a transition
    bool IsInTransition(int layer) const;
    // The current state's name (for scripts and tests); "" without a controller.
    std::string currentStateName() const;
    // Jumps to a state now, at normalised time `normalizedTime`; false when unknown.
    bool Play(const std::string& stateName, int layer = 0, float normalizedTime = 0.0f);
    void Rebind();  // parameters to defaults, back to the default state

    /* ROOT MOTION of the last update */
    const Vector3& deltaPosition() const { return deltaPosition_; }
    const Quaternion& deltaRotation() const { return deltaRotation_; }
    Vector3 velocity() const { return velocity_; }

    // One animator step of `dt` seconds (Update calls it with the frame time).
    void Step(float dt);

    /* POSE */
    // The bound pose (bones, last computed local pose); binds on first use.
    const PosePlayer& pose();

    void Awake() override;
    void Update() override;

private:
    struct Playing {
        int state = -1;
        float time = 0.0f;  // seconds into the state, scaled by its speed
    };
    int resolve(const std::string& name) const;
    void ensureParams();
    bool conditionsHold(const AnimatorTransitionDef& t) const;
    void startTransition(const AnimatorTransitionDef& t);
    void advance(Playing& p, float dt);
    void stepStates(float dt);
    void applyPose(float dt);
    void fireEvents(int state, float fromNt, float toNt);
    Vector3 rootVelocity(int state) const;
    float rootTurn(int state) const;
    float termValue(const RootMotionTerm& term) const;
    AnimatorStateInfo infoOf(const Playing& p) const;

    std::vector<float> values_;     // one per parameter
    std::vector<float> dampSpeed_;  // damping velocity per parameter
    Playing current_;
    Playing next_;
    float transitionElapsed_ = 0.0f;
    float transitionDuration_ = 0.0f;
    bool inTransition_ = false;
    const AnimatorController* built_ = nullptr;  // controller the values belong to
    Vector3 deltaPosition_{0, 0, 0};
    Quaternion deltaRotation_{1, 0, 0, 0};
    Vector3 velocity_{0, 0, 0};
    mutable std::unordered_set<std::string> warned_;
    PosePlayer pose_;
};

}  // namespace vex

// Animator controller assets: assets/animators/<name>.json, parsed once and
// shared by every animator that names them. The format:
//
//   {"parameters": [{"name": "Forward", "type": "float", "default": 0}, ...],
//    "defaultState": "Grounded",
//    "states": [{"name": "Grounded", "length": 1.0, "loop": true, "speed": 1,
//                "rootMotion": {"forward": {"param": "Forward", "scale": 1.4},
//                               "turn": {"param": "Turn", "scale": 60}},
//                "events": [{"time": 0.25, "method": "DoFootStepsSound", "arg": 1}]}],
//    "transitions": [{"from": "Any State", "to": "Die", "duration": 0.2,
//                     "conditions": [{"param": "Die", "is": true}]},
//                    {"from": "Die", "to": "Dead", "exitTime": 1.0}]}
//
// Parameters: float, int, bool, trigger. A condition is {"param": p} plus one of
// "is" (bool), "greater", "less", "equals", "notEqual" (numbers); a trigger needs
// nothing more and is consumed by the transition that uses it. "Any State"
// transitions are tried first, then those of the current state, in file order.
// Root-motion speeds are "constant" + "scale" * parameter, in units (degrees)
// per second at speed 1; a finished non-looping state adds no root motion.
// Event times are normalised (0..1) and fire once per loop.
//
// Poses (docs/bodies.md): "clips": "Humanoid" names the clip file
// (assets/clips/) whose clips the states play on the bones of the animator's
// `avatar`. A state plays "motion": "Walk", or a blend along a float parameter,
// "motion": {"blend": "Forward", "motions": [[0, "Idle"], [0.5, "Walk"], [1, "Run"]]},
// optionally leaning with "lean": {"param": "Turn", "clip": "TurnLean", "range": 1.5}
// (the lean clip is applied by param / range, mirrored below 0). "overlays":
// [{"clip": "CarryKatana", "param": "EquippedWithKatana", "states": ["Idle"], "fade": 0.2}]
// lay a clip's bones over the pose while a bool parameter holds, in the listed
// states. Clip names are checked when an animator binds its bones.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/content/FieldCodec.h"
#include "platform/core/Data.h"

namespace vex {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameterDef {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0.0f;  // bools and triggers: 0 or 1
};

// A root-motion speed: constant + scale * parameter (units or degrees per second).
struct RootMotionTerm {
    int param = -1;  // parameter index, -1 for none
    float scale = 0.0f;
    float constant = 0.0f;
    bool active() const { return param >= 0 || constant != 0.0f; }
};

// Calls `method` (with `arg` when not null) on the first component of the
// animator's object that has it, when the state passes normalised time `time`.
struct AnimatorEventDef {
    float time = 0.0f;
    std::string method;
    Data arg;
};

// What a state poses: one clip, or a blend of clips along a float parameter.
struct MotionDef {
    std::vector<std::pair<float, std::string>> clips;  // threshold, clip; ascending thresholds
    int blendParam = -1;                               // -1: one clip
    int leanParam = -1;
    std::string leanClip;
    float leanRange = 1.0f;
    bool empty() const { return clips.empty(); }
};

struct AnimatorOverlayDef {
    std::string clip;
    int param = -1;           // a bool parameter
    std::vector<int> states;  // the states it applies in
    float fade = 0.2f;        // seconds to fade in or out
};

struct AnimatorStateDef {
    std::string name;
    float length = 1.0f;  // clip length in seconds at speed 1
    bool loop = false;
    float speed = 1.0f;
    RootMotionTerm forward;                // along the character's forward direction
    RootMotionTerm turn;                   // about the vertical axis, degrees per second
    std::vector<AnimatorEventDef> events;  // sorted by time
    MotionDef motion;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual, Trigger };

struct AnimatorCondition {
    int param = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorTransitionDef {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;             // normalised time of the source state
    float duration = 0.0f;             // seconds of cross-fade
    bool canTransitionToSelf = false;  // "Any State" transitions only
};

struct AnimatorController {
    std::string name;
    std::string file;
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> transitions;  // "Any State" ones first, then in file order
    int defaultState = 0;
    std::string clips;  // clip file the states' motions come from; "" for none
    std::vector<AnimatorOverlayDef> overlays;

    int parameterIndex(const std::string& name) const;  // -1 when unknown
    int stateIndex(const std::string& name) const;      // -1 when unknown

    // Parses a controller document; false with `error` naming `file` and what is wrong.
    static bool FromData(const Data& d, const std::string& name, const std::string& file, AnimatorController& out,
                         std::string& error);

    // Name indexes, filled by FromData.
    std::unordered_map<std::string, int> paramIndex_;
    std::unordered_map<std::string, int> stateIndex_;
};

class AnimatorControllers {
public:
    // The parsed asset assets/animators/<name>.json (cached); nullptr with
    // `error` ("<path>: what") when it is missing or broken.
    static std::shared_ptr<const AnimatorController> Load(const std::string& name, std::string* error = nullptr);
    static void ReleaseCache();
};

// The `controller` field of an Animator: an asset name, loaded when the scene is built.
struct AnimatorControllerRef {
    std::string name;
    std::shared_ptr<const AnimatorController> asset;
};

template <>
struct FieldCodec<AnimatorControllerRef> {
    static std::string kind() { return "animator controller"; }
    static bool load(AnimatorControllerRef& field, const Data& d, LoadContext& ctx);
    static Data save(const AnimatorControllerRef& field);
    static void copy(const AnimatorControllerRef& s, AnimatorControllerRef& d, const Remap&) { d = s; }
};

}  // namespace vex

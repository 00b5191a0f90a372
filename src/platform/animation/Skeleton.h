// Skeleton descriptions and keyframed clips: assets/skeletons/<name>.json and
// assets/clips/<name>.json, parsed once and shared. The formats are described
// in docs/bodies.md; in short:
//
//   skeleton: {"bones": [{"name": "Hips", "parent": "", "position": [0, 0.92, 0]}, ...],
//              "parts": [{"bone": "Head", "shape": "Sphere", "role": "Skin", "position": [...],
//                         "rotation": [...], "scale": [...], "accent": false, "hair": false,
//                         "detail": false}, ...]}
//   clips:    {"skeleton": "Humanoid",
//              "clips": [{"name": "Walk", "tracks": {"LeftUpLeg": {"rotation": [[t, x, y, z], ...],
//                                                                  "position": [[t, x, y, z], ...]}}}]}
//
// Bones are listed parents first. Clip keys are normalised times (0..1,
// strictly increasing) with Euler degrees (rotation, applied on top of the
// bone's bind rotation) or metres (position, added to the bind position).
// A file that names an unknown bone, has a malformed key or a number that is
// not finite is refused whole, with the file, clip and bone named.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/Data.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Math.h"

namespace vex {

// What a body part is coloured by: the mesh's material slot whose texture has that role.
enum class BodyRole { Other, Outfit, Hair, Eyes, Underwear, Fur, Skin };

struct BoneDef {
    std::string name;
    int parent = -1;  // index into bones, -1 for the skeleton's root
    Vector3 position{0.0f};
    Quaternion rotation = math::Identity();
};

// One drawn piece of a body: a unit primitive placed in its bone's space.
struct BodyPartDef {
    int bone = 0;
    MeshShape shape = MeshShape::Sphere;
    BodyRole role = BodyRole::Skin;
    bool accent = false;  // the texture's second colour (ribbon, stripes, shoes)
    bool hair = false;    // drawn at the hair root ("SuperParent") when the head has one
    bool detail = false;  // small enough to leave out far from the camera
    Matrix4 local{1.0f};  // position * rotation * scale, as below
    Vector3 position{0.0f};
    Quaternion rotation = math::Identity();
    Vector3 scale{1.0f};
};

struct Skeleton {
    std::string name;
    std::vector<BoneDef> bones;
    std::vector<BodyPartDef> parts;
    std::unordered_map<std::string, int> index;

    int boneIndex(const std::string& n) const;  // -1 when unknown

    // Parses a skeleton document; false with `error` naming `file` and what is wrong.
    static bool FromData(const Data& d, const std::string& name, const std::string& file, Skeleton& out,
                         std::string& error);
};

struct RotationKey {
    float time = 0.0f;
    Quaternion value = math::Identity();
};
struct PositionKey {
    float time = 0.0f;
    Vector3 value{0.0f};
};

struct BoneTrack {
    int bone = 0;
    std::vector<RotationKey> rotation;  // empty: the bind rotation
    std::vector<PositionKey> position;  // empty: the bind position
};

struct Clip {
    std::string name;
    std::vector<BoneTrack> tracks;
};

struct ClipSet {
    std::string name;
    std::string file;
    std::shared_ptr<const Skeleton> skeleton;
    std::vector<Clip> clips;
    std::unordered_map<std::string, int> index;

    const Clip* find(const std::string& clip) const;

    static bool FromData(const Data& d, const std::string& name, const std::string& file, ClipSet& out,
                         std::string& error);
};

// Cached loaders; nullptr with `error` ("<path>: ...") when missing or broken.
class BodyAssets {
public:
    static std::shared_ptr<const Skeleton> LoadSkeleton(const std::string& name, std::string* error = nullptr);
    static std::shared_ptr<const ClipSet> LoadClips(const std::string& name, std::string* error = nullptr);
    static void ReleaseCache();
};

// Key sampling at normalised time t (clamped to the first and last key).
// The one keyframe sampler: the value at normalised time `t` blended between
// the two keys around it (`blend(a, b, w)`, w in 0..1), the first or last
// key's value outside them, `none` without keys.
template <class Key, class Value, class Blend>
Value SampleKeys(const std::vector<Key>& keys, float t, const Value& none, Blend blend) {
    if (keys.empty()) return none;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t i = 1;
    while (keys[i].time < t) ++i;
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    VEX_ASSERT(b.time > a.time, "key times increase (the clip reader refuses others)");
    return blend(a.value, b.value, (t - a.time) / (b.time - a.time));
}

Quaternion SampleRotation(const std::vector<RotationKey>& keys, float t);
Vector3 SamplePosition(const std::vector<PositionKey>& keys, float t);

}  // namespace vex

// Parsing, validation and caching of skeleton descriptions and clip sets.
#include "platform/animation/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <mutex>

#include "platform/content/ContentReader.h"
#include "platform/content/SceneFile.h"
#include "platform/core/Files.h"

namespace vex {

// Turns JSON skeletons and clip files into shared read-only objects and samples their keyframes.
// The loaders look in a per-kind cache first, then read and parse the file without holding the
// lock, and store the result only if no error was reported. Loading a clip file loads the skeleton
// it names, because track bones are stored as indices into that skeleton. The parsers stop at the
// first problem and report it with the place in the document. The samplers at the end need key
// times that strictly increase, which the key reader enforces.
int Skeleton::boneIndex(const std::string& n) const {
    auto it = index.find(n);
    return it == index.end() ? -1 : it->second;
}

// The pointer refers to an element of this set's own vector, so it is valid only while the caller
// keeps the set alive. An unknown name gives nullptr.
const Clip* ClipSet::find(const std::string& clip) const {
    auto it = index.find(clip);
    return it == index.end() ? nullptr : &clips[static_cast<size_t>(it->second)];
}

namespace {

using Reader = ContentReader;

// The position of a name in the enum's name list is cast to the enum value, so the list has to
// follow the enum's values from 0 upward. Character and Plane are enum names too, but a body part
// may not use them, so they end in false like an unknown word. On false `out` is untouched.
bool ShapeOf(const std::string& s, MeshShape& out) {
    const auto names = EnumNames<MeshShape>::names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == s && s != "Character" && s != "Plane") {
            out = static_cast<MeshShape>(i);
            return true;
        }
    return false;
}

// The match is exact and case-sensitive: "Skin" is found, "skin" is not. `out` is written only on
// success.
bool RoleOf(const std::string& s, BodyRole& out) {
    static const std::pair<const char*, BodyRole> roles[] = {
        {"Other", BodyRole::Other}, {"Outfit", BodyRole::Outfit}, {"Hair", BodyRole::Hair},
        {"Eyes", BodyRole::Eyes},   {"Fur", BodyRole::Fur},       {"Underwear", BodyRole::Underwear},
        {"Skin", BodyRole::Skin}};
    for (auto& [n, r] : roles)
        if (s == n) {
            out = r;
            return true;
        }
    return false;
}

// Keys: [[t, x, y, z], ...] with t in 0..1 strictly increasing.
template <class Key, class Make>
bool ReadKeys(Reader& rd, const Data& list, std::vector<Key>& out, const std::string& where, Make make) {
    // An empty list is refused. A track that should keep the bind value leaves the entry out
    // instead.
    if (!list.isArray() || list.asArray().empty()) return rd.fail(where, "keys must be a non-empty list");
    for (size_t i = 0; i < list.asArray().size(); ++i) {
        const Data& k = list.asArray()[i];
        const std::string w = where + " key " + std::to_string(i);
        if (!k.isArray() || k.asArray().size() != 4) return rd.fail(w, "a key is [time, x, y, z]");
        float v[4];
        for (size_t j = 0; j < 4; ++j)
            if (!rd.finite(k.asArray()[j], v[j], w, j == 0 ? "time" : "value")) return false;
        // Runs after the finite check, so NaN cannot slip past these comparisons. Both ends are
        // allowed: 0 and 1 are valid times.
        if (v[0] < 0.0f || v[0] > 1.0f) return rd.fail(w, "time is a normalised time in 0..1");
        // Equal times are refused as well, since SampleKeys divides by the distance between two
        // neighbouring keys. Times 0, 0.5, 0.5 fail at key 2.
        if (!out.empty() && v[0] <= out.back().time) return rd.fail(w, "key times must increase");
        // `make` converts the three numbers once at load time, Euler degrees to a quaternion for
        // rotations, so that sampling does no conversion.
        out.push_back(Key{v[0], make(Vector3(v[1], v[2], v[3]))});
    }
    return true;
}

// Guards both cache maps. It is not recursive, so no loader may be called while it is held.
std::mutex gMutex;
// The map is built on first use, and that construction is thread-safe by the language. Reading or
// changing the content still needs gMutex.
std::map<std::string, std::shared_ptr<const Skeleton>>& skeletons() {
    static std::map<std::string, std::shared_ptr<const Skeleton>> c;
    return c;
}
std::map<std::string, std::shared_ptr<const ClipSet>>& clipSets() {
    static std::map<std::string, std::shared_ptr<const ClipSet>> c;
    return c;
}

// The name becomes one component of a file path, so separators and ".." are refused to keep the
// lookup inside the asset folder. This also rejects harmless-looking names such as "a..b".
bool SafeName(const std::string& n) {
    return !n.empty() && n.find('/') == std::string::npos && n.find('\\') == std::string::npos &&
           n.find("..") == std::string::npos;
}

// Shared path for both asset kinds. A failed load is not cached, so the next call with that name
// reads the file again; a caller that asks every frame should remember the failure itself.
template <class T, class Parse>
std::shared_ptr<const T> LoadAsset(std::map<std::string, std::shared_ptr<const T>>& cache, const char* folder,
                                   const char* kind, const std::string& name, std::string* error, Parse parse) {
    const std::string path = Files::Join(Files::Join(Files::AssetsDir(), folder), name + ".json");
    {
        // The lock covers only the lookup and ends with this block. Parsing a clip file calls
        // LoadSkeleton, which takes the same mutex, so holding it across the parse would deadlock.
        std::lock_guard<std::mutex> lock(gMutex);
        auto it = cache.find(name);
        if (it != cache.end()) return it->second;
    }
    std::string err;
    auto made = std::make_shared<T>();
    bool missing = false;
    if (!SafeName(name)) {
        err = path + ": not a " + std::string(kind) + " name";
    } else if (std::string why; auto text = Files::ReadGuarded(path, Files::kMaxContentBytes, &why, &missing)) {
        Data doc;
        // The parser's return value is not looked at; an empty `err` is what counts as success
        // below. A parser that fails must therefore fill it.
        if (ParseJson(*text, path, doc, err)) parse(doc, path, *made, err);
    } else {
        err = path + ": " + kind + " '" + name + "' " + (missing ? "not found" : "cannot be read: " + why);
    }
    if (!err.empty()) {
        // `made` may be partly filled at this point. It is dropped here, so callers never see half
        // an asset.
        if (error) *error = err;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(gMutex);
    // Two threads can miss the cache together and both parse the file. emplace keeps the entry
    // that is already there, so both get the same object and the later copy is discarded.
    return cache.emplace(name, std::move(made)).first->second;
}

}  // namespace

bool Skeleton::FromData(const Data& d, const std::string& name, const std::string& file, Skeleton& out,
                        std::string& error) {
    // Starts from an empty skeleton, so nothing from earlier use of `out` survives. After a false
    // return `out` can hold the bones read so far and should not be used.
    out = Skeleton{};
    out.name = name;
    Reader rd{file, error};
    if (!d.isObject()) return rd.fail("<skeleton>", "a skeleton is a JSON object");
    if (!rd.keys(d, {"bones", "parts"}, "<skeleton>")) return false;
    const Data* bones = d.find("bones");
    // At least one bone is required; SkinnedBody::bind reads bones[0] without checking.
    if (!bones || !bones->isArray() || bones->asArray().empty())
        return rd.fail("bones", "a skeleton needs a list of bones");
    for (size_t i = 0; i < bones->asArray().size(); ++i) {
        const Data& b = bones->asArray()[i];
        std::string where = "bone " + std::to_string(i);
        if (!b.isObject()) return rd.fail(where, "must be an object");
        const Data* n = b.find("name");
        if (!n || !n->isString() || n->asString().empty()) return rd.fail(where, "needs a text 'name'");
        where = "bone '" + n->asString() + "'";
        if (!rd.keys(b, {"name", "parent", "position", "rotation"}, where)) return false;
        BoneDef def;
        def.name = n->asString();
        if (out.index.count(def.name)) return rd.fail(where, "declared twice");
        // A missing, null or empty parent leaves -1, which marks a root. Nothing limits a skeleton
        // to one root.
        if (const Data* p = b.find("parent"); p && !(p->isString() && p->asString().empty()) && !p->isNull()) {
            if (!p->isString()) return rd.fail(where, "'parent' must name a bone");
            // Only bones already read are in the index, so a bone cannot name itself or a later
            // one. Every parent index is thus smaller than its child's, which rules out cycles and
            // lets a single forward pass compute world poses.
            def.parent = out.boneIndex(p->asString());
            if (def.parent < 0)
                return rd.fail(where, "unknown parent bone '" + p->asString() + "' (parents come first)");
        }
        Vector3 euler(0.0f);
        if (!rd.vec3(b.find("position"), def.position, where, "position") ||
            !rd.vec3(b.find("rotation"), euler, where, "rotation"))
            return false;
        def.rotation = math::Euler(euler);
        // The size before the push is the index the bone is about to get, so these two lines must
        // stay in this order.
        out.index[def.name] = static_cast<int>(out.bones.size());
        out.bones.push_back(def);
    }
    if (const Data* parts = d.find("parts")) {
        if (!parts->isArray()) return rd.fail("parts", "must be a list");
        for (size_t i = 0; i < parts->asArray().size(); ++i) {
            const Data& p = parts->asArray()[i];
            const std::string where = "part " + std::to_string(i);
            if (!p.isObject()) return rd.fail(where, "must be an object");
            if (!rd.keys(p, {"bone", "shape", "role", "position", "rotation", "scale", "accent", "hair", "detail"},
                         where))
                return false;
            BodyPartDef def;
            const Data* bone = p.find("bone");
            if (!bone || !bone->isString()) return rd.fail(where, "needs a 'bone'");
            // Parts are read after all bones, so a part may refer to any bone of the skeleton.
            def.bone = out.boneIndex(bone->asString());
            if (def.bone < 0) return rd.fail(where, "unknown bone '" + bone->asString() + "'");
            const Data* shape = p.find("shape");
            if (!shape || !shape->isString() || !ShapeOf(shape->asString(), def.shape))
                return rd.fail(where, "'shape' must be Box, Sphere, Capsule, Cylinder or Cone");
            const Data* role = p.find("role");
            if (!role || !role->isString() || !RoleOf(role->asString(), def.role))
                return rd.fail(where, "'role' must be Skin, Outfit, Underwear, Hair, Eyes, Fur or Other");
            Vector3 pos(0.0f), rot(0.0f), scale(1.0f);
            if (!rd.vec3(p.find("position"), pos, where, "position") ||
                !rd.vec3(p.find("rotation"), rot, where, "rotation") ||
                !rd.vec3(p.find("scale"), scale, where, "scale"))
                return false;
            // Checks the type of all three flags first, so the asBool calls below only see
            // booleans. An absent flag means false.
            for (const char* flag : {"accent", "hair", "detail"}) {
                const Data* f = p.find(flag);
                if (f && !f->isBool()) return rd.fail(where, std::string("'") + flag + "' must be true or false");
            }
            def.accent = p.find("accent") && p.find("accent")->asBool();
            def.hair = p.find("hair") && p.find("hair")->asBool();
            def.detail = p.find("detail") && p.find("detail")->asBool();
            def.position = pos;
            def.rotation = math::Euler(rot);
            def.scale = scale;
            // Scale acts first, then rotation, then translation, so the offset is not scaled. With
            // scale (2, 1, 1), no rotation and position (0, 1, 0), the point (1, 0, 0) becomes (2,
            // 0, 0) and then (2, 1, 0).
            def.local =
                glm::translate(Matrix4(1.0f), pos) * glm::mat4_cast(def.rotation) * glm::scale(Matrix4(1.0f), scale);
            out.parts.push_back(def);
        }
    }
    return true;
}

bool ClipSet::FromData(const Data& d, const std::string& name, const std::string& file, ClipSet& out,
                       std::string& error) {
    out = ClipSet{};
    out.name = name;
    out.file = file;
    Reader rd{file, error};
    if (!d.isObject()) return rd.fail("<clips>", "a clip file is a JSON object");
    if (!rd.keys(d, {"skeleton", "clips"}, "<clips>")) return false;
    const Data* sk = d.find("skeleton");
    if (!sk || !sk->isString()) return rd.fail("skeleton", "must name the skeleton the clips animate");
    std::string err;
    // The set shares ownership of the skeleton, so the bone indices in its tracks keep their
    // meaning even after the cache is released.
    out.skeleton = BodyAssets::LoadSkeleton(sk->asString(), &err);
    if (!out.skeleton) return rd.fail("skeleton", err);
    const Data* clips = d.find("clips");
    if (!clips || !clips->isArray()) return rd.fail("clips", "must be a list");
    for (size_t i = 0; i < clips->asArray().size(); ++i) {
        const Data& c = clips->asArray()[i];
        std::string where = "clip " + std::to_string(i);
        if (!c.isObject()) return rd.fail(where, "must be an object");
        const Data* n = c.find("name");
        if (!n || !n->isString() || n->asString().empty()) return rd.fail(where, "needs a text 'name'");
        where = "clip '" + n->asString() + "'";
        if (!rd.keys(c, {"name", "tracks"}, where)) return false;
        Clip clip;
        clip.name = n->asString();
        // Clip names must be unique within a file because the index maps each name to one clip.
        if (out.index.count(clip.name)) return rd.fail(where, "declared twice");
        const Data* tracks = c.find("tracks");
        if (!tracks || !tracks->isObject()) return rd.fail(where, "'tracks' must map bone names to keys");
        for (auto& [bone, t] : tracks->asObject()) {
            const std::string w = where + " bone '" + bone + "'";
            BoneTrack track;
            track.bone = out.skeleton->boneIndex(bone);
            if (track.bone < 0) return rd.fail(w, "unknown bone (not in skeleton '" + out.skeleton->name + "')");
            if (!t.isObject()) return rd.fail(w, "a track is {\"rotation\": keys, \"position\": keys}");
            if (!rd.keys(t, {"rotation", "position"}, w)) return false;
            // A track may have rotation, position, both or neither. The absent one stays an empty
            // key list, which samples as no change from the bind pose.
            if (const Data* k = t.find("rotation"))
                if (!ReadKeys(rd, *k, track.rotation, w + " rotation", [](const Vector3& e) { return math::Euler(e); }))
                    return false;
            if (const Data* k = t.find("position"))
                if (!ReadKeys(rd, *k, track.position, w + " position", [](const Vector3& p) { return p; }))
                    return false;
            clip.tracks.push_back(std::move(track));
        }
        out.index[clip.name] = static_cast<int>(out.clips.size());
        out.clips.push_back(std::move(clip));
    }
    return true;
}

std::shared_ptr<const Skeleton> BodyAssets::LoadSkeleton(const std::string& name, std::string* error) {
    return LoadAsset<Skeleton>(skeletons(), "skeletons", "skeleton", name, error,
                               [&](const Data& doc, const std::string& path, Skeleton& out, std::string& err) {
                                   return Skeleton::FromData(doc, name, path, out, err);
                               });
}

std::shared_ptr<const ClipSet> BodyAssets::LoadClips(const std::string& name, std::string* error) {
    return LoadAsset<ClipSet>(clipSets(), "clips", "clip file", name, error,
                              [&](const Data& doc, const std::string& path, ClipSet& out, std::string& err) {
                                  return ClipSet::FromData(doc, name, path, out, err);
                              });
}

// Drops only the cache's references. Assets still held elsewhere stay alive, while the next load
// reads the file again and yields a different object, so pointers from before and after must not
// be compared or mixed.
void BodyAssets::ReleaseCache() {
    std::lock_guard<std::mutex> lock(gMutex);
    skeletons().clear();
    clipSets().clear();
}

// Without keys the result is the identity, meaning no turn on top of the bind rotation. Between
// keys slerp turns at an even rate along the shorter arc: with keys at 0.2 and 0.6, t = 0.3 gives
// a weight of 0.25.
Quaternion SampleRotation(const std::vector<RotationKey>& keys, float t) {
    return SampleKeys(keys, t, math::Identity(),
                      [](const Quaternion& a, const Quaternion& b, float w) { return glm::slerp(a, b, w); });
}

// Without keys the result is a zero offset, not a bone position. With y going from 0 at time 0 to
// 0.1 at time 0.5, t = 0.25 gives weight 0.5 and y = 0.05.
Vector3 SamplePosition(const std::vector<PositionKey>& keys, float t) {
    return SampleKeys(keys, t, Vector3(0.0f),
                      [](const Vector3& a, const Vector3& b, float w) { return a + (b - a) * w; });
}

}  // namespace vex

// Binding a renderer to its model; see ModelBinding.h.
#include "platform/model/ModelBinding.h"

#include <mutex>
#include <set>

#include "platform/animation/Skeleton.h"
#include "platform/core/Log.h"
#include "platform/render/Renderables.h"
#include "platform/scene/GameObject.h"

namespace vex {

namespace {

bool IsBodySlotWord(const std::string& m) {
    static const std::set<std::string> words = {"outfit", "uniform", "underwear", "hair",
                                                "eyes",   "fur",     "scalp",     "face"};
    return words.count(m) > 0;
}

// Exact slot names are tried over the whole list before textures, so a name match in a later slot
// beats a texture match in an earlier one. Among duplicates the lowest index wins; -1 means no
// match.
int FindSlot(const MeshRenderer& r, const std::string& name) {
    for (size_t i = 0; i < r.materials.size(); ++i)
        if (r.materials[i].name == name) return static_cast<int>(i);
    for (size_t i = 0; i < r.materials.size(); ++i)
        if (!r.materials[i].mainTexture.empty() && r.materials[i].mainTexture == name) return static_cast<int>(i);
    return -1;
}

// The set of seen keys is shared by all callers and kept under the lock, so a key logs its line
// the first time only.
void ReportOnce(const std::string& key, const std::string& line) {
    static std::mutex m;
    static std::set<std::string> seen;
    std::lock_guard<std::mutex> lock(m);
    if (seen.insert(key).second) Log::Line(line);
}

// Order counts as well as content, because the bound parts store slot indices.
bool SameSlots(const MeshRenderer& r, const std::vector<std::string>& names) {
    if (r.materials.size() != names.size()) return false;
    for (size_t i = 0; i < names.size(); ++i)
        if (r.materials[i].name != names[i]) return false;
    return true;
}

// Fills `b` step by step and sets `node` last, so every early return leaves ok() false with the
// reason in `error`.
void Bind(MeshRenderer& r, const Skeleton* skeleton, ModelBinding& b) {
    const std::string nodeName = r.node.empty() ? r.gameObject().name() : r.node;
    std::string err;
    b.model = Models::Load(r.model, &err);
    if (!b.model) {
        b.error = err;
        return;
    }
    const std::string where = r.model + ": node '" + nodeName + "'";
    const ModelNode* node = b.model->find(nodeName);
    if (!node) {
        b.error = where + ": the file has no such node";
        return;
    }
    b.parts.assign(node->parts.size(), {});
    for (size_t i = 0; i < node->parts.size(); ++i) {
        const std::string& mat = node->parts[i].material;
        int slot = FindSlot(r, mat);
        bool accent = false;
        std::string base = mat;
        const std::string suffix = "_accent";
        // The full name was tried first, so a slot really called "hair_accent" wins over this
        // split. Otherwise, with "hair" as slot 2, "hair_accent" becomes {2, true}. A bare
        // "_accent" is too short to split.
        if (slot < 0 && mat.size() > suffix.size() &&
            mat.compare(mat.size() - suffix.size(), suffix.size(), suffix) == 0) {
            base = mat.substr(0, mat.size() - suffix.size());
            slot = FindSlot(r, base);
            accent = true;
            // With no "metal" slot, "metal_accent" is an ordinary fixed material and ends as {-1,
            // false}.
            if (slot < 0 && !IsBodySlotWord(base)) accent = false;
        }
        // Testing `base` rather than `mat` makes "hair_accent" fail too when there is no "hair"
        // slot.
        if (slot < 0 && IsBodySlotWord(base)) {
            b.error = where + ": material '" + mat + "' names a slot the renderer does not have";
            return;
        }
        b.parts[i] = {slot, accent};
    }
    if (node->skinned) {
        if (!skeleton) {
            b.error = where + ": a skinned node needs a SkinnedBody with a skeleton on its object";
            return;
        }
        b.boneOfJoint.assign(node->joints.size(), -1);
        for (size_t j = 0; j < node->joints.size(); ++j) {
            b.boneOfJoint[j] = skeleton->boneIndex(node->joints[j]);
            if (b.boneOfJoint[j] < 0) {
                b.error =
                    where + ": joint '" + node->joints[j] + "' is not a bone of skeleton '" + skeleton->name + "'";
                return;
            }
        }
    }
    b.node = node;
}

}  // namespace

// A failed binding is stored like a good one, so a broken model is not loaded again on each call,
// only when one of the compared inputs changes. The renderer owns the result, and a later rebind
// replaces it.
const ModelBinding* BindModel(MeshRenderer& r, const Skeleton* skeleton) {
    if (r.model.empty()) return nullptr;
    ModelBinding* b = r.modelBinding.get();
    if (!b || b->forModel != r.model || b->forNode != r.node || b->forSkeleton != skeleton ||
        !SameSlots(r, b->forSlots)) {
        auto fresh = std::make_shared<ModelBinding>();
        fresh->forModel = r.model;
        fresh->forNode = r.node;
        fresh->forSkeleton = skeleton;
        for (const Material& m : r.materials) fresh->forSlots.push_back(m.name);
        Bind(r, skeleton, *fresh);
        if (!fresh->ok()) {
            fresh->node = nullptr;
            // The key leaves out the object path, so other objects with the same error stay
            // silent.
            ReportOnce(fresh->error, fresh->error + " (the primitive is drawn instead, first on '" +
                                         ObjectPath(r.gameObject()) + "')");
        }
        r.modelBinding = fresh;
        b = fresh.get();
    }
    return b->ok() ? b : nullptr;
}

void SkinningMatrices(const ModelBinding& b, const std::vector<Matrix4>& boneWorld, std::vector<Matrix4>& out) {
    if (!b.node) return;
    for (size_t j = 0; j < b.boneOfJoint.size(); ++j) {
        // A negative index would turn into a huge unsigned value and fail the range test below.
        const auto bone = static_cast<size_t>(b.boneOfJoint[j]);
        // The inverse bind applies first, taking a vertex into the joint's space, then the bone
        // places it in the world. The identity fallback keeps one matrix per joint, so later
        // joints keep their positions in `out`.
        out.push_back(bone < boneWorld.size() ? boneWorld[bone] * b.node->inverseBind[j] : Matrix4(1));
    }
}

}  // namespace vex

// A MeshRenderer bound to the model it names: the file and node, each part's
// material slot, and for a skinned node each joint's bone in the character's
// skeleton (by name). Made on first use and again when the renderer's model,
// node, skeleton or slot names change.
//
// Material names (docs/art.md): a part whose material is a slot's name (or the
// texture the slot shows) takes that slot's colour and pattern, and
// "<slot>_accent" the slot's second colour; any other name is a fixed material
// with the file's own colour, except the body slot words ("outfit", "uniform",
// "underwear", "hair", "eyes", "fur", "scalp", "face"), which must be slots.
//
// What cannot be drawn - a file that is missing or broken, a node it lacks, a
// joint the skeleton lacks, a skinned node without a SkinnedBody, a body slot
// the renderer lacks - is reported once (file, node, what) and the renderer
// draws its primitive instead.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/model/Model.h"

namespace vex {

class MeshRenderer;
struct Skeleton;

struct ModelBinding {
    std::shared_ptr<const Model> model;
    const ModelNode* node = nullptr;
    struct Part {
        int slot = -1;  // the renderer's material slot, -1: the part's own colour
        bool accent = false;
    };
    std::vector<Part> parts;       // per node part
    std::vector<int> boneOfJoint;  // skeleton bone per skin joint
    std::string error;             // why nothing is bound (empty when bound)
    bool ok() const { return node != nullptr; }

    // What it was made for.
    std::string forModel, forNode;
    const Skeleton* forSkeleton = nullptr;
    std::vector<std::string> forSlots;
};

// The binding of `r` to the model it names, or nullptr when it names none or the
// model cannot be drawn there (then reported once). `skeleton`: the character's
// skeleton when the object carries a bound SkinnedBody, else nullptr.
const ModelBinding* BindModel(MeshRenderer& r, const Skeleton* skeleton);

// The joints' skinning matrices (bone world x inverse bind) of a bound skinned
// node from the skeleton's bone world matrices, appended to `out`.
void SkinningMatrices(const ModelBinding& b, const std::vector<Matrix4>& boneWorld, std::vector<Matrix4>& out);

}  // namespace vex

// Models read from glTF binary files (assets/models/*.glb, contract in
// docs/art.md): each named mesh node becomes a list of parts, one per
// material, each at four levels of detail (the file's own "<node>_LOD1",
// "<node>_LOD2" when it has them, else simplified here). Everything is turned
// into the game's space on load: glTF (x, y, z) is game (-x, y, z), windings
// are swapped so front faces stay front, and skins keep their joints' names
// and inverse bind matrices for binding to the game's skeletons by bone name.
//
// Files are read once and shared. A missing, truncated or malformed file is
// refused whole with the file and what is wrong; the caller falls back to its
// primitive shape.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Math.h"

namespace vex {

// Levels of detail of a model part, the renderer's mesh detail levels:
// 0 for what is large on screen up to kModelLevels - 1 for a few pixels.
constexpr int kModelLevels = 4;

// Vertex layout of a model part's geometry, floats per vertex.
//   static: x y z  nx ny nz  u v  ao                      (9)
//   skinned: the same, then joint0..3 (as floats) weight0..3 (17)
constexpr int kModelStaticFloats = 9;
constexpr int kModelSkinnedFloats = 17;

struct ModelGeometry {
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    size_t triangles() const { return indices.size() / 3; }
};

// The triangles of one node with one material.
struct ModelPart {
    std::string material;  // the material's name: a slot name, "<slot>_accent" or a fixed material
    Color baseColor{1, 1, 1, 1};
    bool face = false;  // skinned to the head bone: skin and eyes that go with a cut-off head
    ModelGeometry levels[kModelLevels];
    int id = 0;  // unique in the process (the renderer keys its buffers by it)
};

struct ModelNode {
    std::string name;
    bool skinned = false;
    std::vector<std::string> joints;   // skin joints by name (the game's bone names)
    std::vector<Matrix4> inverseBind;  // per joint, in game space
    std::vector<ModelPart> parts;
    Vector3 centre{0};  // bounding sphere of the vertices (bind pose for skins)
    float radius = 0;
    Vector3 size{0};  // the vertices' box, centred on `centre`
    size_t triangles(int level) const;
};

struct Model {
    std::string file;  // as named by the content ("models/Kirel.glb")
    std::vector<ModelNode> nodes;
    const ModelNode* find(const std::string& node) const;
};

class Models {
public:
    // Reads a model from glTF binary bytes; false with `error` ("<file>: ...").
    static bool FromGlb(const std::string& bytes, const std::string& file, Model& out, std::string& error);
    // Cached by file (a path under the assets folder); nullptr with `error` when it cannot be read.
    static std::shared_ptr<const Model> Load(const std::string& file, std::string* error = nullptr);
    static void ReleaseCache();
};

}  // namespace vex

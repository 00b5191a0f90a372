// Triangle meshes of the primitive shapes, in the object's local space with
// the usual unit sizes: box 1 x 1 x 1, sphere diameter 1, capsule and
// cylinder 2 high and 1 across, plane 10 x 10 facing +Y, cone from its tip at
// the origin 1 along +Z to a base 1 across (vision cones point forward).
// Characters are assembled from these (CharacterParts).
#pragma once

#include <cstdint>
#include <vector>

#include "app/desktop/TextureColors.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Math.h"

namespace vex {

struct MeshData {
    std::vector<float> vertices;  // x y z nx ny nz per vertex
    std::vector<uint32_t> indices;
    size_t vertexCount() const { return vertices.size() / 6; }
};

// Levels of mesh detail: 0 for what is large on screen, up to
// kDetailLevels - 1 for what covers a few pixels (fewer triangles, same shape).
constexpr int kDetailLevels = 4;

// The mesh of a primitive shape at a detail level; Character gives its body capsule.
MeshData BuildPrimitive(MeshShape shape, int detail = 0);
// Its triangle count (worked out once).
size_t PrimitiveTriangles(MeshShape shape, int detail);

// A sphere around every vertex of a shape's mesh, in its own space (for culling).
struct PrimitiveBounds {
    Vector3 centre;
    float radius;
};
PrimitiveBounds BoundsOf(MeshShape shape);

// One piece of a character: a primitive placed in the character's space
// (feet at the origin, facing +Z, about 1.7 high) and coloured by a role.
struct CharacterPart {
    MeshShape shape;
    Matrix4 local;
    TextureRole role;  // which material colour it takes
    bool accent = false;
};

// The pieces of a girl (skin, outfit, hair, eyes) or, for a furred mesh, a cat.
const std::vector<CharacterPart>& CharacterParts(bool cat);

}  // namespace vex

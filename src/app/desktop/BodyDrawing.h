// The pieces a character mesh is drawn as: posed on its skeleton's bones when
// the mesh object carries a SkinnedBody, else the fixed figure of primitives.
#pragma once

#include <vector>

#include "app/desktop/TextureColors.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Math.h"

namespace vex {

struct CharacterPiece {
    MeshShape shape;
    Matrix4 world;
    TextureRole role;
    bool accent;
    bool face = false;  // the skin and eyes of the "Head" bone (gone once the head is cut off)
};

// Fills `out` with the pieces of `r` (a Character mesh) whose object sits at `model`.
void CollectCharacterPieces(const MeshRenderer& r, const Matrix4& model, bool cat, std::vector<CharacterPiece>& out);

// Whether the body at `model` is within `distance` of the main camera (true without a camera).
bool NearViewer(const MeshRenderer& r, const Matrix4& model, float distance);

}  // namespace vex

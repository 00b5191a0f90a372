// Character pieces on bones or as the fixed figure; see BodyDrawing.h.
#include "app/desktop/BodyDrawing.h"

#include "app/desktop/Primitives.h"
#include "platform/animation/SkinnedBody.h"
#include "platform/scene/GameObject.h"

namespace vex {

namespace {
TextureRole RoleOf(BodyRole r) {
    switch (r) {
        case BodyRole::Outfit:
            return TextureRole::Outfit;
        case BodyRole::Hair:
            return TextureRole::Hair;
        case BodyRole::Eyes:
            return TextureRole::Eyes;
        case BodyRole::Underwear:
            return TextureRole::Underwear;
        case BodyRole::Fur:
            return TextureRole::Fur;
        case BodyRole::Skin:
            return TextureRole::Skin;
        default:
            return TextureRole::Other;
    }
}
}  // namespace

void CollectCharacterPieces(const MeshRenderer& r, const Matrix4& model, bool cat, std::vector<CharacterPiece>& out) {
    out.clear();
    if (auto* body = r.gameObject().GetComponent<SkinnedBody>(); body && body->enabled() && body->bind()) {
        for (const PosedPart& p : body->Evaluate()) out.push_back({p.shape, p.world, RoleOf(p.role), p.accent});
        return;
    }
    for (const CharacterPart& p : CharacterParts(cat)) out.push_back({p.shape, model * p.local, p.role, p.accent});
}

}  // namespace vex

// Character pieces on bones or as the fixed figure; see BodyDrawing.h.
#include "app/desktop/BodyDrawing.h"

#include "app/desktop/Primitives.h"
#include "platform/animation/SkinnedBody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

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

// Beyond this distance from the camera a body leaves out its detail parts
// (eyes, ribbon, underwear): a few pixels each at 720 lines, and a draw each.
constexpr float kDetailDistance = 10.0f;

// The main camera's position, looked up once per frame; false without a camera.
bool ViewerPosition(Engine& engine, Vector3& out) {
    static const Engine* seenEngine = nullptr;
    static long seenFrame = -1;
    static bool has = false;
    static Vector3 position(0.0f);
    if (seenEngine != &engine || seenFrame != engine.time().frameCount) {
        seenEngine = &engine;
        seenFrame = engine.time().frameCount;
        const Camera* cam = Camera::Main(engine);
        has = cam != nullptr;
        if (cam) position = cam->transform().position();
    }
    out = position;
    return has;
}
}  // namespace

bool NearViewer(const MeshRenderer& r, const Matrix4& model, float distance) {
    Vector3 eye;
    return !ViewerPosition(r.gameObject().engine(), eye) || glm::distance(eye, Vector3(model[3])) <= distance;
}

void CollectCharacterPieces(const MeshRenderer& r, const Matrix4& model, bool cat, std::vector<CharacterPiece>& out) {
    out.clear();
    if (auto* body = r.gameObject().GetComponent<SkinnedBody>(); body && body->enabled() && body->bind()) {
        Vector3 eye;
        const bool far =
            ViewerPosition(r.gameObject().engine(), eye) && glm::distance(eye, Vector3(model[3])) > kDetailDistance;
        const Skeleton* sk = body->skeletonAsset();
        const int head = sk ? sk->boneIndex("Head") : -1;
        for (const PosedPart& p : body->Evaluate()) {
            if (far && p.detail) continue;
            const bool face = p.bone == head && !p.hair && (p.role == BodyRole::Skin || p.role == BodyRole::Eyes);
            out.push_back({p.shape, p.world, RoleOf(p.role), p.accent, face});
        }
        return;
    }
    for (const CharacterPart& p : CharacterParts(cat)) out.push_back({p.shape, model * p.local, p.role, p.accent});
}

}  // namespace vex

// Body parts placed on the bones; see SkinnedBody.h.
#include "platform/animation/SkinnedBody.h"

#include <glm/gtc/matrix_transform.hpp>
#include <mutex>
#include <set>

#include "platform/animation/Animator.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/LogOnce.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace vex {

// Places a skeleton's body parts in the world by following scene transforms whose names match its
// bones. Binding finds those transforms and is redone only when the skeleton name or the explicit
// root changes. Each request for bone matrices or posed parts first recomputes the bones' world
// poses, as positions and rotations when nothing is scaled and as full matrices otherwise. One
// flag records which of the two sets is current, and both outputs read it.
VEX_COMPONENT(SkinnedBody, Component) {
    t.field("skeleton", &SkinnedBody::skeleton);
    t.field("rootBone", &SkinnedBody::rootBone);
}

namespace {

// Searches depth first and keeps the first object found for each bone name; later namesakes are
// ignored. It descends through objects that are not bones too, so helpers between bones do not
// hide what is below. `t` itself is not tested.
void Collect(Transform& t, const Skeleton& sk, std::vector<Transform*>& out) {
    for (Transform* c : t.children()) {
        const int i = sk.boneIndex(c->gameObject().name());
        if (i >= 0 && !out[static_cast<size_t>(i)]) out[static_cast<size_t>(i)] = c;
        Collect(*c, sk, out);
    }
}

// Builds translation * rotation * scale. Scaling the three columns equals multiplying by a scale
// matrix on the right, without the full product.
inline Matrix4 LocalMatrix(const Transform& t) {
    Matrix4 m = glm::mat4_cast(t.localRotation());
    const Vector3& s = t.localScale();
    if (s.x != 1.0f || s.y != 1.0f || s.z != 1.0f) {
        m[0] *= s.x;
        m[1] *= s.y;
        m[2] *= s.z;
    }
    m[3] = glm::vec4(t.localPosition(), 1.0f);
    return m;
}

}  // namespace

bool SkinnedBody::bind() {
    GameObject* root = rootBone.get();
    // A failed bind is remembered too, so a broken skeleton file is not read again on each call.
    // Bones added or renamed later are not noticed while both inputs stay the same.
    if (tried_ && skeleton == boundName_ && root == explicitRoot_) return skel_ != nullptr;
    explicitRoot_ = root;
    if (!root) {
        // The character: the nearest ancestor with an animator, else the top of the tree.
        Transform* t = transform().parent();
        // `t` trails the loop, so without an animator it ends on the topmost ancestor. An object
        // without a parent becomes its own root.
        for (Transform* p = t; p; p = p->parent()) {
            t = p;
            if (p->gameObject().GetComponent<Animator>()) break;
        }
        root = t ? &t->gameObject() : &gameObject();
    }
    tried_ = true;
    boundName_ = skeleton;
    boundRoot_ = root;
    // The old binding is cleared before loading, so a failure cannot leave transforms from the
    // previous skeleton behind.
    bones_.clear();
    out_.clear();
    hair_ = nullptr;
    hairAlive_.reset();
    std::string err;
    skel_ = skeleton.empty() ? nullptr : BodyAssets::LoadSkeleton(skeleton, &err);
    if (!skel_) {
        if (!skeleton.empty()) LogOnce(err, err + " (no body is drawn on '" + ObjectPath(gameObject()) + "')");
        return false;
    }
    const size_t n = skel_->bones.size();
    bones_.assign(n, nullptr);
    // Collect only looks below the root, so a root that is itself the first bone is bound here.
    // Doing it first also stops a descendant of the same name from taking the slot.
    if (root->transform().gameObject().name() == skel_->bones[0].name) bones_[0] = &root->transform();
    Collect(root->transform(), *skel_, bones_);
    alive_.resize(n);
    world_.assign(n, Matrix4(1.0f));
    worldPos_.assign(n, Vector3(0.0f));
    worldRot_.assign(n, math::Identity());
    present_.assign(n, false);
    // Bones the character lacks get a token that is false from the start, so later code can read
    // *alive_[i] for each index without a null check.
    for (size_t i = 0; i < n; ++i)
        alive_[i] = bones_[i] ? bones_[i]->gameObject().lifeToken() : std::make_shared<bool>(false);
    out_.reserve(skel_->parts.size());
    return true;
}

// Loops over bones_, not alive_: a failed bind empties the first but leaves the second at its old
// size.
int SkinnedBody::boundBones() const {
    int n = 0;
    for (size_t i = 0; i < bones_.size(); ++i) n += bones_[i] && *alive_[i] ? 1 : 0;
    return n;
}

namespace {
// The comparison is exact, so a scale of 1.0001 already selects the matrix path.
bool Unscaled(const Transform& t) {
    const Vector3& s = t.localScale();
    return s.x == 1.0f && s.y == 1.0f && s.z == 1.0f;
}
// A part's world matrix from its anchor's unscaled world pose.
inline Matrix4 PartMatrix(const Vector3& p, const Quaternion& q, const BodyPartDef& part) {
    Matrix4 m = glm::mat4_cast(q * part.rotation);
    m[0] *= part.scale.x;
    m[1] *= part.scale.y;
    m[2] *= part.scale.z;
    m[3] = glm::vec4(p + q * part.position, 1.0f);
    return m;
}
}  // namespace

bool SkinnedBody::poseBones() {
    if (!bind()) return false;
    const Skeleton& sk = *skel_;
    // World poses top-down: while the tree is the skeleton's, each bone composes
    // its parent's pose with its own local pose once. Unscaled bodies (the usual
    // case) compose positions and rotations, scaled ones full matrices.
    bool unscaled = true;
    // One scaled bone is enough to choose the matrix path for the whole body.
    for (size_t i = 0; i < sk.bones.size() && unscaled; ++i)
        if (Transform* t = *alive_[i] ? bones_[i] : nullptr) unscaled = Unscaled(*t);
    for (size_t i = 0; i < sk.bones.size(); ++i) {
        Transform* t = *alive_[i] ? bones_[i] : nullptr;
        present_[i] = t != nullptr;
        if (!t) continue;
        const int p = sk.bones[i].parent;
        // The parent's pose can be reused only if the scene parent really is the bound parent
        // bone. With another object in between, or a missing parent bone, the transform's own
        // world pose is used instead. Parents come first in the skeleton, so a reused pose is from
        // this pass.
        const bool chained =
            p >= 0 && present_[static_cast<size_t>(p)] && t->parent() == bones_[static_cast<size_t>(p)];
        if (unscaled) {
            if (chained) {
                const auto pi = static_cast<size_t>(p);
                worldPos_[i] = worldPos_[pi] + worldRot_[pi] * t->localPosition();
                worldRot_[i] = worldRot_[pi] * t->localRotation();
            } else {
                worldPos_[i] = t->position();
                worldRot_[i] = t->rotation();
                // A scaled ancestor (or a scaled root) needs the matrices after all.
                if (glm::length(t->lossyScale() - Vector3(1.0f)) > 1e-4f) {
                    unscaled = false;
                    // The loop's ++i wraps this value round to 0. The restart happens at most
                    // once, because `unscaled` is now false and this branch is not reached again.
                    i = static_cast<size_t>(-1);  // start over on the matrix path
                    continue;
                }
            }
        } else {
            world_[i] = chained ? world_[static_cast<size_t>(p)] * LocalMatrix(*t) : t->localToWorldMatrix();
        }
    }
    // Tells the callers which arrays this pass filled: worldPos_ and worldRot_ when true, world_
    // when false. The others may hold old values.
    unscaled_ = unscaled;
    return true;
}

// Returns a member that the next call overwrites, with one matrix per skeleton bone, or an empty
// list if binding failed.
const std::vector<Matrix4>& SkinnedBody::BoneMatrices() {
    matrices_.clear();
    if (!poseBones()) return matrices_;
    const size_t n = skel_->bones.size();
    matrices_.resize(n);
    const Matrix4 fallback = transform().localToWorldMatrix();
    for (size_t i = 0; i < n; ++i) {
        // A missing bone gets the body's own matrix, so that positions in the list still match
        // bone indices.
        if (!present_[i]) {
            matrices_[i] = fallback;
        } else if (unscaled_) {
            Matrix4 m = glm::mat4_cast(worldRot_[i]);
            m[3] = glm::vec4(worldPos_[i], 1.0f);
            matrices_[i] = m;
        } else {
            matrices_[i] = world_[i];
        }
    }
    return matrices_;
}

// The list belongs to the component and is rebuilt on each call. Parts on missing bones are left
// out, so its positions need not match the skeleton's part list.
const std::vector<PosedPart>& SkinnedBody::Evaluate() {
    out_.clear();
    if (!poseBones()) return out_;
    const Skeleton& sk = *skel_;
    const bool unscaled = unscaled_;
    for (const BodyPartDef& part : sk.parts) {
        const auto b = static_cast<size_t>(part.bone);
        if (!present_[b]) continue;
        if (part.hair) {
            // The head's hair root, found once and followed wherever it goes.
            if (hair_ && !*hairAlive_) hair_ = nullptr;
            if (!hair_)
                if (Transform* h = bones_[b]->FindChild("SuperParent")) {
                    hair_ = h;
                    hairAlive_ = h->gameObject().lifeToken();
                }
            if (hair_) {
                // An inactive hair root hides the part; it does not fall back to the bone.
                if (!hair_->gameObject().activeInHierarchy()) continue;
                Matrix4 world;
                // The short form holds only while the hair root is unscaled and still directly
                // under this bone. Otherwise world_[b] is used if this pass filled it and the hair
                // root hangs on the bone, and the transform's own matrix in the remaining cases.
                if (unscaled && Unscaled(*hair_) && hair_->parent() == bones_[b])
                    world = PartMatrix(worldPos_[b] + worldRot_[b] * hair_->localPosition(),
                                       worldRot_[b] * hair_->localRotation(), part);
                else
                    world = (hair_->parent() == bones_[b] && !unscaled ? world_[b] * LocalMatrix(*hair_)
                                                                       : hair_->localToWorldMatrix()) *
                            part.local;
                out_.push_back(PosedPart{part.shape, part.role, part.accent, world, part.bone, true, part.detail});
                continue;
            }
        }
        // Also reached by hair parts when no hair root exists; they then sit on their bone like
        // any other part.
        const Matrix4 world = unscaled ? PartMatrix(worldPos_[b], worldRot_[b], part) : world_[b] * part.local;
        out_.push_back(PosedPart{part.shape, part.role, part.accent, world, part.bone, part.hair, part.detail});
    }
    return out_;
}

}  // namespace vex

// The body drawn on a skeleton: sits on a character's mesh object next to its
// MeshRenderer and places the skeleton description's body parts on the bone
// transforms, so moving a bone moves the limb. The renderer colours each part
// from the mesh renderer's material slots by role (outfit, underwear, hair,
// eyes, skin, fur); hair parts hang on the head's hair root "SuperParent"
// when there is one, wherever that root has gone (a removed head keeps it).
//
// Scene data: {"type": "SkinnedBody", "fields": {"skeleton": "Humanoid"}}; the
// bones are found by name under `rootBone`, or else under the nearest
// ancestor that carries an Animator (the character).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/Skeleton.h"
#include "platform/scene/Component.h"

namespace vex {

class Transform;

struct PosedPart {
    MeshShape shape;
    BodyRole role;
    bool accent;
    Matrix4 world;
    int bone;     // the skeleton bone it belongs to
    bool hair;    // placed on the hair root
    bool detail;  // may be left out far from the camera
};

class SkinnedBody : public Component {
public:
    std::string skeleton;
    Ref<GameObject> rootBone;

    // Binds on first use (and again after `skeleton` or `rootBone` changed);
    // false (reported once) when the skeleton cannot be loaded.
    bool bind();
    // The parts at the bones' current world poses; empty when unbound.
    const std::vector<PosedPart>& Evaluate();
    // Every skeleton bone's world matrix now (a bone the character lacks takes
    // this object's); empty when unbound. What a skinned model is posed by.
    const std::vector<Matrix4>& BoneMatrices();

    int boundBones() const;  // bones found under the character
    const Skeleton* skeletonAsset() const { return skel_.get(); }

private:
    bool poseBones();  // fills the world poses below; false when unbound

    std::shared_ptr<const Skeleton> skel_;
    std::string boundName_;
    GameObject* boundRoot_ = nullptr;
    GameObject* explicitRoot_ = nullptr;
    bool tried_ = false;
    std::vector<Transform*> bones_;
    std::vector<std::shared_ptr<bool>> alive_;
    std::vector<Matrix4> world_;     // bone world matrices (when a bone or the root is scaled)
    std::vector<Vector3> worldPos_;  // bone world poses (unscaled bodies: the usual case)
    std::vector<Quaternion> worldRot_;
    std::vector<bool> present_;
    bool unscaled_ = true;           // the last pose took the position/rotation path
    std::vector<Matrix4> matrices_;  // BoneMatrices()
    Transform* hair_ = nullptr;      // the hair root once found
    std::shared_ptr<bool> hairAlive_;
    std::vector<PosedPart> out_;
};

}  // namespace vex

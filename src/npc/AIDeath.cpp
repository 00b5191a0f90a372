// The NPC's death: counted off, turned into a ragdoll of the skeleton's bones,
// a death cry, removal after 25 s, and the head removal for the katana
// stealth kill, the guillotine and (by chance) ranged kills.
#include <array>
#include <vector>

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "npc/AI.h"
#include "npc/AICharacterControl.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/LogOnce.h"
#include "platform/core/Random.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "player/DragHandle.h"
#include "player/ThirdPersonCharacter.h"
#include "player/ThirdPersonUserControl.h"
#include "state/SaveGame.h"

namespace vex {

namespace {
using S = AllStaticMemberVariable;

// Must outlast the waits started by the death (0.1 s or 0.25 s for the head, 1 s for the burst
// sound), because those coroutines run on this component and use its object afterwards.
constexpr float kRemoveAfterSeconds = 25.0f;
constexpr int kExpPerSoldier = 15;
constexpr float kLimbDrag = 0.3f;
constexpr float kLimbAngularDrag = 2.0f;

// One limb of the ragdoll: its collider and the part its joint hangs on.
struct Limb {
    const char* bone;
    // Chooses the collider makeThisRigid adds: true reads center and size, false reads center,
    // radius, height and axis. The fields of the other shape are left at zero in the table.
    bool box;
    Vector3 center;
    float radius;  // capsules
    float height;  // capsules
    Vector3 size;  // boxes
    int axis;      // capsules: 0 = X (arms), 1 = Y (legs)
    // Has to name a part that owns a Rigidbody, so either another row or "Spine1", whose body is
    // built separately. Otherwise the limb gets no joint.
    const char* connectedTo;
};

// The joints form a tree rooted at Spine1, for example RightHand to RightArmRoll to RightArm to
// Spine1. Row order is free, since joints are made in a second pass. Offsets are local to the
// bone: RightArm, centred at x = 0.1 with height 0.25, spans x from -0.025 to 0.225. Keep the 12
// equal to the number of rows, as a shorter list would leave entries with a null bone name that
// makeThisRigid then compares against.
const std::array<Limb, 12> kLimbs{{
    {"RightArm", false, {0.1f, 0, 0}, 0.05f, 0.25f, {}, 0, "Spine1"},
    {"LeftArm", false, {-0.1f, 0, 0}, 0.05f, 0.25f, {}, 0, "Spine1"},
    {"LeftArmRoll", false, {-0.2f, 0, 0.03f}, 0.05f, 0.2f, {}, 0, "LeftArm"},
    {"RightArmRoll", false, {0.2f, 0, 0.03f}, 0.05f, 0.2f, {}, 0, "RightArm"},
    {"LeftHand", false, {-0.07f, 0, 0.03f}, 0.04f, 0.15f, {}, 0, "LeftArm"},
    {"RightHand", false, {0.07f, 0, 0.03f}, 0.04f, 0.15f, {}, 0, "RightArmRoll"},
    {"RightUpLeg", false, {0, -0.2f, 0}, 0.05f, 0.4f, {}, 1, "Spine1"},
    {"LeftUpLeg", false, {0, -0.2f, 0}, 0.05f, 0.4f, {}, 1, "Spine1"},
    {"RightLeg", false, {0, -0.25f, 0}, 0.05f, 0.5f, {}, 1, "RightUpLeg"},
    {"LeftLeg", false, {0, -0.25f, 0}, 0.05f, 0.5f, {}, 1, "LeftUpLeg"},
    {"Head", true, {0, 0.09f, 0}, 0, 0, {0.2f, 0.2f, 0.2f}, 0, "Spine1"},
    {"Hips", true, {0, 0.1f, 0}, 0, 0, {0.2f, 0.1f, 0.2f}, 0, "Spine1"},
}};

// The parts the activation and the quiet ragdoll walk over.
bool IsRagdollPart(const std::string& n) {
    // The same 16 names makeThisRigid accepts: the 12 limbs, Spine1, both forearms and
    // CubeArrestTrigger. A bone added to kLimbs has to be added here too, or its collider is
    // switched off there and not switched on again by activateRigidBody.
    static const char* const parts[] = {"Hips",         "Spine1",    "Head",         "RightUpLeg",
                                        "RightLeg",     "LeftUpLeg", "LeftLeg",      "LeftArm",
                                        "LeftArmRoll",  "LeftHand",  "LeftForeArm",  "RightArm",
                                        "RightArmRoll", "RightHand", "RightForeArm", "CubeArrestTrigger"};
    for (const char* p : parts)
        if (n == p) return true;
    return false;
}

// Looked up afresh on each call; null when there is no "Player" object or it has no capsule, which
// IgnorePlayer takes as nothing to do.
CapsuleCollider* PlayerCapsule(Engine& engine) {
    GameObject* player = engine.Find("Player");
    return player ? player->GetComponent<CapsuleCollider>() : nullptr;
}

// Lets the player walk through the part instead of being blocked by the body or kicking it about.
// Covers one box and one capsule per part, whichever are present.
void IgnorePlayer(GameObject& part, CapsuleCollider* playerCapsule) {
    if (!playerCapsule) return;
    if (auto* box = part.GetComponent<BoxCollider>()) Physics::IgnoreCollision(*box, *playerCapsule);
    if (auto* capsule = part.GetComponent<CapsuleCollider>()) Physics::IgnoreCollision(*capsule, *playerCapsule);
}

template <class T>
void RemoveFrom(Engine& engine, GameObject& o) {
    if (T* c = o.GetComponent<T>()) engine.Destroy(c);
}
}  // namespace

/* DEATH */

void AI::makeThisDie() {
    // A body dies once: a second kill (a bolt into a ragdoll) counts nothing and builds nothing.
    if (iAmKnockedOut) return;
    // Counted down before the save object is told, so that its update sees the new number.
    S::getRemainingNumberOfNPCs -= 1;
    if (auto* save = FindComponent<SaveGame>(engine(), "SaveGame")) save->updateRemainingAndTreasureChestNumberOfNPCS();
    // Every soldier killed in a Mercenaries map is worth experience, so the skill tree can be used.
    if (InMercenariesMap())
        if (auto* save = FindComponent<SaveGame>(engine(), "SaveGame")) save->giveExpToKirel(kExpPerSoldier);
    // Removal is only scheduled here; the object stays usable for the rest of this method and for
    // the coroutines it starts.
    engine().Destroy(&gameObject(), kRemoveAfterSeconds);

    // Builds the bodies and joints but normally leaves the colliders off; activateRigidBody below
    // switches them on, so the two calls must stay in this order.
    makeThisRigid();
    iAmKnockedOut = true;

    // makeThisRigid has already handed the driver, capsule and root body to Destroy. The null
    // checks cover those that are gone by now, and any still attached are stopped at once.
    if (auto* driver = GetComponent<AICharacterControl>()) driver->setEnabled(false);
    if (auto* capsule = GetComponent<CapsuleCollider>()) capsule->setEnabled(false);
    if (auto* body = GetComponent<Rigidbody>()) {
        body->setVelocity(Vector3(0.0f));
        body->setAngularVelocity(Vector3(0.0f));
    }

    // The bars are children of this cube, so they disappear with it.
    if (GameObject* cube = transform().GetChild(1) ? &transform().GetChild(1)->gameObject() : nullptr)
        cube->SetActive(false);
    gameObject().ForEachDescendant([](GameObject& part) {
        if (part.name() == "PrefabKatana") part.SetActive(false);
        if (part.name() == "MyPrefabColliderDrag(Clone)" || part.name() == "DragColliderCube")
            if (auto* box = part.GetComponent<BoxCollider>()) box->setEnabled(true);
    });

    doAhSound();
    activateRigidBody();

    gameObject().ForEachDescendant([](GameObject& part) {
        if (auto* mesh = part.GetComponent<MeshRenderer>()) mesh->updateWhenOffscreen = true;
    });
    iAmKnockedOut = true;

    // At home the head stays on, whatever the weapon, and the dismembering flags are left
    // untouched.
    if (LoadingScene::LoadingSceneName == S::SCENE_NAME_KIRELSHOME) return;
    // The katana needs its own flag as well as the weapon, while the guillotine flag is enough
    // alone. doBeheadingGuillotine is deliberately still set after this branch: instantiateHead
    // reads it a quarter of a second later to place the head, then clears it.
    if ((S::boolKirelHasKatanaEquipped && S::diDismembering) || S::doBeheadingGuillotine) {
        S::diDismembering = false;
        StartCoroutine(headRemovalAfter(0.25f, false));
    } else if (S::boolKirelHasCrossbowEquipped || S::boolKirelHasRifleEquipped) {
        S::diDismembering = false;
        if (RangedKillTakesHead(Clock::Millisecond())) StartCoroutine(headRemovalAfter(0.1f, true));
    }
}

bool AI::RangedKillTakesHead(int millisecond) {
    // The result depends on the argument alone, so a given millisecond gives the same answer each
    // time. Range excludes its upper end: draws run from 0 to 24, and 6 to 24 take the head.
    Random::InitState(millisecond);
    return Random::Range(0, 25) >= 6;  // 19 chances in 25
}

Routine AI::headRemovalAfter(float wait, bool push) {
    co_await WaitSeconds(wait);
    dismemberHead(push);
}

/* RAGDOLL */

void AI::makeThisRigid() {
    GameObject& root = gameObject();
    RemoveFrom<AICharacterControl>(engine(), root);
    RemoveFrom<ThirdPersonUserControl>(engine(), root);
    RemoveFrom<NavMeshAgent>(engine(), root);
    RemoveFrom<ThirdPersonCharacter>(engine(), root);
    RemoveFrom<Rigidbody>(engine(), root);
    RemoveFrom<CapsuleCollider>(engine(), root);
    // An animator left in place would go on posing the bones that the physics bodies are meant to
    // move.
    RemoveFrom<Animator>(engine(), root);
    m_Animator = nullptr;

    Transform* spine = transform().Find("Spine1");
    // Spine1 carries the whole joint tree, so without it no limb is built. The components above
    // are gone by then, and makeThisDie carries on with its remaining steps.
    if (!spine) return missing("Spine1", "ragdoll");
    spine1 = &spine->gameObject();
    auto* spineBox = spine->gameObject().AddComponent<BoxCollider>();
    spineBox->center = Vector3(0.0f, 0.15f, 0.0f);
    spineBox->size = Vector3(0.2f, 0.2f, 0.15f);
    // The trunk gets a body but no joint of its own; the limbs hang on it directly or through one
    // another.
    auto* trunk = spine->gameObject().AddComponent<Rigidbody>();
    trunk->drag = kLimbDrag;
    trunk->angularDrag = kLimbAngularDrag;

    // Bodies and colliders first, so every joint finds the body it hangs on.
    std::vector<std::pair<GameObject*, const Limb*>> built;
    root.ForEachDescendant([&](GameObject& part) {
        for (const Limb& limb : kLimbs) {
            // A bone that already has a Rigidbody keeps it as it is and is not entered in the
            // built list, so it gets no new joint either.
            if (part.name() != limb.bone || part.GetComponent<Rigidbody>()) continue;
            if (limb.box) {
                auto* box = part.AddComponent<BoxCollider>();
                box->center = limb.center;
                box->size = limb.size;
            } else {
                auto* capsule = part.AddComponent<CapsuleCollider>();
                capsule->center = limb.center;
                capsule->radius = limb.radius;
                capsule->height = limb.height;
                capsule->direction = limb.axis;
            }
            auto* body = part.AddComponent<Rigidbody>();
            if (part.name() == "RightHand") body->mass = 1.0f;
            // Some damping, so the limbs settle on the floor instead of trembling there.
            body->drag = kLimbDrag;
            body->angularDrag = kLimbAngularDrag;
            built.emplace_back(&part, &limb);
        }
    });
    for (auto& [part, limb] : built) {
        Transform* to = transform().Find(limb->connectedTo);
        Rigidbody* anchor = to ? to->gameObject().GetComponent<Rigidbody>() : nullptr;
        // A limb without an anchor is logged and skipped; the other joints are still made.
        if (!anchor) {
            missing(limb->connectedTo, "ragdoll joint of " + std::string(limb->bone));
            continue;
        }
        auto* joint = part->AddComponent<CharacterJoint>();
        joint->enablePreprocessing = false;
        joint->connectedBody = anchor;
        // The joints were added after the bodies; re-register so they join the world now.
        joint->setEnabled(false);
        joint->setEnabled(true);
    }

    CapsuleCollider* playerCapsule = PlayerCapsule(engine());
    // This one character keeps her colliders on from here, so the ignored pairs set below stay in
    // force. For others the colliders go off until activateRigidBody.
    const bool keepColliders = root.name() == "SchoolGirl000_DeadSchoolGirl";
    root.ForEachDescendant([&](GameObject& part) {
        const std::string& n = part.name();
        bool listed = n == "Spine1" || n == "LeftForeArm" || n == "RightForeArm" || n == "CubeArrestTrigger";
        for (const Limb& limb : kLimbs) listed = listed || n == limb.bone;
        if (!listed || &part == &root) return;
        IgnorePlayer(part, playerCapsule);
        if (keepColliders) return;
        if (auto* body = part.GetComponent<Rigidbody>()) body->isKinematic = false;
        if (auto* box = part.GetComponent<BoxCollider>()) box->setEnabled(false);
        if (auto* capsule = part.GetComponent<CapsuleCollider>()) capsule->setEnabled(false);
    });
}

// Second half of the ragdoll, run after makeThisRigid: it frees the bodies, starts them from rest
// and switches the colliders on. Capsules come on for each listed part, boxes just for Head and
// Spine1, so the Hips box stays off.
void AI::activateRigidBody() {
    // Switching a collider off forgets its ignored pairs, so the parts ignore the player again here.
    CapsuleCollider* playerCapsule = PlayerCapsule(engine());
    gameObject().ForEachDescendant([&](GameObject& part) {
        if (&part == &gameObject()) return;
        if (part.name() == "CubeArrestTriggerNeeded") {
            if (auto* box = part.GetComponent<BoxCollider>()) box->setEnabled(false);
            if (auto* capsule = part.GetComponent<CapsuleCollider>()) capsule->setEnabled(false);
            return;
        }
        if (!IsRagdollPart(part.name())) return;
        if (auto* body = part.GetComponent<Rigidbody>()) {
            body->isKinematic = false;
            body->setVelocity(Vector3(0.0f));
            body->setAngularVelocity(Vector3(0.0f));
            if (auto* joint = part.GetComponent<CharacterJoint>()) joint->swingLimitSpring = SoftJointLimitSpring{};
        }
        // The head's box, and the chest's so the trunk lies on the floor rather than hanging on its limbs.
        if (part.name() == "Head" || part.name() == "Spine1")
            if (auto* box = part.GetComponent<BoxCollider>()) box->setEnabled(true);
        if (auto* capsule = part.GetComponent<CapsuleCollider>()) capsule->setEnabled(true);
        IgnorePlayer(part, playerCapsule);
    });
}

// Halts the linear motion of the ragdoll parts and renews their ignoring of the player. Spin and
// the colliders' on or off state are not changed, unlike in activateRigidBody.
void AI::resetAllVelocity() {
    CapsuleCollider* playerCapsule = PlayerCapsule(engine());
    gameObject().ForEachDescendant([&](GameObject& part) {
        if (&part == &gameObject() || !IsRagdollPart(part.name())) return;
        auto* body = part.GetComponent<Rigidbody>();
        if (!body) return;
        body->isKinematic = false;
        body->setVelocity(Vector3(0.0f));
        IgnorePlayer(part, playerCapsule);
    });
}

GameObject* AI::getHandForDragging() { return HandForDragging(gameObject()); }

/* SOUNDS */

void AI::doAhSound() {
    AudioSystem& audio = engine().system<AudioSystem>();
    const Vector3 at = transform().position();
    Random::InitState(Clock::Millisecond());
    // Draws 1 to 4, as the upper end is excluded; 4 lands in the default case.
    switch (Random::Range(1, 5)) {
        case 1:
            audio.PlayClipAtPoint(dieAhSound1, at);
            audio.PlayClipAtPoint(m_Die_8, at);
            break;
        case 2:
            audio.PlayClipAtPoint(m_Die_6, at);
            audio.PlayClipAtPoint(m_Die_8, at);
            break;
        case 3:
            audio.PlayClipAtPoint(m_Die_8, at);
            audio.PlayClipAtPoint(m_Die_8, at);
            break;
        default:
            audio.PlayClipAtPoint(m_Die_10, at);
            break;
    }
    if (!S::boolKirelHasKatanaEquipped) return;
    for (int i = 0; i < 3; ++i) audio.PlayClipAtPoint(bloodSqirt, at);
    StartCoroutine(burstSoundAfter(1.0f));
}

Routine AI::burstSoundAfter(float wait) {
    co_await WaitSeconds(wait);
    // The position is read after the wait, so the sound comes from where the object is by then.
    engine().system<AudioSystem>().PlayClipAtPoint(bloodBurstLonger, transform().position(), 0.25f);
}

/* HEAD */

void AI::dismemberHead(bool push) {
    // With S::CEN set, the body keeps its material and no head is made.
    if (S::CEN) return;
    // Slot 3 must exist before it is written: a mesh with 2 materials gets two default ones
    // appended. This happens even if no hair root is found below.
    if (MeshRenderer* mesh = bodyMesh()) {
        while (mesh->materials.size() < 4) mesh->materials.push_back(Material{});
        mesh->materials[3].mainTexture = "transparent";
    }
    // Collected first because instantiateHead moves each hair root out of this hierarchy, which
    // would change the tree while it is being walked. Each root found yields one head.
    std::vector<GameObject*> hairRoots;
    gameObject().ForEachDescendant([&](GameObject& part) {
        if (part.name() == "SuperParent") hairRoots.push_back(&part);
    });
    for (GameObject* hair : hairRoots) instantiateHead(*hair, push);
}

void AI::instantiateHead(GameObject& hairRoot, bool push) {
    // Set before the copy is made, so that code running during Instantiate can already see this
    // NPC's eye texture.
    S::curEyeTextureForHead = usedEyTexure;
    GameObject* preset = presetHead.get();
    if (!preset) return missing("presetHead", "head removal");
    GameObject* head = engine().Instantiate(*preset, transform().position(), Quaternion(1, 0, 0, 0));
    if (!head) return;
    head->setName("xxxxxxxxxx");
    head->SetActive(true);
    if (S::doBeheadingGuillotine) {
        // A fixed world position, independent of where the body is. The stump below is instead
        // parented to the neck bone, so its offsets are local and it follows the body.
        head->transform().setPosition(Vector3(120.741f, 1.4248f, 127.9782f));
        head->transform().setEulerAngles(Vector3(90.0f, 0.0f, 0.0f));
        Transform* neck = transform().Find("Neck");
        if (GameObject* stump = presetNeck.get(); stump && neck) {
            GameObject* copy = engine().Instantiate(*stump, &neck->gameObject().transform());
            copy->transform().setLocalPosition(Vector3(0.003f, -0.1043f, 0.0075f));
            copy->transform().setLocalEulerAngles(Vector3(270.0f, 0.0f, 0.0f));
            copy->transform().setLocalScale(Vector3(0.2009482f));
            copy->SetActive(true);
        } else {
            // Names the first thing lacking: "Neck" if the bone was not found, even when the
            // preset is absent too. The head itself is still placed.
            missing(neck ? "presetNeck" : "Neck", "neck stump");
        }
        // Cleared so that the next death does not put its head here as well.
        S::doBeheadingGuillotine = false;
    }
    // The hair now belongs to the head, which has no parent in the NPC, so both remain when the
    // body is removed.
    hairRoot.transform().SetParent(&head->transform());
    if (!push) return;
    GameObject* camera = engine().Find("MainCamera");
    auto* body = head->GetComponent<Rigidbody>();
    // Thrown away from the viewer and slightly down, four parts forward to one part down. A camera
    // looking level along z gives a force of (0, -50, 200). Without a camera or a body on the
    // head, it is left to drop unpushed.
    if (camera && body) body->AddForce(camera->transform().forward() * 200.0f - camera->transform().up() * 50.0f);
}

}  // namespace vex

// The character motor: move normalisation, turning, the animator update with
// its state checks, root motion, the player's extra gravity, capsule sizes,
// carrying a head, and the pose reset at scene start.
#include "player/ThirdPersonCharacter.h"

#include <cmath>

#include "common/AllStaticMemberVariable.h"
#include "common/InputFlags.h"
#include "common/LoadingScene.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/LogOnce.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"
#include "player/NpcTargets.h"
#include "player/TriggerStealthKill.h"
#include "player/UIOptions.h"
#include "presentation/camera/CameraManager.h"
#include "state/SaveGame.h"

namespace vex {

// Turns a desired move into rotation and animator parameters, and turns the animator's root motion
// back into velocity for the rigid body. Move works out the turn and forward amounts, rotates the
// character and then calls UpdateAnimator, while OnAnimatorMove handles the distance the animation
// covered. The pose flags are the shared state: they are copied to the animator first, and the
// one-shot ones are dropped once their state is current. A victim's motor also closes a stealth
// kill from that state check. The remaining methods resize the capsule, carry and drop a head, and
// reset the pose.
VEX_COMPONENT(ThirdPersonCharacter, Component) {
    t.field("m_MovingTurnSpeed", &ThirdPersonCharacter::m_MovingTurnSpeed);
    t.field("m_StationaryTurnSpeed", &ThirdPersonCharacter::m_StationaryTurnSpeed);
    t.field("m_RunCycleLegOffset", &ThirdPersonCharacter::m_RunCycleLegOffset);
    t.field("m_MoveSpeedMultiplier", &ThirdPersonCharacter::m_MoveSpeedMultiplier);
    t.field("m_AnimSpeedMultiplier", &ThirdPersonCharacter::m_AnimSpeedMultiplier);
    t.field("m_TurnAmount", &ThirdPersonCharacter::m_TurnAmount);
    t.field("m_ForwardAmount", &ThirdPersonCharacter::m_ForwardAmount);
    t.field("m_IsGrounded", &ThirdPersonCharacter::m_IsGrounded);
    t.field("m_Crouching", &ThirdPersonCharacter::m_Crouching);
    t.field("m_Action", &ThirdPersonCharacter::m_Action);
    t.field("m_Dragging", &ThirdPersonCharacter::m_Dragging);
    t.field("m_LieDownInPathTub", &ThirdPersonCharacter::m_LieDownInPathTub);
    t.field("m_TiedUpStanding", &ThirdPersonCharacter::m_TiedUpStanding);
    t.field("m_Crawling", &ThirdPersonCharacter::m_Crawling);
    t.field("m_EquippedWithKatana", &ThirdPersonCharacter::m_EquippedWithKatana);
    t.field("m_SitPose1", &ThirdPersonCharacter::m_SitPose1);
    t.field("m_Salute", &ThirdPersonCharacter::m_Salute);
    t.field("m_Die", &ThirdPersonCharacter::m_Die);
    t.field("m_StealthKill1_a", &ThirdPersonCharacter::m_StealthKill1_a);
    t.field("m_StealthKill1_b", &ThirdPersonCharacter::m_StealthKill1_b);
    t.field("m_StealthKill2_a", &ThirdPersonCharacter::m_StealthKill2_a);
    t.field("m_StealthKill2_b", &ThirdPersonCharacter::m_StealthKill2_b);
    t.field("m_Crossbow", &ThirdPersonCharacter::m_Crossbow);
    t.field("m_CrossbowAim", &ThirdPersonCharacter::m_CrossbowAim);
    t.field("m_cat_Run", &ThirdPersonCharacter::m_cat_Run);
    t.field("m_cat_Idle", &ThirdPersonCharacter::m_cat_Idle);
    t.field("m_cat_begging", &ThirdPersonCharacter::m_cat_begging);
    t.field("m_cat_alive", &ThirdPersonCharacter::m_cat_alive);
    t.field("m_cat_Security_Camera_on", &ThirdPersonCharacter::m_cat_Security_Camera_on);
    t.field("m_SitPose2", &ThirdPersonCharacter::m_SitPose2);
    t.field("m_SitPose3", &ThirdPersonCharacter::m_SitPose3);
    t.field("m_TiedUp", &ThirdPersonCharacter::m_TiedUp);
    t.field("m_TiedSitPose", &ThirdPersonCharacter::m_TiedSitPose);
    t.field("m_TiedSitPoseLegSpread", &ThirdPersonCharacter::m_TiedSitPoseLegSpread);
    t.field("m_TieUp", &ThirdPersonCharacter::m_TieUp);
    t.field("m_TieUpWalking", &ThirdPersonCharacter::m_TieUpWalking);
    t.field("m_DraggingMoving", &ThirdPersonCharacter::m_DraggingMoving);
    t.field("m_CutePose1", &ThirdPersonCharacter::m_CutePose1);
    t.field("m_CutePose2", &ThirdPersonCharacter::m_CutePose2);
    t.field("m_CutePose3", &ThirdPersonCharacter::m_CutePose3);
    t.field("m_Salute2", &ThirdPersonCharacter::m_Salute2);
    t.field("m_EmbarPose2", &ThirdPersonCharacter::m_EmbarPose2);
    t.field("m_Node", &ThirdPersonCharacter::m_Node);
    t.field("m_PosePointing", &ThirdPersonCharacter::m_PosePointing);
    t.field("m_Sword", &ThirdPersonCharacter::m_Sword);
    t.field("aiVariables", &ThirdPersonCharacter::aiVariables);
    t.method("resetPose", &ThirdPersonCharacter::resetPose);
    t.method("dropHead", &ThirdPersonCharacter::dropHead);
    t.method("SmallChangeCapsuleCollider", &ThirdPersonCharacter::SmallChangeCapsuleCollider);
    t.method("LargeChangeCapsuleCollider", &ThirdPersonCharacter::LargeChangeCapsuleCollider);
    t.method("getAnimatorValue", &ThirdPersonCharacter::getAnimatorValue);
    t.method("pickUpHead", &ThirdPersonCharacter::pickUpHeadNamed);
    t.method("pickUpHeadById", &ThirdPersonCharacter::pickUpHeadById);
}

namespace {
// The animator bools copied from the flags, in the order of idFlags_.
const char* const kFlagParams[19] = {"Crouch",
                                     "OnGround",
                                     "Action",
                                     "Dragging",
                                     "DoBathtub",
                                     "TiedUpStanding",
                                     "SitPoseTiedUpLegSpread",
                                     "SitPoseTiedUp",
                                     "Crawling",
                                     "EquippedWithKatana",
                                     "SitPose1",
                                     "SalutePose",
                                     "Die",
                                     "StealthKill1_a",
                                     "StealthKill1_b",
                                     "StealthKill2_a",
                                     "StealthKill2_b",
                                     "Crossbow",
                                     "CrossbowAim"};
// Paired by index with the cat array in UpdateAnimator, so both must change together.
const char* const kCatParams[5] = {"catRun", "catIdle", "catHungry", "catAlive", "catSecurityCameraOn"};
}  // namespace

// Components that are absent leave their reference empty, and the methods below check for that.
// Physics may not rotate the body, so a collision cannot tip the character over and turning is
// left to Move.
void ThirdPersonCharacter::Start() {
    m_Animator = GetComponent<Animator>();
    m_Rigidbody = GetComponent<Rigidbody>();
    m_Capsule = GetComponent<CapsuleCollider>();
    if (m_Rigidbody) m_Rigidbody->setConstraints(RigidbodyConstraints::FreezeRotation);  // 112
}

// Runs for every motor, so the object's name picks out the player. NPCs and cats leave at the
// first check.
void ThirdPersonCharacter::FixedUpdate() {
    // Extra gravity keeps the player on the ground; not while she stands in a stealth-kill zone.
    if (gameObject().name() != "Player" || !m_Rigidbody) return;
    // TriggerStealthKill sets this flag on entering a zone, and its Disarm clears it.
    if (AllStaticMemberVariable::stealhKillEnabled) return;
    // Added on top of the body's ordinary gravity. With gravity at -9.81 the extra force is -98.1
    // on y, and being a force, its effect depends on the body's mass.
    m_Rigidbody->AddForce(Physics::gravity(engine()) * 10.0f, ForceMode::Force);
}

// Only moves longer than 1 are shortened, so a half-pushed stick still gives a slower walk. The
// direction is then read in the character's own space: a move straight to its right is (1, 0, 0),
// which gives a turn of atan2(1, 0) = 1.571 radians and a forward amount of 0. A move straight
// behind gives a forward amount of -1.
void ThirdPersonCharacter::Move(Vector3 move, bool, bool) {
    if (glm::length(move) > 1.0f) move = math::Normalized(move);
    const Vector3 local = transform().InverseTransformDirection(move);
    m_TurnAmount = glm::length(local) > 0.0f ? std::atan2(local.x, local.z) : 0.0f;
    m_ForwardAmount = local.z;

    // Blends from the stationary to the moving speed by the forward amount. With the defaults, 0
    // gives 180, 0.5 gives 270 and 1 gives 360; a negative amount is clamped to 0 and also gives
    // 180.
    const float turnSpeed =
        m_StationaryTurnSpeed + (m_MovingTurnSpeed - m_StationaryTurnSpeed) * math::Clamp(m_ForwardAmount, 0.0f, 1.0f);
    // The step is scaled by the angle still to turn, so the turn slows as the character lines up
    // with the move. At 1.571 radians, speed 180 and a step of 0.02 s it is about 5.65 degrees.
    transform().Rotate(Vector3(0, m_TurnAmount * turnSpeed * time().deltaTime, 0), false);

    // Comes last because it sends the turn and forward amounts set above. The move itself only
    // tells it whether the character is moving.
    UpdateAnimator(move);
}

// Caches the parameter ids per controller, so the names are looked up again only when the animator
// has a different controller asset. Needs m_Animator to be set, which UpdateAnimator checks first.
// The tag decides which ids are filled in, so it must not change between \"Cat\" and something
// else while the controller stays the same.
void ThirdPersonCharacter::resolveParameters() {
    const AnimatorController* c = m_Animator->controllerAsset();
    if (c == idsFor_) return;
    idsFor_ = c;
    // Unknown names are looked up once by text so the animator logs them.
    auto id = [&](const char* name) {
        const int i = m_Animator->ParameterId(name);
        if (i < 0) m_Animator->GetBool(name);
        return i;
    };
    // A cat's controller is asked only for the cat names. The other ids stay unresolved, and
    // UpdateAnimator takes the same branch so that it does not use them.
    if (gameObject().CompareTag("Cat")) {
        for (int i = 0; i < 5; ++i) idCat_[i] = id(kCatParams[i]);
        return;
    }
    idForward_ = id("Forward");
    idTurn_ = id("Turn");
    idJumpLeg_ = id("JumpLeg");
    for (int i = 0; i < 19; ++i) idFlags_[i] = id(kFlagParams[i]);
}

// Parameters are written before the current state is read. A one-shot flag cleared below has
// therefore already been sent as true in this update, and the animator receives false on the next
// one.
void ThirdPersonCharacter::UpdateAnimator(const Vector3& move) {
    Animator* a = m_Animator.get();
    if (!a) return;
    resolveParameters();

    // The return also skips the state checks, the leg phase and the playback speed, none of which
    // apply to cats.
    if (gameObject().CompareTag("Cat")) {
        const bool cat[5] = {m_cat_Run, m_cat_Idle, m_cat_begging, m_cat_alive, m_cat_Security_Camera_on};
        for (int i = 0; i < 5; ++i) a->SetBool(idCat_[i], cat[i]);
        return;
    }

    const float dt = time().deltaTime;
    // Forward and turn are damped over 0.1 s, so a sudden change of the stick blends instead of
    // snapping.
    a->SetFloat(idForward_, m_ForwardAmount, 0.1f, dt);
    a->SetFloat(idTurn_, m_TurnAmount, 0.1f, dt);
    // The order must match kFlagParams entry by entry, and the length 19 is repeated in the id
    // array and both loops. The two seated tied-up poses come from aiVariables and not from the
    // motor's own m_TiedSitPose flags.
    const bool flags[19] = {m_Crouching,
                            m_IsGrounded,
                            m_Action,
                            m_Dragging,
                            m_LieDownInPathTub,
                            m_TiedUpStanding,
                            aiVariables.sitPoseTiedUpOnChairLegSpread,
                            aiVariables.sitPoseTiedUpOnChair,
                            m_Crawling,
                            m_EquippedWithKatana,
                            m_SitPose1,
                            m_Salute,
                            m_Die,
                            m_StealthKill1_a,
                            m_StealthKill1_b,
                            m_StealthKill2_a,
                            m_StealthKill2_b,
                            m_Crossbow,
                            m_CrossbowAim};
    for (int i = 0; i < 19; ++i) a->SetBool(idFlags_[i], flags[i]);

    // A one-shot flag stays true until the state it asks for is the current one on layer 0, so a
    // request is not lost while another animation is still playing. The compared texts are state
    // names, which can differ from the parameter names: m_Salute is sent as \"SalutePose\" but
    // cleared in the state \"m_Salute\".
    const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    const std::string& state = info.name();
    if (state == "MakeRagDoll") completeStealthKill();
    if (state == "m_Salute") m_Salute = false;
    if (state == "BathTubSitting") m_LieDownInPathTub = false;
    if (state == "StealthKill1_a") m_StealthKill1_a = false;
    if (state == "StealthKill1_b") m_StealthKill1_b = false;
    if (state == "StealthKill2_a") m_StealthKill2_a = false;
    if (state == "StealthKill2_b") m_StealthKill2_b = false;
    InputFlags::playerIsCurrentlySitting = state == "SitPose1";
    if (state == "Action" || state == "ActionKatana") m_Action = false;

    // Which leg leads, from the phase of the run cycle.
    float cycle = std::fmod(info.normalizedTime + m_RunCycleLegOffset, 1.0f);
    // fmod keeps the sign of its first argument, so a negative phase is moved up into the range 0
    // to 1.
    if (cycle < 0.0f) cycle += 1.0f;
    // The first half of the cycle gives a positive value, the second a negative one. At normalized
    // time 2.5 with offset 0.2 the phase is 0.7, so a forward amount of 0.8 gives -0.8; at time
    // 2.1 the phase is 0.3 and the result is +0.8.
    const float jumpLeg = (cycle < k_Half ? 1.0f : -1.0f) * m_ForwardAmount;
    // Sent without damping, because smoothing would blur the change of sign between the legs.
    a->SetFloat(idJumpLeg_, jumpLeg, 0.0f, 0.0f);

    // The multiplier applies only while there is a move, so standing poses play at normal speed.
    a->speed = glm::length(move) > 0.0f ? m_AnimSpeedMultiplier : 1.0f;
}

// The victim's animation has reached "MakeRagDoll": the stealth kill is over.
// Done once per victim (its motor is removed by the death that follows).
void ThirdPersonCharacter::completeStealthKill() {
    // The state can still be current on a later update, so the latch is set before any of the work
    // below.
    if (ragdollDone_) return;
    ragdollDone_ = true;
    if (auto* cameras = FindComponent<CameraManager>(engine(), "CameraManager")) {
        // The equipped katana decides which kill's second camera is shown. The main camera returns
        // after 1.7 s with the katana and after 5 s without it.
        if (AllStaticMemberVariable::boolKirelHasKatanaEquipped) {
            cameras->activateStealth1Camera2();
            cameras->activateMainCameraWithDelay(1.7f);
        } else {
            cameras->activateStealth2Camera2();
            cameras->activateMainCameraWithDelay(5.0f);
        }
    }
    // The player's watchStealthKill polls this flag every frame and takes false as a normal end.
    // It has to be cleared before the victim loses its motor, because the watch treats a victim
    // without one as gone and would abandon the kill.
    InputFlags::playerIsCurrentlyDoingStealthKill = false;
    if (auto* save = FindComponent<SaveGame>(engine(), "SaveGame")) save->showEverythingForStealthKill();
    // The victim dies and becomes a ragdoll (its motor goes with the death, at the end of the frame).
    if (auto* ai = GetComponent<Opponent>()) ai->makeThisDie();
    // This runs on the victim, so the player is found by name. It undoes the kinematic,
    // gravity-free hold that placeBehind put on her body.
    if (GameObject* p = engine().Find("Player"))
        if (auto* body = p->GetComponent<Rigidbody>()) {
            body->isKinematic = false;
            body->useGravity = true;
        }
    AllStaticMemberVariable::startStealthCameraMoving = false;
    AllStaticMemberVariable::startStealthCameraMoving2 = false;
    // She still stands in the zone of the body: the button no longer shows a kill there.
    if (auto* options = FindComponent<UIOptions>(engine(), "OptionsWithScript"))
        if (options->npcToKillStealth.get() == &gameObject()) TriggerStealthKill::Disarm(engine());
}

// Converts the distance the animation covered in this step into a velocity: 0.05 units in 0.02 s
// with multiplier 1 gives 2.5 units per second. A zero time step leaves early, as the division
// would fail.
void ThirdPersonCharacter::OnAnimatorMove(Animator& animator) {
    const float dt = time().deltaTime;
    if (!m_IsGrounded || dt <= 0.0f || !m_Rigidbody) return;
    Vector3 v = animator.deltaPosition() * m_MoveSpeedMultiplier / dt;
    // The vertical speed stays with physics. Taking it from the animation would cancel gravity and
    // the extra pull from FixedUpdate.
    v.y = m_Rigidbody->velocity().y;
    m_Rigidbody->setVelocity(v);
}

// Fetches the capsule itself if needed, so it also works before Start has run. An upright capsule
// then reaches from -0.03 to 0.67 (0.32 plus or minus half of 0.7).
void ThirdPersonCharacter::SmallChangeCapsuleCollider() {
    if (!m_Capsule) m_Capsule = GetComponent<CapsuleCollider>();
    if (!m_Capsule) return;
    m_Capsule->radius = 0.2f;
    m_Capsule->height = 0.7f;
    m_Capsule->center = Vector3(0, 0.32f, 0);
}

// The counterpart of the small capsule: the same radius, but reaching from 0 to 1.6, so its lower
// end sits at the object's origin.
void ThirdPersonCharacter::LargeChangeCapsuleCollider() {
    if (!m_Capsule) m_Capsule = GetComponent<CapsuleCollider>();
    if (!m_Capsule) return;
    m_Capsule->radius = 0.2f;
    m_Capsule->height = 1.6f;
    m_Capsule->center = Vector3(0, 0.8f, 0);
}

namespace {
// The last descendant (in the engine's depth-first order) with this name, inactive ones included.
GameObject* LastDescendantNamed(GameObject& root, const std::string& name) {
    // Each match replaces the one before and the walk does not stop early, so the last of several
    // wins. Without a match it stays null.
    GameObject* found = nullptr;
    root.ForEachDescendant(
        [&](GameObject& o) {
            if (o.name() == name) found = &o;
        },
        true, false);
    return found;
}
}  // namespace

// Without a \"LeftHand\" below this character the item goes to the scene root, but the remaining
// steps still run.
void ThirdPersonCharacter::pickUpHead(GameObject* item) {
    Log::Line("pickUpHead");
    if (!item) return;
    GameObject* hand = LastDescendantNamed(gameObject(), "LeftHand");
    item->transform().SetParent(hand ? &hand->transform() : nullptr);
    // The body and its colliders are removed so that the item follows the hand instead of being
    // moved by physics. dropHead adds new ones.
    if (auto* b = item->GetComponent<Rigidbody>()) engine().Destroy(b);
    if (auto* c = item->GetComponent<CapsuleCollider>()) engine().Destroy(c);
    if (auto* c = item->GetComponent<BoxCollider>()) engine().Destroy(c);
    // Set after SetParent, because local values are measured from the new parent.
    item->transform().setLocalPosition(Vector3(-1.526f, 0.147f, -0.663f));
    item->transform().setLocalRotation(math::Euler(280.7f, 0.0f, 244.2f));
    AllStaticMemberVariable::playerIsCurrentlyHoldingSomething = true;
}

// A path that finds nothing is ignored.
void ThirdPersonCharacter::pickUpHeadNamed(const std::string& itemPath) {
    if (GameObject* item = engine().Find(itemPath)) pickUpHead(item);
}

// Walks the objects below each scene root and keeps the first match. The id arrives signed and is
// cast to unsigned to compare with the engine's ids; an unknown id does nothing.
void ThirdPersonCharacter::pickUpHeadById(int64_t instanceId) {
    GameObject* item = nullptr;
    for (Transform* root : engine().roots())
        root->gameObject().ForEachDescendant([&](GameObject& o) {
            if (!item && o.instanceId() == static_cast<uint64_t>(instanceId)) item = &o;
        });
    if (item) pickUpHead(item);
}

// Reverses pickUpHead: the head leaves the hand, gets a body and colliders again, and is placed
// 0.6 units in front of the player. Nothing happens if this character carries no object of that
// name.
void ThirdPersonCharacter::dropHead() {
    GameObject* head = LastDescendantNamed(gameObject(), "xxxxxxxxxx");
    if (!head) return;
    head->transform().SetParent(nullptr);
    head->AddComponent<Rigidbody>();
    GameObject* player = engine().Find("Player");
    if (!player) return;  // a missing object ends the operation here
    head->transform().setPosition(player->transform().position() + player->transform().forward() * 0.6f);
    AllStaticMemberVariable::playerIsCurrentlyHoldingSomething = false;
    auto* capsule = head->AddComponent<CapsuleCollider>();
    // The colliders sit well above the head's own origin. Twice the radius is about 0.556,
    // slightly more than the height, so the capsule is in effect a ball from about 3.59 to 4.15 on
    // local y. The box below reaches down to about 3.48 and gives it a flat base.
    capsule->center = Vector3(0.0f, 3.87f, 0.0149778f);
    capsule->radius = 0.278172f;
    capsule->height = 0.555689f;
    auto* box = head->AddComponent<BoxCollider>();
    box->center = Vector3(0.0130846f, 3.53792f, 0.00974408f);
    box->size = Vector3(0.36065f, 0.119701f, 0.481513f);
    // The head has no parent by now, so its local rotation equals its world rotation and the
    // player's can be copied directly.
    head->transform().setLocalRotation(player->transform().rotation());
}

// Changes only the stored flags; the animator sees them at the next UpdateAnimator. Flags not
// named here keep their value, among them m_Die, which clearDeath resets, and the stealth-kill and
// crossbow flags.
void ThirdPersonCharacter::resetPose() {
    // These two rest at true, unlike the flags cleared below.
    m_IsGrounded = true;
    m_cat_alive = true;
    m_Crouching = m_Action = m_Sword = m_TiedUp = m_TieUp = m_TieUpWalking = false;
    m_LieDownInPathTub = m_cat_Run = m_cat_Idle = m_cat_begging = m_cat_Security_Camera_on = false;
    m_DraggingMoving = m_CutePose1 = m_CutePose2 = m_CutePose3 = false;
    m_Crawling = m_EquippedWithKatana = m_SitPose1 = m_SitPose2 = m_SitPose3 = false;
    m_Salute = m_Salute2 = m_EmbarPose2 = m_Node = m_PosePointing = false;

    // The body being dragged is let go only in the home scene and the Mercenaries maps.
    using S = AllStaticMemberVariable;
    const std::string& scene = LoadingScene::LoadingSceneName;
    for (const std::string* dropScene : {&S::SCENE_NAME_KIRELSHOME, &S::SCENE_NAME_MERCENARIES,
                                         &S::SCENE_NAME_MERCENARIES_MAP_2, &S::SCENE_NAME_MERCENARIES_MAP_3})
        if (scene == *dropScene) m_Dragging = false;
    // An NPC's navigation target (AICharacterControl.target) is cleared here once the NPC folder exists.
}

// Fetches the animator on demand, so it can be called before Start. A missing animator also reads
// as false.
bool ThirdPersonCharacter::getAnimatorValue(const std::string& animatorName) {
    if (!m_Animator) m_Animator = GetComponent<Animator>();
    return m_Animator && m_Animator->GetBool(animatorName);
}

// For a parameter that UpdateAnimator copies from a flag, the value lasts only until the next
// update; change the flag instead to make it stay. Without an animator the call does nothing.
void ThirdPersonCharacter::setAnimatorValueTo(const std::string& animatorName, bool animatorValue) {
    if (!m_Animator) m_Animator = GetComponent<Animator>();
    if (m_Animator) m_Animator->SetBool(animatorName, animatorValue);
}

}  // namespace vex

// The motor of every animated character (the player, NPCs, the cat): turns a
// desired move into turning and animator parameters, lets root motion drive
// the rigid body, and carries the pose flags that the rest of the game sets
// and the motor copies into the animator on every update. One-shot flags
// (salute, bath tub, the four stealth-kill halves, the melee blow) are cleared
// once the animator has entered their state.
#pragma once

#include <cstdint>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"
#include "player/AIVariables.h"
#include "state/MenuTargets.h"

namespace vex {

class ThirdPersonCharacter : public Component, public PlayerBody, public AnimatorMoveListener {
public:
    /* TUNABLES */
    float m_MovingTurnSpeed = 360.0f;
    float m_StationaryTurnSpeed = 180.0f;
    float m_RunCycleLegOffset = 0.2f;
    float m_MoveSpeedMultiplier = 1.0f;
    float m_AnimSpeedMultiplier = 1.0f;

    /* STATE */
    Ref<Rigidbody> m_Rigidbody;
    Ref<Animator> m_Animator;
    Ref<CapsuleCollider> m_Capsule;
    float m_TurnAmount = 0.0f;  // radians
    float m_ForwardAmount = 0.0f;
    bool m_IsGrounded = true;  // never cleared
    static constexpr float k_Half = 0.5f;

    /* POSE FLAGS copied into the animator */
    bool m_Crouching = false;
    bool m_Action = false;
    bool m_Dragging = false;
    bool m_LieDownInPathTub = false;
    bool m_TiedUpStanding = false;
    bool m_Crawling = false;
    bool m_EquippedWithKatana = false;
    bool m_SitPose1 = false;
    bool m_Salute = false;
    bool m_Die = false;
    bool m_StealthKill1_a = false;
    bool m_StealthKill1_b = false;
    bool m_StealthKill2_a = false;
    bool m_StealthKill2_b = false;
    bool m_Crossbow = false;
    bool m_CrossbowAim = false;
    bool m_cat_Run = false;
    bool m_cat_Idle = false;
    bool m_cat_begging = false;
    bool m_cat_alive = true;
    bool m_cat_Security_Camera_on = false;
    /* POSE FLAGS only stored for other parts of the game */
    bool m_SitPose2 = false;
    bool m_SitPose3 = false;
    bool m_TiedUp = false;
    bool m_TiedSitPose = false;
    bool m_TiedSitPoseLegSpread = false;
    bool m_TieUp = false;
    bool m_TieUpWalking = false;
    bool m_DraggingMoving = false;
    bool m_CutePose1 = false;
    bool m_CutePose2 = false;
    bool m_CutePose3 = false;
    bool m_Salute2 = false;
    bool m_EmbarPose2 = false;
    bool m_Node = false;
    bool m_PosePointing = false;
    bool m_Sword = false;

    AIVariables aiVariables;

    // The per-step motor call; `crouch` and `jump` have no effect.
    void Move(Vector3 move, bool crouch, bool jump);
    // Carries `item` in the left hand / puts the carried head ("xxxxxxxxxx") down.
    void pickUpHead(GameObject* item);
    // For other folders and scripts: the item by path or name, or by its instance id.
    void pickUpHeadNamed(const std::string& itemPath);
    void pickUpHeadById(int64_t instanceId);
    void dropHead() override;
    void clearDeath() override { m_Die = false; }
    // Crawling and standing capsule.
    void SmallChangeCapsuleCollider();
    void LargeChangeCapsuleCollider();
    // Clears the pose flags at scene start (m_Dragging only in the home scene and the Mercenaries maps).
    void resetPose();
    bool getAnimatorValue(const std::string& animatorName);
    void setAnimatorValueTo(const std::string& animatorName, bool animatorValue);
    // The attacker halves of the two stealth kills (katana / bare-handed) on `aiToKill`.
    void doStealthKill1_A(GameObject* aiToKill);
    void doStealthKill2_A(GameObject* aiToKill);
    // Ends a running stealth kill whose victim is gone (destroyed, or dead by
    // other means) without reaching its ragdoll state: flags cleared, stick
    // back, body free again, the main camera and the HUD back.
    void abandonStealthKill();
    bool stealthKillRunning() const { return stealthKillRunning_; }

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnAnimatorMove(Animator& animator) override;

private:
    void UpdateAnimator(const Vector3& move);
    void resolveParameters();
    void completeStealthKill();
    void switchOffStick();
    Routine placeBehind(Ref<GameObject> victim, float back, float left);
    Routine katanaSoundAfter(float seconds);
    Routine watchStealthKill();
    void beginStealthKill(GameObject* victim);

    // Animator parameter ids of the controller they were resolved for.
    const AnimatorController* idsFor_ = nullptr;
    int idForward_ = -1, idTurn_ = -1, idJumpLeg_ = -1;
    int idFlags_[19] = {};
    int idCat_[5] = {};
    bool ragdollDone_ = false;
    // The attacker's side of a running stealth kill.
    bool stealthKillRunning_ = false;
    Ref<GameObject> stealthVictim_;
};

}  // namespace vex

// AI: the body and life of every computer-controlled person (objects tagged
// "Respawn"). It sits next to the motor and the walking driver, arms the
// soldiers, strikes the player every few seconds once it has seen her and
// stands next to her, keeps the health and cool-down bars, and carries out
// damage, restraints, the victim's half of the stealth kills and the death
// with its ragdoll (AIDeath.cpp).
//
// Layout the operations rely on: child 1 is the vision cube (RaycastCube),
// whose child 0 is the bar set (health, cool-down, alert); the skeleton bones
// are found by name ("Hips", "Spine1", "RightHand" ...). A missing bone or
// child stops the operation at that step and is logged once.
#pragma once

#include <string>

#include "common/MercenariesRules.h"
#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"
#include "player/NpcTargets.h"

namespace vex {

class Animator;
class BarManager;
class MeshRenderer;
class ThirdPersonCharacter;

class AI : public Component, public Opponent {
public:
    bool aiHasSeenKirel = false;
    bool aiCanDealDamage = false;
    AudioClipRef dieAhSound1, hitSound, bloodSqirt, bloodBurstLonger, m_Die_1, m_Die_6, m_Die_8, m_Die_10;
    std::string LAST_ACTIVE_SCENE;
    bool m_do_ClosetSitDownChair = false;
    bool m_Crouching = false;
    bool m_IsGrounded = true;
    bool m_Sword = false;
    bool m_Die = false;
    bool iAmKnockedOut = false;
    bool hasSeenKirel() const override { return aiHasSeenKirel; }
    bool knockedOut() const override { return iAmKnockedOut; }
    Ref<GameObject> spine1;
    Ref<GameObject> prefabKatana;
    bool equippedKatna = false;
    Ref<BarManager> barManager;
    Ref<GameObject> avatarObject;
    Ref<Animator> m_Animator;
    std::string usedEyTexure;
    Ref<GameObject> aisHandcuffs;
    Ref<GameObject> aisDuckTapeLeft, aisDuckTapeRight;
    Ref<GameObject> presetHead, presetNeck;

    void Awake() override;
    void Start() override;
    void Update() override;

    /* LIFE */
    // Takes `damage` off the health bar; true when the NPC dies (the bar is then left as it was).
    bool dealDamageAndDeath(float damage) override;
    void aiHasSeenKirelOrvo(bool condition);
    void canAIDealDamage(bool condition) { aiCanDealDamage = condition; }
    void changeDie() { m_Die = true; }

    /* RESTRAINTS */
    // Hide the restraint models (kept from the template's names, else found once).
    void hideHandcuffsInit();
    void hideLegCuffsInit();
    void showHandcuffs();
    void hideHandcuffs();
    void showHDuckTape();
    void hideDuckTape();

    /* STEALTH KILLS, VICTIM HALF */
    void doStealthKill1_B() override;
    void doStealthKill2_B() override;

    /* LOOKS AND EFFECTS */
    void changeOutfitFull(MeshRenderer* mesh, const std::string& hair, const std::string& eye,
                          const std::string& uniform, const std::string& underwear);
    void changeOutfit(MeshRenderer* mesh, const std::string& hair, const std::string& eye);
    void makeThisBloody() override;
    void aiMakeSplatterHere(float delay) override;
    void addHereForce(GameObject* source, float force) override;
    void instantiatePrefabText(float value);

    /* DEATH (AIDeath.cpp) */
    void makeThisDie() override;
    // The "RightHand" part, its ragdoll quietened for dragging; null without one.
    GameObject* getHandForDragging();
    void resetAllVelocity();
    void makeThisRigid();
    void activateRigidBody();
    void doAhSound();
    void dismemberHead(bool push);
    void instantiateHead(GameObject& hairRoot, bool push);

    // The armed-soldier names: "Schoolgirl_<n>_AI" and "..._AI_S" for n in 10..60.
    static bool IsArmedName(const std::string& name);
    // The current scene is one of the three Mercenaries maps.
    static bool InMercenariesMap();

    // A rifle or crossbow kill takes the head: the draw seeded with the wall-clock millisecond.
    static bool RangedKillTakesHead(int millisecond);
    // The player's life bar loses this much per blow at a Mercenaries level.
    static float BlowAmount(int level) { return mercenaries::RulesFor(level).strike; }

private:
    void findRestraints();
    bool restraintsSought_ = false;
    // The animator's "Die" parameter, looked up again only when the animator or its controller changes.
    int dieParameter(Animator& a);
    Ref<Animator> dieAnimator_;
    std::string dieController_;
    int dieParameter_ = -1;
    ThirdPersonCharacter* motor() const;
    MeshRenderer* bodyMesh() const;
    GameObject* visionCube() const;
    GameObject* bar(int index) const;
    // Logs once that `part` is missing on this NPC for `what`.
    void missing(const std::string& part, const std::string& what) const;
    void strike();
    void dress();
    void doKatana();
    void hideBars();

    Routine resetCanKirelReceiveDamageCollider(float wait);
    Routine splatterAfter(float delay);
    Routine headRemovalAfter(float wait, bool push);
    Routine burstSoundAfter(float wait);
};

}  // namespace vex

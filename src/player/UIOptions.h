// UIOptions: the component on "OptionsWithScript" through which the action
// buttons act on the player. Most buttons send a command string to one of the
// two dispatchers (character and weapons, or the cat); a few call small
// handlers directly. It also owns the movement actions (crawl, drag, jump,
// heal, bath) and the switches between the third-person and the first-person
// cameras of the aiming views.
//
// Source files by concern:
//   UIOptions.cpp          fields, start-up and the two dispatch tables
//   UIOptionsViews.cpp     entering and leaving the aiming and first-person views
//   UIOptionsMovement.cpp  crawl, drag, jump, heal, bath and the camera height
//   UIOptionsCombat.cpp    the kill button: stealth kills, melee blows, blood
#pragma once

#include <string>

#include "platform/render/Renderables.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"
#include "state/MenuTargets.h"

namespace vex {

class Text;
class Slider;
class ThirdPersonCharacter;
class AudioManagerArchive;
class DeadBody;
class CrossbowAnimationScript;
class CooldownKill;
class RaycastRifle;

class UIOptions : public Component, public PlayerActions {
public:
    /* SCENE REFERENCES (editor) */
    Ref<GameObject> targetPlayer;
    Ref<Text> textBulletsLeft;
    Ref<Slider> camSlider;
    Ref<Camera> mainCamera1;  // third person
    Ref<Camera> mainCamera2;  // first person
    Ref<GameObject> finalCamera_1;
    Ref<GameObject> finalCamera_2;
    Ref<GameObject> reloadCrossbowArrow;
    Ref<GameObject> shootCrossbowArrow;
    Ref<GameObject> mySplatter;
    Ref<GameObject> mySplatterNeck;
    Ref<GameObject> myWaterSplatter;
    Ref<GameObject> additionalActionsContentWeapons;
    Ref<GameObject> additionalActionsContentActions;
    Ref<GameObject> additionalActionsContentCat;
    Ref<CrossbowAnimationScript> crossbowAnimationScript;
    Ref<RaycastRifle> raycastRifle;

    /* FOUND AT START */
    Ref<Component> sittingColliderLogic;  // the chairs (a Seating), found at start
    Ref<AudioManagerArchive> audioManagerArchive;
    Ref<ThirdPersonCharacter> thirdPersonCharacter;
    Ref<Text> textButtonKill;
    Ref<Text> textDragKill;
    Ref<DeadBody> deadBody;
    Ref<CooldownKill> coolDownKill;

    /* RUNTIME */
    Ref<GameObject> closestAI;
    Ref<GameObject> superParent;
    Ref<GameObject> npcToKillStealth;
    Ref<GameObject> npcToDrag;
    Ref<GameObject> latestSplatter;
    bool doZoomIn = true;
    bool cameraSwitchIsNotBlocked = true;
    bool blockedCoolDownSimplified = false;

    void Start() override;
    void init();

    /* DISPATCH */
    void uiButtonDynamicOptions(const std::string& curAction) override;
    void uiButtonDynamicOptionsCat(const std::string& curAction) override;
    void uiButtonDynamic(const std::string& option);
    void uiButtonMoreWeapons();
    void uiButtonMoreActions();
    void uiButtonMoreActionsCat();
    void uiButtonShowToDoListIf(bool boolCondtion);

    /* VIEWS */
    void deactivateCrossbowEgoMode();
    void deactivateAimEgoMode();
    void hideSuperParent();
    void showSuperParent();
    Routine WaitForCrossbowOnCamera(float waitTime);
    Routine WaitForRifleOnCamera(float waitTime);
    Routine MakeCoolDown(float waitTime);
    // The four body meshes of the player (children i/0/0 of its first four children).
    void showBody(bool visible);
    bool aimingViewUp() const;

    /* KILL BUTTON (UIOptionsCombat.cpp) */
    void tryToKill();
    // Blood on the player when an NPC hurts her (one splatter) or kills her (four).
    void doSplatterForKirel();
    void doSplatterForKirelDeath();
    // Target search among the NPCs that have seen her (squared distances from the player).
    bool isAIThatSawKirelInRange();
    float getDistanceToClosestRespawnThatSawKirel(GameObject* curNPC);
    GameObject* getClosestRespawnThatSawKirel(GameObject* curNPC);
    Routine WaitForSplatterKirel(float waitTime);
    Routine DoPostPonedSoundEffect(float waitTime);
    // A melee blow's damage: stat x 0.04 / level x 5 (infinite while no level is chosen).
    static float MeleeDamage(int damageStat, int level);
    // The voice line after a rifle kill for a draw of 0..9.
    static const char* VoiceLineFor(int draw);
    static constexpr float kMeleeReachSquared = 7.0f;

    /* MOVEMENT ACTIONS */
    void toggleCrawl();
    void stopCrawl() override;
    void toggleDrag();
    void stopDrag() override;
    void stopDie();
    void uiButtonJump();
    void uiButtonHeal();
    void useBathTub(GameObject* targetToSpawn);
    void useBathTubNamed(const std::string& targetName);
    void makeCamLower();
    void makeCamHigher();
    void onValueChangedCamSlider();
    void onValueChangedForceSlider();

    /* WEAPONS */
    // Drops one carried weapon: a copy with a body and the drop box of `weaponName` lands in front of her.
    void doDropLogic(GameObject* equippedWeapon, const std::string& weaponName);

    /* BLOOD */
    // A copy of `mySplatter` at the hips of `character` (a blow, a bolt), removed after a minute.
    void spawnHipSplatter(GameObject& character);

private:
    // Counts view switches: an entering routine that finds another switch happened meanwhile
    // (she left the view before it came up) does not finish entering.
    int viewSwitches_ = 0;
    void enterCrossbowView();
    void enterRifleView();
    void leaveRifleView();
    void enterEgoView();
    void switchToFirstPersonCamera();
    void switchToThirdPersonCamera();
    void fireRifle();
    void stealthKill(GameObject* npc);
    void meleeBlow();
    Routine hipSplatterAfter(Ref<GameObject> character, float seconds);
    Routine neckSplatterAfter(float seconds);
    Routine bloodyAfter(Ref<GameObject> npc, float seconds);
    Routine dyingSequence(Ref<GameObject> npc, float seconds);
    void enterCatCamera();
    void disableCatCamera();
    void setPivotHeight(float y, bool moveSlider);
    Routine clearJumpingAfter(float seconds);
    Routine bathWaterAfter(Ref<GameObject> target, float seconds);
};

}  // namespace vex

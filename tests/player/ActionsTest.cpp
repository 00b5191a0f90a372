// The player's actions on a small rig built in code: a player with the bones
// the weapons hang from, the dispatcher, the weapon manager and its three
// buttons, the two camera rigs, the sound catalogue and the store.
#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "flow/CameraManagerStoryMode.h"
#include "npc/AICharacterControl.h"
#include "npc/SittingColliderLogic.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Display.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Widgets.h"
#include "player/DeadBody.h"
#include "player/UIOptions.h"
#include "player/WeaponCarryManager.h"
#include "presentation/AudioManagerArchive.h"
#include "state/SaveGame.h"

namespace vex::test {
namespace {

using S = AllStaticMemberVariable;

// Builds the rig in code, then lets each test send commands through UIOptions, the weapon manager
// or other components and read the outcome back from three places: flags on the character, the
// static flags in S, and the object tree (parent names, active buttons, enabled cameras). The
// statics outlive an Engine, so they are reset before and after each test. Objects are created
// under fixed names, which some tests use to find them again.
struct Actions : ::testing::Test {
    Engine engine;
    ThirdPersonCharacter* me = nullptr;
    GameObject* player = nullptr;
    UIOptions* options = nullptr;
    WeaponCarryManager* weapons = nullptr;
    GameObject *buttonKill = nullptr, *buttonAim = nullptr, *buttonRifle = nullptr;
    GameObject* pivot = nullptr;
    Camera *third = nullptr, *first = nullptr;
    Slider* slider = nullptr;

    // The parent is dereferenced, so it must not be null; make() is the variant that can create a
    // root object.
    GameObject* bone(const char* name, GameObject* parent) {
        return engine.CreateGameObject(name, &parent->transform());
    }
    GameObject* make(const char* name, GameObject* parent = nullptr) {
        return engine.CreateGameObject(name, parent ? &parent->transform() : nullptr);
    }
    // Starts as a root object with a body and a box, the state of a weapon lying in the world.
    // Picking it up is expected to change the parent and strip both components, so tests can tell
    // the two states apart. The tag carries the kind: Weapon, WeaponCrossbow or WeaponRifle.
    GameObject* weapon(const char* name, const char* tag) {
        GameObject* w = make(name);
        w->setTag(tag);
        w->AddComponent<Rigidbody>();
        w->AddComponent<BoxCollider>();
        return w;
    }

    // The reset comes first so that it cannot undo the rounds and heals set right after it.
    // UIOptions is wired up last, once the player, cameras, rigs and slider it points to exist.
    void SetUp() override {
        testing_player::ResetStatics();
        S::bulletsSniperRifleLeft = 15;
        S::getRemainingNumberOfHealth = 2;
        me = testing_player::MakeCharacter(engine, "Player", "Player", "Player");
        player = &me->gameObject();
        // The four outfit cuts (children 0-3), then the skeleton.
        for (int i = 0; i < 4; ++i) {
            // Made before Hips so that the cuts come first among these children; the aiming test
            // reaches a mesh by index and would land on a bone if the order changed.
            GameObject* cut = make("cut", player);
            // The nesting is cut, model, mesh, which is why the aiming test calls GetChild(0)
            // three times from the player.
            make("mesh", make("model", cut))->AddComponent<MeshRenderer>();
        }
        // One chain from here down to RightHand. Weapons on the back are expected under Spine, a
        // katana in use under RightForeArmRoll and a rifle in use under RightHand, so these names
        // are part of what the tests check.
        GameObject* hips = bone("Hips", player);
        GameObject* spine = bone("Spine", hips);
        GameObject* spine1 = bone("Spine1", spine);
        GameObject* arm = bone("RightArm", spine1);
        GameObject* roll = bone("RightForeArmRoll", bone("RightForeArm", arm));
        bone("RightHand", roll);

        GameObject* hud = make("HUD");
        buttonKill = make("ButtonKill", hud);
        buttonAim = make("ButtonAimCrossbow", hud);
        buttonRifle = make("ButtonRifle", hud);
        GameObject* carry = make("WeaponCarryManager");
        weapons = carry->AddComponent<WeaponCarryManager>();
        // The manager gets the same three objects that buttonShown() reads, so a change it makes
        // to them is visible to the tests.
        weapons->buttonKill = buttonKill;
        weapons->buttonCrossbowAim = buttonAim;
        weapons->buttonRifle = buttonRifle;

        GameObject* rig1 = make("FINAL_Camera");
        pivot = make("GameObjectPivot", rig1);
        // 1.3 is the standing camera height; the tests expect the pivot to be at this height after
        // entering the first-person view and after standing up from a crawl.
        pivot->transform().setLocalPosition(Vector3(0, 1.3f, 0));
        GameObject* cam1 = make("MainCamera", pivot);
        third = cam1->AddComponent<Camera>();
        GameObject* rig2 = make("FINAL_Camera1");
        GameObject* cam2 = make("MainCamera", make("GameObjectPivot1", rig2));
        first = cam2->AddComponent<Camera>();
        // The tests start in the third-person view: this camera is off and its rig inactive, so a
        // switch shows up as the two enabled flags trading places.
        first->setEnabled(false);
        rig2->SetActive(false);
        slider = make("CamSlider", hud)->AddComponent<Slider>();
        // The range has to contain the heights the crawl test uses, 0.9 and 0.6.
        slider->minValue = 0.3f;
        slider->maxValue = 2.0f;

        GameObject* audio = make("AudioManager");
        audio->AddComponent<AudioSource>();
        audio->AddComponent<AudioManagerArchive>();
        make("SittingColliderLogic")->AddComponent<SittingColliderLogic>();
        GameObject* drag = make("DraggingDeadBody");
        drag->AddComponent<DeadBody>()->spring = make("DragSpring", drag);
        options = make("OptionsWithScript")->AddComponent<UIOptions>();
        options->targetPlayer = player;
        options->mainCamera1 = third;
        options->mainCamera2 = first;
        options->finalCamera_1 = rig1;
        options->finalCamera_2 = rig2;
        options->camSlider = slider;
        // One frame runs on the finished rig before a test body begins.
        engine.Frame(1.0f / 60.0f);
    }
    void TearDown() override { testing_player::ResetStatics(); }

    // A root object gives an empty string, so comparing with "" asks whether the object lies in
    // the world.
    std::string parentOf(GameObject* w) {
        Transform* p = w->transform().parent();
        return p ? p->gameObject().name() : "";
    }
    // Joins the names of the active buttons with "+", in the order kill, aim, rifle. Comparing
    // with a single name therefore also proves that the other two are hidden: with two active the
    // result would be, say, "ButtonKill+ButtonRifle".
    std::string buttonShown() {
        std::string shown;
        for (GameObject* b : {buttonKill, buttonAim, buttonRifle})
            if (b->activeSelf()) shown += (shown.empty() ? "" : "+") + b->name();
        return shown;
    }
    // Counts the entries in the audio system's play record whose clip name matches exactly. Call
    // clearPlayed() first when just the sounds of the next step matter.
    int played(const std::string& clip) {
        int n = 0;
        for (const auto& p : engine.system<AudioSystem>().played())
            if (p.clip == clip) ++n;
        return n;
    }
    void run(float seconds) { engine.RunSeconds(seconds); }
};

TEST_F(Actions, PickedUpWeaponsHangOnTheBackAndTheSwitchCyclesSkippingMissingKinds) {
    GameObject* katana = weapon("Katana", "Weapon");
    GameObject* rifle = weapon("Rifle", "WeaponRifle");
    // The new parent is checked straight after the pickup, but the missing body and box only after
    // a frame, which gives their removal time to take effect.
    weapons->grapWeapon(katana);
    weapons->grapWeapon(rifle);
    EXPECT_EQ(parentOf(katana), "Spine") << "the back is the parent bone of Spine1";
    EXPECT_EQ(parentOf(rifle), "Spine");
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(katana->GetComponent<Rigidbody>(), nullptr) << "a carried weapon has no body";
    EXPECT_EQ(katana->GetComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(buttonShown(), "ButtonKill") << "empty hands: the kill button";
    // A katana on the back leaves this flag false; it is about the hands, not about what she
    // carries.
    EXPECT_FALSE(S::boolKirelHasKatanaEquipped);

    // A second katana stays where it lies.
    GameObject* second = weapon("Katana2", "Weapon");
    weapons->grapWeapon(second);
    EXPECT_EQ(parentOf(second), "");

    // Each row continues from the weapon the previous press left in her hands, so the order
    // matters. The character's m_Crossbow flag is expected to be true for the rifle as well.
    const struct {
        const char* inHands;
        const char* parent;
        const char* button;
        bool katanaFlag, crossbowFlag;
    } presses[] = {
        {"KATANA", "RightForeArmRoll", "ButtonKill", true, false},  // position 0
        {"RIFLE", "RightHand", "ButtonRifle", false, true},         // position 1 skipped: no crossbow
        {"KATANA", "RightForeArmRoll", "ButtonKill", true, false},  // round again
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.inHands);
        options->uiButtonDynamicOptions("SWITCH_WEAPON");
        EXPECT_EQ(weapons->updateCorrectAnimation(), p.inHands);
        // Exactly two weapons are carried, so whichever is not in the hands must be the one on the
        // back.
        GameObject* held = std::string(p.inHands) == "KATANA" ? katana : rifle;
        GameObject* other = held == katana ? rifle : katana;
        EXPECT_EQ(parentOf(held), p.parent);
        EXPECT_EQ(parentOf(other), "Spine") << "the other one went back";
        EXPECT_EQ(buttonShown(), p.button);
        EXPECT_EQ(me->m_EquippedWithKatana, p.katanaFlag);
        EXPECT_EQ(me->m_Crossbow, p.crossbowFlag);
    }

    // Put away: katana on the back, the kill button, and the in-hand katana flag cleared.
    options->uiButtonDynamicOptions("UNARMED");
    // The last press left the katana in her hands, so this shows it moving from the forearm to the
    // back.
    EXPECT_EQ(parentOf(katana), "Spine");
    EXPECT_FALSE(S::boolKirelHasKatanaEquipped);
    EXPECT_EQ(weapons->updateCorrectAnimation(), "NO_WEAPON");
    // Commands are matched exactly.
    options->uiButtonDynamicOptions("switch_weapon");
    // Had the lower-case command been accepted, a weapon would now be in her hands.
    EXPECT_EQ(weapons->updateCorrectAnimation(), "NO_WEAPON");
}

// One switch puts the katana in her hands and leaves the other two on her back, so a single drop
// has to deal with both places.
TEST_F(Actions, DropLeavesCopiesWithTheDropBoxesAndClearsTheCarriedState) {
    GameObject* katana = weapon("Katana", "Weapon");
    GameObject* crossbow = weapon("Crossbow", "WeaponCrossbow");
    GameObject* rifle = weapon("Rifle", "WeaponRifle");
    for (GameObject* w : {katana, crossbow, rifle}) weapons->grapWeapon(w);
    options->uiButtonDynamicOptions("SWITCH_WEAPON");
    options->uiButtonDynamicOptions("DROP_WEAPON");
    // Gives the removal of the carried originals a frame before the search by name at the end.
    engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(S::equippedKatana || S::equippedCrossbow || S::equippedRifle);
    EXPECT_FALSE(S::boolKirelHasKatanaEquipped || me->m_EquippedWithKatana || me->m_Crossbow);
    EXPECT_EQ(buttonShown(), "ButtonKill");
    // These vectors are compared with exact equality, not a tolerance, so the literals must give
    // the same floats as the values the drop code uses.
    const struct {
        const char* name;
        Vector3 center, size;
    } drops[] = {
        {"Katana(Clone)", {0, 0, 0}, {0.07f, 0.04f, 1}},
        {"Crossbow(Clone)", {0.001113892f, 0.01800046f, 0.1192818f}, {0.2177973f, 0.03157307f, 0.2751806f}},
        {"Rifle(Clone)", {0.02194007f, 1.569827f, 0.7820669f}, {0.6793035f, 4.125028f, 12.62269f}},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(d.name);
        // Copies carry the "(Clone)" suffix, which lets the last check look for "Katana" and mean
        // the original.
        GameObject* copy = engine.Find(d.name);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(parentOf(copy), "") << "lies in the world";
        auto* box = copy->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->center, d.center);
        EXPECT_EQ(box->size, d.size);
        // The pickup removed the body, so the copy must have been given one again.
        EXPECT_NE(copy->GetComponent<Rigidbody>(), nullptr);
        EXPECT_FALSE(copy->tag().empty()) << "keeps its tag so it can be picked up again";
    }
    EXPECT_EQ(engine.Find("Katana"), nullptr) << "the carried one is gone";
}

TEST_F(Actions, AimingGuardsAndTheRifleCoolDown) {
    GameObject* rifle = weapon("Rifle", "WeaponRifle");
    weapons->grapWeapon(rifle);
    // Without the rifle in the hands the aim command does nothing.
    options->uiButtonDynamicOptions("AIM_RIFLE");
    EXPECT_FALSE(me->m_CrossbowAim);
    options->uiButtonDynamicOptions("SWITCH_WEAPON");  // positions 0 and 1 are skipped: the rifle
    ASSERT_TRUE(me->m_Crossbow);

    // Refused while crawling, carrying something or dragging (the guard is not taken).
    for (bool* blocker : {&S::currentlyCrawling, &S::playerIsCurrentlyHoldingSomething, &S::currentlyDragging}) {
        *blocker = true;
        options->uiButtonDynamicOptions("AIM_RIFLE");
        EXPECT_FALSE(me->m_CrossbowAim);
        // If a refused command took the guard, the valid aim after this loop would be blocked too.
        EXPECT_TRUE(options->cameraSwitchIsNotBlocked);
        *blocker = false;
    }
    options->uiButtonDynamicOptions("AIM_RIFLE");
    // The pose flag changes at once, while the camera switch follows later: the third-person
    // camera is still on after 0.5 s.
    EXPECT_TRUE(me->m_CrossbowAim);
    EXPECT_FALSE(options->cameraSwitchIsNotBlocked);
    run(0.5f);
    // Without the guard this press would act as the toggle and end the aim.
    options->uiButtonDynamicOptions("AIM_RIFLE");  // again within 0.8 s: nothing
    EXPECT_TRUE(me->m_CrossbowAim);
    EXPECT_TRUE(third->enabled());
    // 0.5 + 0.4 = 0.9 s since the command, just past the 0.8 s block.
    run(0.4f);
    EXPECT_TRUE(options->cameraSwitchIsNotBlocked);
    EXPECT_TRUE(first->enabled() && !third->enabled()) << "the scope view is up";
    // The path leads to the mesh of the first outfit cut, which is switched off while the scope
    // view is up.
    EXPECT_FALSE(player->transform()
                     .GetChild(0)
                     ->GetChild(0)
                     ->GetChild(0)
                     ->gameObject()
                     .GetComponent<MeshRenderer>()
                     ->enabled());

    // Shots: 1.25 s apart, each costs a round; none at 0 rounds.
    options->uiButtonDynamicOptions("RIFLE_SHOOT");
    // Comes with no time in between, so it falls inside the cool-down: 15 rounds become 14, not
    // 13.
    options->uiButtonDynamicOptions("RIFLE_SHOOT");
    EXPECT_EQ(S::bulletsSniperRifleLeft, 14);
    // Waits out the 1.25 s, so that the next shot can be refused for lack of rounds and not
    // because of the cool-down.
    run(1.3f);
    S::bulletsSniperRifleLeft = 0;
    options->uiButtonDynamicOptions("RIFLE_SHOOT");
    EXPECT_EQ(S::bulletsSniperRifleLeft, 0);
    // A shot refused at 0 rounds leaves this block untaken.
    EXPECT_FALSE(options->blockedCoolDownSimplified);

    // The same command leaves the view and the rifle button comes back.
    options->uiButtonDynamicOptions("AIM_RIFLE");
    EXPECT_FALSE(me->m_CrossbowAim);
    EXPECT_TRUE(third->enabled() && !first->enabled());
    EXPECT_EQ(buttonShown(), "ButtonRifle");
    // Leaving the aim frees the guard at once, unlike entering it, which holds it for 0.8 s.
    EXPECT_TRUE(options->cameraSwitchIsNotBlocked);
}

TEST_F(Actions, FirstPersonViewAndTheZoomButton) {
    options->uiButtonDynamicOptions("AIM_EGO");
    // No time runs between the command and this check: this view switches at once, whereas the
    // rifle scope comes up after a delay.
    EXPECT_TRUE(first->enabled() && !third->enabled());
    EXPECT_FLOAT_EQ(pivot->transform().localPosition().y, 1.3f) << "ends with the camera height";
    options->uiButtonDynamicOptions("AIM_EGO");
    EXPECT_TRUE(third->enabled() && !first->enabled());

    // SetUp gives the cameras this name but not the tag, so it is set here before the zoom is
    // used.
    third->gameObject().setTag("MainCamera");
    // The button toggles on the current field of view: 59 and below go back to 60, while 59.5 and
    // 60 go to 27. The rows at 59 and 59.5 pin the boundary down between them.
    const struct { float before, after; } zooms[] = {{60, 27}, {59.5f, 27}, {59, 60}, {27, 60}};
    for (const auto& z : zooms) {
        third->fieldOfView = z.before;
        options->uiButtonDynamic("ZOOM_IN_DIRECTLY");
        EXPECT_FLOAT_EQ(third->fieldOfView, z.after) << z.before;
    }
}

TEST_F(Actions, CrawlCameraHeightsAndTheNoStandVolume) {
    auto* capsule = player->GetComponent<CapsuleCollider>();
    slider->setValue(0.9f);
    // The handler is called by hand after the value is set, and it copies the slider value to the
    // pivot's height.
    options->onValueChangedCamSlider();
    EXPECT_FLOAT_EQ(pivot->transform().localPosition().y, 0.9f);

    options->toggleCrawl();
    EXPECT_TRUE(S::currentlyCrawling && me->m_Crawling);
    EXPECT_FLOAT_EQ(capsule->height, 0.7f);
    EXPECT_FLOAT_EQ(pivot->transform().localPosition().y, 0.6f);
    // The slider is moved along with the pivot, so the two still agree after the camera drops for
    // the crawl.
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);

    // Jump and drag do nothing while crawling.
    options->uiButtonJump();
    EXPECT_FALSE(me->getAnimatorValue("Jumping"));

    S::preventToStayUpFromCrawling = true;  // inside a crawl-only passage
    // The toggle respects the volume's flag, whereas stopCrawl() below overrides it.
    options->toggleCrawl();
    EXPECT_TRUE(S::currentlyCrawling) << "cannot stand up here";
    options->stopCrawl();  // a forced stand-up works and clears the volume's flag
    EXPECT_FALSE(S::currentlyCrawling || me->m_Crawling || S::preventToStayUpFromCrawling);
    EXPECT_FLOAT_EQ(capsule->height, 1.6f);
    // Standing up returns to the standard 1.3, not to the 0.9 chosen with the slider before the
    // crawl.
    EXPECT_FLOAT_EQ(pivot->transform().localPosition().y, 1.3f);

    S::currentlyDragging = true;
    options->toggleCrawl();
    EXPECT_FALSE(S::currentlyCrawling) << "no crawling while dragging";
    S::currentlyDragging = false;
}

TEST_F(Actions, JumpOnceIn0_8SecondsAndHealsCountDown) {
    options->uiButtonJump();
    EXPECT_TRUE(me->getAnimatorValue("Jumping"));
    const Vector3 v = player->GetComponent<Rigidbody>()->velocity();
    EXPECT_GT(v.y, 0.5f) << "the impulse lifts her";
    run(0.5f);
    // If this press restarted the jump, it would last until about 1.3 s and the check at 0.9 s
    // would fail.
    options->uiButtonJump();  // still jumping: nothing
    run(0.4f);
    EXPECT_FALSE(me->getAnimatorValue("Jumping"));

    GameObject* label = make("TextHealthLeft");
    label->AddComponent<Text>()->text = "Heal (2)";
    GameObject* life = make("LifeOfChallengeOnly");
    // The fill image sits two levels below LifeOfChallengeOnly, and the heal is expected to find
    // and update it there.
    auto* bar = make("Fill", make("Back", life))->AddComponent<Image>();
    // The bar shows life as a share of 100, so 40 becomes a fill of 0.4.
    S::mercenaries_stats_new_life = 40;
    options->uiButtonHeal();
    EXPECT_EQ(S::getRemainingNumberOfHealth, 1);
    EXPECT_EQ(label->GetComponent<Text>()->text, "Heal (1)");
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.4f);
    S::getRemainingNumberOfHealth = 0;
    // Drops the sounds recorded so far, so the count below covers this one call.
    engine.system<AudioSystem>().clearPlayed();
    options->uiButtonHeal();
    EXPECT_EQ(label->GetComponent<Text>()->text, "Heal (1)") << "no heal left: the label stays";
    EXPECT_EQ(S::getRemainingNumberOfHealth, 0);
    EXPECT_EQ(played("fail"), 1) << "the fail sound instead";
}

TEST_F(Actions, BathWaterSprinklesAfterASecondAndIsGoneAfterAMinute) {
    GameObject* water = make("WaterSplatterTemplate");
    auto* template_ = water->AddComponent<ParticleSystem>();
    template_->emitting = false;
    // The template is assigned before init() runs, and is already off, so an emitting copy must
    // have been switched on by the bath code.
    options->myWaterSplatter = water;
    options->init();
    GameObject* tub = make("BathTub");
    tub->transform().setPosition(Vector3(4, 0.3f, 2));
    options->useBathTub(tub);
    run(0.9f);
    EXPECT_EQ(options->latestSplatter.get(), nullptr) << "not before a second";
    run(0.2f);
    GameObject* effect = options->latestSplatter.get();
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect, water) << "a copy of the template";
    // The effect is offset from the tub by -0.6 in x and +2 in y: (4, 0.3, 2) becomes (3.4, 2.3,
    // 2).
    EXPECT_EQ(effect->transform().position(), Vector3(3.4f, 2.3f, 2));
    EXPECT_TRUE(effect->GetComponent<ParticleSystem>()->emitting);
    EXPECT_FALSE(template_->emitting) << "the template stays off";
    // About 61.1 s have passed since the bath was used: one second of delay, the 60 s of life and
    // a small margin. The handle reads as null once the effect is gone.
    run(60.0f);
    EXPECT_EQ(options->latestSplatter.get(), nullptr) << "removed after 60 s";
}

TEST_F(Actions, DragZoneArmsTheDragAndTheHandHoldsTheBody) {
    // A dead NPC: its drag zone six levels below its root, a heavy "RightHand" part.
    GameObject* npc = make("Soldier");
    GameObject* level = npc;
    // Five parts plus the zone itself give the six levels; with another depth the zone's parent
    // six steps up would not be the soldier's root.
    for (int i = 0; i < 5; ++i) level = make("part", level);
    auto* zone = make("DragZone", level)->AddComponent<DragTrigger>();
    GameObject* hand = make("RightHand", npc);
    // Starts kinematic so that the change to a limp body can be seen once the drag begins.
    hand->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* grip = make("HandForDeadBodyDragging(Clone)", player);
    grip->transform().setLocalPosition(Vector3(0.3f, 0.9f, 0.4f));
    options->textDragKill = make("TextDragKill")->AddComponent<Text>();
    auto* capsule = player->GetComponent<CapsuleCollider>();

    options->toggleDrag();
    EXPECT_FALSE(S::currentlyDragging) << "nothing to drag outside a zone";
    // The handler is called directly with the player's capsule, so no physics step is needed to
    // arm the drag.
    zone->OnTriggerEnter(*capsule);
    EXPECT_TRUE(S::canDrag);
    EXPECT_EQ(options->npcToDrag.get(), npc) << "the root six levels above the zone";
    EXPECT_EQ(options->textDragKill->text, "Drag");

    S::currentlyCrawling = true;
    options->toggleDrag();
    EXPECT_FALSE(S::currentlyDragging) << "not while crawling";
    S::currentlyCrawling = false;
    options->toggleDrag();
    EXPECT_TRUE(S::currentlyDragging && me->m_Dragging);
    EXPECT_FALSE(hand->GetComponent<Rigidbody>()->isKinematic) << "the body goes limp";
    EXPECT_FLOAT_EQ(hand->GetComponent<Rigidbody>()->mass, 150.0f);
    // The hand is brought to the grip during a frame, so its position is checked after one has
    // run.
    engine.Frame(1.0f / 60.0f);
    EXPECT_LT(glm::length(hand->transform().position() - grip->transform().position()), 1e-4f)
        << "the handle follows her hand";

    zone->OnTriggerExit(*capsule);
    EXPECT_FALSE(S::canDrag);
    EXPECT_EQ(options->textDragKill->text, "");
    EXPECT_TRUE(S::currentlyDragging) << "leaving the zone keeps the body in her hand";
    // Letting go works although canDrag is already false: the zone is needed to start a drag, not
    // to end it.
    options->toggleDrag();
    EXPECT_FALSE(S::currentlyDragging || me->m_Dragging);
}

TEST_F(Actions, CancelStandsUpFromAChairBeforeAnythingElse) {
    GameObject* chair = make("SchoolChair");
    chair->transform().setPosition(Vector3(3, 0, 0));
    FindComponent<SittingColliderLogic>(engine, "SittingColliderLogic")->activateSittingLogic(chair, 0.5f);
    EXPECT_TRUE(me->m_SitPose1);
    EXPECT_FALSE(player->GetComponent<CapsuleCollider>()->enabled());
    // Gives the cancel command a second thing it could act on, to show that one press deals with
    // the chair alone.
    S::playerIsCurrentlyHoldingSomething = true;
    options->uiButtonDynamicOptions("CANCEL_ACTION");
    EXPECT_FALSE(me->m_SitPose1);
    EXPECT_TRUE(S::playerIsCurrentlyHoldingSomething) << "standing up only";
    // The chair is at x = 3, so standing up puts her at 3 + 0.35 = 3.35.
    EXPECT_NEAR(player->transform().position().x, 3.35f, 1e-4f) << "0.35 to her right";
    // Standing up again does nothing.
    options->uiButtonDynamicOptions("CANCEL_ACTION");
    // A second side step would have put her at 3.7.
    EXPECT_NEAR(player->transform().position().x, 3.35f, 1e-4f);
}

TEST_F(Actions, CatCommandsSendTheCatToHerAndStopIt) {
    GameObject* cat = &testing_player::MakeCharacter(engine, "CuCat", "Cat", "Cat")->gameObject();
    auto* agent = cat->AddComponent<NavMeshAgent>();
    // Switched off first, so that finding it enabled later can be credited to the call command.
    agent->setEnabled(false);
    auto* control = cat->AddComponent<AICharacterControl>();
    engine.Frame(1.0f / 60.0f);
    options->uiButtonDynamicOptionsCat("CAT_CALL");
    EXPECT_TRUE(agent->enabled());
    EXPECT_EQ(control->target.get(), player);
    options->uiButtonDynamicOptionsCat("CAT_STOP");
    EXPECT_FALSE(agent->enabled());
    EXPECT_EQ(control->target.get(), nullptr);
    // The target is already null after CAT_STOP, so a command handled here by mistake would show
    // up as the player being set again.
    options->uiButtonDynamicOptions("CAT_CALL");  // a cat command sent to the action dispatcher: nothing
    EXPECT_EQ(control->target.get(), nullptr);
}

TEST_F(Actions, MenuClosesOnTheButtonOfTheWeaponInTheHands) {
    GameObject* save = make("SaveGame");
    auto* store = save->AddComponent<SaveGame>();
    // The first row sets two flags to show that the katana takes precedence over the crossbow.
    // Empty hands share the katana's button.
    const struct {
        bool katana, crossbow, rifle;
        const char* shown;
    } cases[] = {
        {true, true, false, "ButtonKill"},
        {false, true, false, "ButtonAimCrossbow"},
        {false, false, true, "ButtonRifle"},
        {false, false, false, "ButtonKill"},
    };
    for (const auto& c : cases) {
        S::boolKirelHasKatanaEquipped = c.katana;
        S::boolKirelHasCrossbowEquipped = c.crossbow;
        S::boolKirelHasRifleEquipped = c.rifle;
        store->uiMenuButtonExitMenu();
        EXPECT_EQ(buttonShown(), c.shown);
    }
    // Widths follow 16:9 with the fraction cut off: 480 * 16 / 9 = 853.3 gives 853, while 720 and
    // 1080 come out whole.
    const struct { int height, width; } resolutions[] = {{720, 1280}, {1080, 1920}, {480, 853}};
    for (const auto& r : resolutions) EXPECT_EQ(SaveGame::ResolutionWidthFor(r.height), r.width) << r.height;
}

TEST_F(Actions, RestartSkipsTheFlightAndTheAdAndLeavesTheScene) {
    make("SaveGame")->AddComponent<SaveGame>();
    GameObject* katana = weapon("Katana", "Weapon");
    weapons->grapWeapon(katana);
    // A speed other than 1, so the last check proves that the restart puts normal time back.
    engine.time().timeScale = 6.0f;
    // Set beforehand because the restart is expected to keep this name and so load the same level.
    LoadingScene::LoadingSceneName = "SceneKirelsMercenaries";
    auto* flight = make("CameraManagerStoryMode")->AddComponent<CameraManagerStoryMode>();
    flight->uiRestart();
    EXPECT_TRUE(S::skipAdsOnce && S::skipPreview);
    EXPECT_EQ(LoadingScene::LoadingSceneName, "SceneKirelsMercenaries") << "the same level again";
    EXPECT_FALSE(S::equippedKatana) << "weapons dropped on the way out";
    EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);
}

}  // namespace
}  // namespace vex::test

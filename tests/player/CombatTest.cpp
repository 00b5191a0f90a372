// The kill button and the ranged weapons on a rig built in code: the player
// with her skeleton, soldiers from the NPC template (their stealth-kill volume
// six levels below the root, the neck at its child-index path), the kill
// button with its caption and cool-down, the stealth-kill cameras, the stick,
// the first-person crossbow and the rifle's aiming point.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PlayerTestSupport.h"
#include "common/AllStaticMemberVariable.h"
#include "common/InputFlags.h"
#include "common/LoadingScene.h"
#include "npc/AI.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/SceneFile.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/input/TouchStick.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/CuePalette.h"
#include "platform/ui/Widgets.h"
#include "player/CooldownKill.h"
#include "player/CrossbowArrow.h"
#include "player/CrossbowFire.h"
#include "player/KatanaLogicBlood.h"
#include "player/RaycastRifle.h"
#include "player/TriggerStealthKill.h"
#include "player/UIOptions.h"
#include "presentation/AudioManagerArchive.h"
#include "presentation/BarManager.h"
#include "presentation/camera/CameraManager.h"
#include "state/SaveGame.h"

namespace vex::test {
namespace {

using S = AllStaticMemberVariable;

// Stands still: the motor's per-step call, so its animator runs (an NPC's walking driver does this in the game).
class Stand : public Component {
public:
    void FixedUpdate() override {
        // A body without a ThirdPersonCharacter is left alone; with one, the zero direction keeps
        // her on the spot while the character still gets its call in every fixed step.
        if (auto* m = GetComponent<ThirdPersonCharacter>()) m->Move(Vector3(0.0f), false, false);
    }
};

// These two are the reference colours for the whole suite: red stands for an armed kill button or
// a marked target, green for a button that is merely ready.
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};

// The four channels are compared exactly, with no tolerance, so a colour that was blended or
// rounded on its way counts as different.
bool Same(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// GoogleTest builds a new fixture for each test, so the engine and every object in it start fresh.
// The S and InputFlags statics outlive the engine, which is why both SetUp and TearDown reset
// them. The raw pointers below are filled by SetUp and point at objects and components living in
// the engine, so they must not be used after a test destroys their object.
struct Combat : ::testing::Test {
    Engine engine;
    ThirdPersonCharacter* me = nullptr;
    GameObject* player = nullptr;
    UIOptions* options = nullptr;
    CooldownKill* coolDown = nullptr;
    Image *buttonImage = nullptr, *coolDownImage = nullptr;
    Text* caption = nullptr;
    TouchStick* stick = nullptr;
    CameraManager* cameras = nullptr;
    Camera *mainCamera = nullptr, *stealth1 = nullptr, *stealth2 = nullptr;

    // The position is local: with a parent it is an offset from that parent, without one the
    // object becomes a root and the position is its place in the world.
    GameObject* make(const std::string& name, GameObject* parent = nullptr, Vector3 at = Vector3(0.0f)) {
        GameObject* o = engine.CreateGameObject(name, parent ? &parent->transform() : nullptr);
        o->transform().setLocalPosition(at);
        return o;
    }

    void SetUp() override {
        // The shared reset has to run first; the assignments after it lay this suite's own
        // starting values on top.
        testing_player::ResetStatics();
        S::boolKirelHasRifleEquipped = S::boolKirelHasCrossbowEquipped = false;
        S::currentlyDragging = S::currentlyCrawling = false;
        // Level 0 means no level chosen, and MeleeDamage then gives infinity, so a blow kills
        // outright unless a test picks a level.
        S::mercenaries_level_to_play = 0;
        S::mercenaries_stats_new_damage = 1;
        // With skill 7 the cool-down lasts 1120 / 110, about 10.2 seconds, and the cool-down test
        // times its presses by this.
        S::mercenaries_stats_new_cooldown = 7;
        // The tests count kills from here: after exactly one death they expect 21.
        S::getRemainingNumberOfNPCs = 22;
        // The cinematic cameras are off by default; a test that wants them clears this flag and
        // runs a frame before the kill so that the camera manager notices.
        S::noStealthKillCamera = true;
        S::diDismembering = false;
        S::totalKillsWithKatanaAfterCleaning = 0;
        S::equippedKatana = nullptr;
        S::bulletsSniperRifleLeft = 15;

        me = testing_player::MakeCharacter(engine, "Player", "Player", "Player");
        player = &me->gameObject();
        GameObject* floor = make("Floor", nullptr, Vector3(0, -0.5f, 0));
        floor->AddComponent<BoxCollider>()->size = Vector3(40, 1, 40);
        player->AddComponent<Stand>();
        // The inner call runs first, so this gives a short bone chain of Hips one unit up with
        // Spine below it.
        make("Spine", make("Hips", player, Vector3(0, 1, 0)));

        GameObject* hud = make("HUD");
        // Keep the object names when changing this rig: ColourKillButton, for one, is handed only
        // the engine and a colour, not the pointers stored here.
        GameObject* button = make("ButtonKill", hud);
        buttonImage = button->AddComponent<Image>();
        button->AddComponent<Button>();
        caption = make("TextButtonKill", button)->AddComponent<Text>();
        GameObject* ring = make("CoolDownKill", hud);
        coolDownImage = ring->AddComponent<Image>();
        // The ring starts full, so the drop to 0 that a blow causes can be told from the starting
        // state.
        coolDownImage->fillAmount = 1.0f;
        coolDown = ring->AddComponent<CooldownKill>();
        stick = make("MobileJoystick", hud)->AddComponent<TouchStick>();
        // A second stick with a different axes name stands beside the first. The tests follow only
        // `stick`, the one that a stealth kill must switch off and give back.
        make("Movestick", hud)->AddComponent<TouchStick>()->axesName = "Other";

        GameObject* audio = make("AudioManager");
        audio->AddComponent<AudioSource>();
        audio->AddComponent<AudioManagerArchive>();

        mainCamera = make("MainCamera")->AddComponent<Camera>();
        stealth1 = make("Stealth1Camera1")->AddComponent<Camera>();
        stealth2 = make("Stealth2Camera1")->AddComponent<Camera>();
        // Both kill cameras start disabled, so finding one enabled later proves that the kill
        // switched to it.
        stealth1->setEnabled(false);
        stealth2->setEnabled(false);
        cameras = make("CameraManager")->AddComponent<CameraManager>();
        cameras->mainCamera = mainCamera;
        cameras->stealthkill1Camera1 = stealth1;
        cameras->stealthkill2Camera1 = stealth2;

        GameObject* splatter = make("SplatterTemplate");
        splatter->AddComponent<ParticleSystem>();
        GameObject* neck = make("SplatterNeckTemplate");
        neck->AddComponent<ParticleSystem>();
        options = make("OptionsWithScript")->AddComponent<UIOptions>();
        // The options object gets its player and both splatter templates before the first frame
        // runs, so its start-up already finds them set.
        options->targetPlayer = player;
        options->mySplatter = splatter;
        options->mySplatterNeck = neck;
        // One frame lets the components start up before the test body touches them. The cool-down
        // flag is cleared only afterwards, so whatever start-up leaves in it cannot block the
        // first press.
        engine.Frame(1.0f / 60.0f);
        // Ready for a blow.
        coolDown->isCoolDownKillRunning = false;
    }
    // The statics survive into whichever test runs next in this process, so they are put back here
    // too. The two assignments follow the reset for the same reason as in SetUp.
    void TearDown() override {
        testing_player::ResetStatics();
        S::getRemainingNumberOfNPCs = 50;
        S::noStealthKillCamera = true;
    }

    // A soldier from the NPC template, named before its components wake (as a scene places one); no
    // floor under it matters, its body floats rather than falls.
    AI* soldier(const std::string& name, Vector3 at, float facingY = 0.0f) {
        // The holder is switched off before the NPC is created under it, which keeps the NPC's
        // components asleep while its name and gravity are set. Moving the NPC to the root wakes
        // it. The holder may be destroyed only after that move, because a parent takes its
        // children with it.
        GameObject* holder = make("Holder");
        holder->SetActive(false);
        GameObject* npc = Prefabs::Instantiate(engine, "NPC", at, math::Euler(0, facingY, 0), &holder->transform());
        EXPECT_NE(npc, nullptr);
        npc->setName(name);
        npc->GetComponent<Rigidbody>()->useGravity = false;
        npc->transform().SetParent(nullptr);
        engine.DestroyImmediate(holder);
        return npc->GetComponent<AI>();
    }
    // The rifle's aim with its crosshair bar "H" and the gotcha/normal colour images, as the HUD wires them.
    struct Rifle {
        // The field order matters: tests unpack this struct by position as aim, ray, cross and
        // bar, so reordering the fields would silently swap the two GameObject pointers.
        GameObject* aim;
        RaycastRifle* ray;
        GameObject* cross;
        Image* bar;
    };
    // The target colour is fixed to red, while the caller picks the colour for no target: green in
    // the ray test, near-white in the palette test.
    Rifle rifle(const Color& normalColour) {
        Rifle r{};
        r.aim = make("RifleAim");
        r.ray = r.aim->AddComponent<RaycastRifle>();
        r.cross = make("RifleCrosshair");
        r.bar = make("H", r.cross)->AddComponent<Image>();
        auto* gotcha = make("Gotcha")->AddComponent<Image>();
        gotcha->color = kRed;
        auto* normal = make("Normal")->AddComponent<Image>();
        normal->color = normalColour;
        // The ray component gets whole images for its two states and takes the bar's colour from
        // them, so the tests compare the bar with the colours set above.
        r.ray->crossHair = r.cross;
        r.ray->gotcha = gotcha;
        r.ray->normal = normal;
        return r;
    }
    // The volume is found by name although it lies six levels down. The result is null when the
    // soldier has none, and enterZone uses it unchecked, so enterZone may only be given a soldier
    // from the template.
    GameObject* volumeOf(AI* ai) {
        Transform* t = ai->transform().Find("TriggerStealthKill");
        return t ? &t->gameObject() : nullptr;
    }
    // The trigger handler is called directly with her capsule, so the zone arms at once, without a
    // physics step and without her standing inside the volume.
    void enterZone(AI* ai) { volumeOf(ai)->GetComponent<TriggerStealthKill>()->OnTriggerEnter(*me->m_Capsule); }
    // The count covers everything played since the engine was created. A test that presses twice
    // therefore expects the same number again when the second press must stay silent.
    int played(const std::string& clip) {
        int n = 0;
        for (const auto& p : engine.system<AudioSystem>().played())
            if (p.clip == clip) ++n;
        return n;
    }
    int playedTotal() { return static_cast<int>(engine.system<AudioSystem>().played().size()); }
    void run(float seconds) { engine.RunSeconds(seconds); }
    // Runs until the kill has ended (or `limit` seconds).
    float runKill(float limit = 12.0f) {
        // The result is the simulated time the kill still needed, in steps of 0.02 s: 0 when none
        // is running, about `limit` when it never ends. Callers therefore have to check the flag
        // afterwards to tell an ended kill from a timeout.
        float t = 0;
        while (t < limit && InputFlags::playerIsCurrentlyDoingStealthKill) {
            engine.Frame(1.0f / 50.0f);
            t += 1.0f / 50.0f;
        }
        return t;
    }
    // Both halves must hold: the enabled flag on its own, or a victim left over without the flag,
    // does not count as armed.
    bool armed() const { return S::stealhKillEnabled && options->npcToKillStealth.get() != nullptr; }
};

TEST_F(Combat, TheZoneSixLevelsUpArmsTheButtonOnlyBehindAnUnwarnedLivingNpc) {
    AI* npc = soldier("Schoolgirl_20_AI", Vector3(0, 0, 2));
    GameObject* volume = volumeOf(npc);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(TriggerStealthKill::NpcRoot(*volume), &npc->gameObject()) << "the root is six levels up";
    // A volume too close to the top has no NPC root.
    GameObject* shallow = make("Shallow", make("A", make("B")));
    EXPECT_EQ(TriggerStealthKill::NpcRoot(*shallow), nullptr);

    // The stranger carries an NPC-like name and a capsule but nothing else, so it can enter the
    // zone as a body that is not the player.
    GameObject* stranger = make("Schoolgirl_21_AI");
    auto* strangerCapsule = stranger->AddComponent<CapsuleCollider>();
    // Each row after the first changes a single condition of the row that arms, so a failure
    // points at the one check that broke.
    const struct {
        const char* what;
        bool seen, knockedOut, byPlayer, arms;
    } cases[] = {
        {"fresh soldier, the player enters", false, false, true, true},
        {"the soldier has seen her", true, false, true, false},
        {"the soldier is knocked out", false, true, true, false},
        {"another body enters", false, false, false, false},
    };
    auto* trigger = volume->GetComponent<TriggerStealthKill>();
    for (const auto& c : cases) {
        // Every case starts unarmed and green; otherwise the first row's armed state would carry
        // over and hide a handler that fails to act.
        S::stealhKillEnabled = false;
        options->npcToKillStealth = nullptr;
        TriggerStealthKill::ColourKillButton(engine, kGreen);
        npc->aiHasSeenKirel = c.seen;
        npc->iAmKnockedOut = c.knockedOut;
        trigger->OnTriggerEnter(c.byPlayer ? static_cast<Collider&>(*me->m_Capsule) : *strangerCapsule);
        EXPECT_EQ(armed(), c.arms) << c.what;
        EXPECT_EQ(options->npcToKillStealth.get(), c.arms ? &npc->gameObject() : nullptr) << c.what;
        for (const Color& shown : {buttonImage->color, coolDownImage->color, caption->color})
            EXPECT_TRUE(Same(shown, c.arms ? kRed : kGreen)) << c.what;
    }

    // Leaving: green again; a dead player's exit changes nothing.
    npc->aiHasSeenKirel = npc->iAmKnockedOut = false;
    // The last case left the zone unarmed, so it is armed again here to give the exits something
    // to undo.
    trigger->OnTriggerEnter(*me->m_Capsule);
    me->m_Die = true;
    trigger->OnTriggerExit(*me->m_Capsule);
    EXPECT_TRUE(armed());
    me->m_Die = false;
    trigger->OnTriggerExit(*me->m_Capsule);
    EXPECT_FALSE(armed());
    EXPECT_TRUE(Same(caption->color, kGreen));
}

TEST_F(Combat, ThePressIsRefusedWhileAimingKillingOrAgainstARestrainedNpc) {
    // One unit away and a witness, this soldier could be struck by an ordinary blow, so a press
    // without effect must come from the refusal and not from distance.
    AI* npc = soldier("Schoolgirl_20_AI", Vector3(0, 0, 1));
    npc->aiHasSeenKirel = true;  // within reach of a blow too
    auto* victim = npc->GetComponent<ThirdPersonCharacter>();
    // Each row holds the address of a flag, so one loop can set and clear flags that live in the
    // player, the victim and the statics alike.
    const struct {
        const char* what;
        bool* flag;
    } cases[] = {
        {"a crossbow or rifle in the hands", &me->m_Crossbow},
        {"a stealth kill running", &InputFlags::playerIsCurrentlyDoingStealthKill},
        {"the NPC sits", &victim->m_SitPose1},
        {"the NPC sits (pose 3)", &victim->m_SitPose3},
        {"the NPC is tied to a chair", &victim->aiVariables.sitPoseTiedUpOnChair},
        {"the NPC is tied, legs apart", &victim->aiVariables.sitPoseTiedUpOnChairLegSpread},
        {"the NPC is arrested", &victim->aiVariables.isArrested},
        {"dragging a body in the zone", &S::currentlyDragging},
    };
    for (const auto& c : cases) {
        // The zone is armed again for every row, so each refusal is put down to that row's flag
        // and not to a kill button that had nothing to offer.
        S::stealhKillEnabled = true;
        options->npcToKillStealth = &npc->gameObject();
        *c.flag = true;
        // The total is taken just before the press, so any new sound at all, whichever weapon it
        // belongs to, shows that a blow slipped through.
        const int sounds = playedTotal();
        options->tryToKill();
        EXPECT_FALSE(victim->m_StealthKill1_b || victim->m_StealthKill2_b) << c.what;
        EXPECT_EQ(playedTotal(), sounds) << c.what << ": no blow either";
        EXPECT_FALSE(coolDown->isCoolDownKillRunning) << c.what;
        EXPECT_FALSE(npc->iAmKnockedOut) << c.what;
        *c.flag = false;
    }
}

TEST_F(Combat, KatanaStealthKillPlacesHerBehindAndEndsWhenTheVictimFalls) {
    S::noStealthKillCamera = false;
    S::boolKirelHasKatanaEquipped = true;
    // Turned by 90 degrees, the soldier faces +X. A placement that used world axes instead of the
    // victim's own would then end up in the wrong spot and fail the check below.
    AI* npc = soldier("Schoolgirl_20_AI", Vector3(2, 0, 3), 90.0f);
    engine.Frame(1.0f / 60.0f);  // the camera manager takes the option
    GameObject* victim = &npc->gameObject();
    enterZone(npc);
    ASSERT_TRUE(armed());
    options->tryToKill();
    EXPECT_TRUE(InputFlags::playerIsCurrentlyDoingStealthKill);
    EXPECT_TRUE(me->m_StealthKill1_a);
    EXPECT_TRUE(S::diDismembering);
    EXPECT_FALSE(stick->enabled()) << "the stick is switched off";
    EXPECT_TRUE(stealth1->enabled() && !mainCamera->enabled()) << "the cinematic camera";
    // Her body turning kinematic is the sign that she has been put in place; the loop waits at
    // most 60 frames, one second, for it before the position is measured.
    for (int i = 0; i < 60 && !me->m_Rigidbody->isKinematic; ++i) engine.Frame(1.0f / 60.0f);
    const Transform& t = victim->transform();
    // She stands 0.17 behind the victim and 0.05 to its left. For a victim at (2, 0, 3) facing +X
    // that is x = 1.83 and z = 3.05.
    const Vector3 expected = t.position() - 0.17f * t.forward() - 0.05f * t.right();
    EXPECT_NEAR(glm::length(player->transform().position() - expected), 0.0f, 1e-3f);
    EXPECT_TRUE(me->m_Rigidbody->isKinematic && !me->m_Rigidbody->useGravity);

    const float took = runKill();
    EXPECT_FALSE(InputFlags::playerIsCurrentlyDoingStealthKill);
    // The lower bound catches a kill that ends at once, since runKill would then return close to
    // 0.
    EXPECT_GT(took, 2.0f) << "the paired animation plays out first";
    EXPECT_TRUE(npc->iAmKnockedOut);
    EXPECT_EQ(S::getRemainingNumberOfNPCs, 21);
    EXPECT_FALSE(me->m_Rigidbody->isKinematic);
    EXPECT_TRUE(me->m_Rigidbody->useGravity);
    EXPECT_EQ(played("katana_stealth_kill"), 1) << "the cut at 1.2 s";
    // The neck effect, the bloody texture and the return of the main camera all come after the
    // fall, so the scene runs on before they are checked.
    run(4.0f);
    // The neck effect hangs on the bone at the neck's child-index path; the body is bloody.
    Transform* neck = victim->transform()
                          .GetChild(0)
                          ->GetChild(1)
                          ->GetChild(0)
                          ->GetChild(6)
                          ->GetChild(0)
                          ->GetChild(0)
                          ->GetChild(0)
                          ->GetChild(2);
    // The child-index path above depends on the order of the template's bones; the name check that
    // follows catches a template whose children were reordered.
    ASSERT_NE(neck, nullptr);
    EXPECT_EQ(neck->gameObject().name(), "Neck");
    // The effect may hang beside other children of the neck, so a single match among them is
    // enough.
    bool neckEffect = false;
    for (int i = 0; i < neck->childCount(); ++i)
        neckEffect = neckEffect || neck->GetChild(i)->gameObject().name() == "SplatterNeckTemplate(Clone)";
    EXPECT_TRUE(neckEffect);
    EXPECT_EQ(victim->transform()
                  .GetChild(0)
                  ->GetChild(0)
                  ->GetChild(0)
                  ->gameObject()
                  .GetComponent<MeshRenderer>()
                  ->materials[0]
                  .mainTexture,
              "schoolwear_000_m_Color_Black_Bloody");
    EXPECT_TRUE(mainCamera->enabled()) << "the main camera 1.7 s after the fall";
}

TEST_F(Combat, BareHandedStealthKillStandsFurtherBackAndLogsIt) {
    // The soldier faces +Z from z = 3, so standing behind it means a smaller z for her.
    AI* npc = soldier("Schoolgirl_20_AI", Vector3(0, 0, 3));
    enterZone(npc);
    // Earlier log lines are dropped, so a match below can only come from this kill.
    Log::ClearCapture();
    options->tryToKill();
    EXPECT_TRUE(me->m_StealthKill2_a);
    EXPECT_TRUE(npc->GetComponent<ThirdPersonCharacter>()->m_StealthKill2_b);
    EXPECT_FALSE(S::diDismembering) << "bare hands take no head";
    bool logged = false;
    for (const auto& line : Log::Captured()) logged = logged || line == "Stealth Kill";
    EXPECT_TRUE(logged);
    run(0.3f);
    // The bare-handed distance is 0.55, giving z = 2.45, against 0.17 with the katana.
    EXPECT_NEAR(player->transform().position().z, 3.0f - 0.55f, 1e-3f);
    options->tryToKill();  // a second press during the kill does nothing
    // A second press that fell through to an ordinary blow would have played the punch, so a count
    // of 0 shows it was swallowed.
    EXPECT_EQ(played("punch2"), 0);
    runKill();
    EXPECT_TRUE(npc->iAmKnockedOut);
    EXPECT_FALSE(me->m_Rigidbody->isKinematic);
    EXPECT_FALSE(armed()) << "the body's zone no longer offers a kill";
    EXPECT_TRUE(Same(caption->color, kGreen));
    // Should the zone still name the body, the next press is a blow, not a kill on it.
    S::stealhKillEnabled = true;
    options->npcToKillStealth = &npc->gameObject();
    options->tryToKill();
    EXPECT_FALSE(InputFlags::playerIsCurrentlyDoingStealthKill);
    EXPECT_TRUE(coolDown->isCoolDownKillRunning);
}

TEST_F(Combat, AVictimGoneMidKillEndsItCleanly) {
    const struct {
        const char* what;
        bool destroy;  // removed (its timer, a scene change) rather than killed another way
    } cases[] = {{"the victim is removed", true}, {"the victim dies by a bolt", false}};
    // The cinematic cameras are switched on here, because handing the view back to the main camera
    // is part of what an interrupted kill must do.
    S::noStealthKillCamera = false;
    // Both cases share one engine, so each round has to leave the scene clean for the next.
    for (const auto& c : cases) {
        S::boolKirelHasKatanaEquipped = true;
        AI* npc = soldier("Schoolgirl_20_AI", Vector3(0, 0, 3));
        engine.Frame(1.0f / 60.0f);
        enterZone(npc);
        options->tryToKill();
        // Half a second in, she is already fixed in place behind the victim but the cut at 1.2 s
        // has not come, so the kill is broken off in its middle. The two assertions after this
        // confirm it.
        run(0.5f);
        ASSERT_TRUE(me->m_Rigidbody->isKinematic) << c.what;
        ASSERT_TRUE(stealth1->enabled()) << c.what;
        if (c.destroy)
            engine.Destroy(&npc->gameObject());
        else
            npc->makeThisDie();
        run(0.2f);
        EXPECT_FALSE(InputFlags::playerIsCurrentlyDoingStealthKill) << c.what;
        EXPECT_FALSE(me->m_StealthKill1_a) << c.what;
        EXPECT_FALSE(me->stealthKillRunning()) << c.what;
        EXPECT_TRUE(stick->enabled()) << c.what << ": the stick is given back";
        EXPECT_FALSE(me->m_Rigidbody->isKinematic) << c.what;
        EXPECT_TRUE(me->m_Rigidbody->useGravity) << c.what;
        EXPECT_TRUE(mainCamera->enabled() && !stealth1->enabled()) << c.what;
        EXPECT_FALSE(S::diDismembering) << c.what;
        EXPECT_FALSE(armed()) << c.what;
        run(3.0f);  // the blood routines of the kill find nothing to act on
        EXPECT_FALSE(me->m_Rigidbody->isKinematic) << c.what;
        // In the bolt case the body is still there and has to be removed by hand. The short run
        // afterwards lets the removal happen before the next soldier of the same name appears.
        if (!c.destroy) engine.Destroy(&npc->gameObject());
        run(0.1f);
    }
}

TEST_F(Combat, ASceneEndingMidKillLeavesNoFlagForTheNextScene) {
    AI* npc = soldier("Schoolgirl_20_AI", Vector3(0, 0, 3));
    enterZone(npc);
    options->tryToKill();
    run(0.3f);
    ASSERT_TRUE(InputFlags::playerIsCurrentlyDoingStealthKill);
    // Destroying both partners stands in for the end of a scene. The flag is a static and does not
    // vanish with them, so left set it would make the next scene believe a kill was still running.
    engine.Destroy(player);
    engine.Destroy(&npc->gameObject());
    run(0.1f);
    EXPECT_FALSE(InputFlags::playerIsCurrentlyDoingStealthKill);
}

TEST_F(Combat, MeleeDamageByLevelAndTheReachOfABlow) {
    // The rows fit stat / (5 x level): 5 / 5 = 1, 5 / 10 = 0.5 and 7 / 150 = 0.0466667, while
    // level 0 divides to infinity.
    const struct {
        int stat, level;
        float damage;
    } damages[] = {{5, 0, std::numeric_limits<float>::infinity()}, {5, 1, 1.0f}, {5, 2, 0.5f}, {7, 30, 0.0466667f}};
    for (const auto& d : damages) {
        const float got = UIOptions::MeleeDamage(d.stat, d.level);
        // Infinity needs its own branch, because infinity minus infinity is not a number and
        // EXPECT_NEAR could never pass on it.
        if (std::isinf(d.damage))
            EXPECT_TRUE(std::isinf(got) && got > 0);
        else
            EXPECT_NEAR(got, d.damage, 1e-6f) << d.level;
    }

    // A squared distance of exactly 7 is out of reach; a hair less is in.
    float z = std::sqrt(3.0f);
    // The rounded square root need not square back to exactly 3, so z moves through neighbouring
    // floats, at most 16 of them, until 4 + z * z is exactly 7. The assertion stops the test if no
    // such float was found.
    for (int i = 0; i < 16 && 4.0f + z * z != 7.0f; ++i) z = std::nextafter(z, 4.0f + z * z < 7.0f ? 10.0f : 0.0f);
    ASSERT_EQ(4.0f + z * z, 7.0f);
    // From the exact boundary the value steps towards zero until the sum first drops below 7,
    // which gives the largest distance still in reach.
    float inside = z;
    while (4.0f + inside * inside >= 7.0f) inside = std::nextafter(inside, 0.0f);
    // With x = 2 giving the 4 and z giving the 3, the squared distance from the origin lands
    // exactly on the limit.
    AI* npc = soldier("Schoolgirl_20_AI", Vector3(2.0f, 0, z));
    npc->aiHasSeenKirel = true;
    EXPECT_FALSE(options->isAIThatSawKirelInRange());
    npc->transform().setPosition(Vector3(2.0f, 0, inside));
    EXPECT_TRUE(options->isAIThatSawKirelInRange());
    // One that has not seen her never counts.
    npc->aiHasSeenKirel = false;
    EXPECT_FALSE(options->isAIThatSawKirelInRange());
}

TEST_F(Combat, BlowsCoolDownHitTheNearestAwakeWitnessAndKillWithinTheDyingSequence) {
    S::mercenaries_level_to_play = 1;
    S::mercenaries_stats_new_damage = 1;  // 0.2 a blow
    // Squared, the distances are 1 for this one and 2.25 for the other, both below 7. The nearer
    // would be struck if being knocked out did not rule it out as a target.
    AI* near = soldier("Schoolgirl_20_AI", Vector3(0, 0, 1));
    AI* far = soldier("Schoolgirl_21_AI", Vector3(1.5f, 0, 0));
    near->aiHasSeenKirel = far->aiHasSeenKirel = true;
    near->iAmKnockedOut = true;  // passes the reach test, is never the target
    // The bar's horizontal scale is the soldier's health, so a blow of 0.2 takes it from 1 to 0.8.
    GameObject* farHealth = &far->transform().GetChild(1)->GetChild(0)->GetChild(0)->gameObject();

    options->tryToKill();
    EXPECT_EQ(played("punch2"), 1);
    EXPECT_TRUE(me->m_Action);
    EXPECT_NEAR(farHealth->transform().localScale().x, 0.8f, 1e-5f) << "the awake one is hit";
    // The soldier that is hit stands on the +X axis, and facing that way is a turn of 90 degrees
    // about Y.
    EXPECT_NEAR(math::EulerAngles(player->transform().rotation()).y, 90.0f, 1e-2f) << "she turns to it";
    EXPECT_TRUE(coolDown->isCoolDownKillRunning);
    EXPECT_EQ(coolDownImage->fillAmount, 0.0f);

    // Within the cool-down a press does nothing; the period follows the cool-down skill.
    run(CooldownKill::Period(4.0f, 7) - 0.5f);
    // About half a second of the cool-down is left at this point, and the punch count must stay at
    // 1.
    options->tryToKill();
    EXPECT_EQ(played("punch2"), 1);
    // Another 0.6 s carries the clock about 0.1 s past the end of the period.
    run(0.6f);
    EXPECT_FALSE(coolDown->isCoolDownKillRunning);
    // The rows fit 1120 / (40 + 10 x skill) for a base of 4, so a higher skill means a shorter
    // wait: 22.4 s at skill 1 and 8 s at skill 10.
    const struct {
        int stat;
        float period;
    } periods[] = {{7, 1120.0f / 110.0f}, {1, 22.4f}, {10, 1120.0f / 140.0f}};
    for (const auto& p : periods) EXPECT_NEAR(CooldownKill::Period(4.0f, p.stat), p.period, 1e-4f) << p.stat;

    // With the katana and no level chosen a blow always kills; the body dies 0.3 s later.
    S::mercenaries_level_to_play = 0;
    S::boolKirelHasKatanaEquipped = true;
    options->tryToKill();
    EXPECT_EQ(played("sword"), 1);
    // Two checks bracket the death: at 0.2 s the soldier must still be up, and at 0.4 s it must be
    // down.
    run(0.2f);
    EXPECT_FALSE(far->iAmKnockedOut);
    run(0.2f);
    EXPECT_TRUE(far->iAmKnockedOut);
    EXPECT_EQ(S::getRemainingNumberOfNPCs, 21);
    run(1.5f);
    EXPECT_NE(engine.Find("SplatterTemplate(Clone)"), nullptr) << "hip splatters on the body";
}

TEST_F(Combat, ASoldiersBlowBleedsOnHerOnceAndAFatalOneFourTimesMore) {
    // The life bar sits two levels below its root, and being a filled image it holds her remaining
    // life in fillAmount.
    GameObject* lifeRoot = make("LifeOfChallengeOnly");
    auto* life = make("Life", make("Frame", lifeRoot))->AddComponent<Image>();
    life->type = ImageType::Filled;
    AI* npc = soldier("Schoolgirl_20_AI", Vector3(0, 0, 1));
    // This is the soldier's own cool-down bar, the sibling next to its health bar in the
    // template's hierarchy.
    GameObject* coolDownBar = &npc->transform().GetChild(1)->GetChild(0)->GetChild(1)->gameObject();
    // Only root objects are counted, so a splatter parented to a body would not show up in this
    // number.
    auto splatters = [&] {
        int n = 0;
        for (Transform* root : engine.roots()) n += root->gameObject().name() == "SplatterTemplate(Clone)" ? 1 : 0;
        return n;
    };
    // From full life the blow leaves her alive and bleeds once; from 0.01 it is fatal, and four
    // more splatters join the first.
    const struct {
        float lifeBefore;
        int splatters;
    } blows[] = {{1.0f, 1}, {0.01f, 1 + 4}};
    for (const auto& b : blows) {
        // Splatters from the previous round are removed first, and the short run lets that take
        // effect, or they would be added to this round's count.
        for (Transform* root : engine.roots())
            if (root->gameObject().name() == "SplatterTemplate(Clone)") engine.Destroy(&root->gameObject());
        run(0.1f);
        life->fillAmount = b.lifeBefore;
        // The soldier may strike for a single frame only: its bar is set to full, the permission
        // is given, one frame runs and the permission is withdrawn. A longer window could let a
        // second blow in and spoil the count.
        coolDownBar->transform().setLocalScale(Vector3(1.0f));
        npc->aiCanDealDamage = true;
        engine.Frame(1.0f / 60.0f);  // the blow
        npc->aiCanDealDamage = false;
        run(1.0f);
        EXPECT_EQ(splatters(), b.splatters) << b.lifeBefore;
    }
    EXPECT_TRUE(me->m_Die);
}

TEST_F(Combat, KatanaBloodLevelsByKillsSinceCleaning) {
    // The steps lie at 1, 3, 5 and 9 kills, and the rows test both sides of each; from 9 on the
    // level stays at 4.
    const struct {
        float kills;
        int level;
    } levels[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {8, 3}, {9, 4}, {20, 4}};
    for (const auto& l : levels) EXPECT_EQ(KatanaLogicBlood::LevelFor(l.kills), l.level) << l.kills;

    auto* blood = make("KatanaLogic")->AddComponent<KatanaLogicBlood>();
    // This call comes before any katana is assigned, so it also shows that the logic copes with a
    // null equippedKatana.
    blood->makeKatanaTextureLogic();
    EXPECT_EQ(S::totalKillsWithKatanaAfterCleaning, 0.0f) << "no katana carried: nothing counted";
    GameObject* katana = make("Katana");
    // The blade lies two levels below the katana, and its mesh is where the blood texture must
    // arrive.
    auto* blade = make("Blade", make("Model", katana))->AddComponent<MeshRenderer>();
    S::equippedKatana = katana;
    // Entry i is the texture after kill i + 1, in step with the level table: kills 1 and 2 give
    // level 1, 3 and 4 level 2, 5 to 8 level 3, and the ninth level 4.
    const char* expected[] = {"katanaBladeBlood1", "katanaBladeBlood1", "katanaBladeBlood2",
                              "katanaBladeBlood2", "katanaBladeBlood3", "katanaBladeBlood3",
                              "katanaBladeBlood3", "katanaBladeBlood3", "katanaBladeBlood4"};
    for (const char* texture : expected) {
        blood->makeKatanaTextureLogic();
        // All four material slots must take the texture, so the size is asserted before the loop;
        // an empty list would otherwise pass unnoticed.
        ASSERT_EQ(blade->materials.size(), 4u);
        for (const Material& m : blade->materials) EXPECT_EQ(m.mainTexture, texture);
    }
    blood->makeThisClean();
    EXPECT_EQ(blade->materials[3].mainTexture, "katanaBladeNoBlood");
}

// The state cues in each palette: the kill button (armed red, ready green), the rifle crosshair
// (target red, none white) and a soldier's alert icon (red) take the palette's colours, and each
// state keeps a sign of its own besides the colour (the crosshair's ring; the icon's "!").
TEST_F(Combat, TheCuesShowThePlayersPaletteAndASignBesidesTheColour) {
    // The expected colours come from CueColour itself. The assertions that follow make sure they
    // differ from the standard ones and from each other, or the colour-blind round would prove
    // nothing.
    const Color orange = CueColour(kRed, CuePalette::ColourBlind), blue = CueColour(kGreen, CuePalette::ColourBlind);
    ASSERT_FALSE(Same(orange, kRed));
    ASSERT_FALSE(Same(blue, kGreen));
    ASSERT_FALSE(Same(orange, blue));
    const Color white{0.95f, 0.95f, 0.95f, 1};

    const auto [aim, ray, cross, bar] = rifle(white);
    // The ring is a child of the crosshair under the name RaycastRifle expects, and it starts
    // hidden so that showing it is a visible change.
    GameObject* ring = make(RaycastRifle::kTargetRing, cross);
    ring->AddComponent<Image>()->sprite = "ring";
    ring->SetActive(false);
    soldier("Schoolgirl_20_AI", Vector3(0, 0, 0));

    GameObject* bars = make("BarSet");
    auto* barSet = bars->AddComponent<BarManager>();
    make("HealthBar", bars);
    make("CooldownBar", bars);
    auto* alertIcon = make("AlertBar", bars)->AddComponent<SpriteRenderer>();
    alertIcon->color = kRed;
    // This frame lets the new bar set and rifle components start before the palettes are tried.
    engine.Frame(1.0f / 60.0f);

    struct Case {
        const char* palette;
        Color armed, ready, target, noTarget, alert;
    };
    // Only the cue colours change between the rows; the crosshair's white for no target stays the
    // same in both palettes.
    for (const Case& c : {Case{"standard", kRed, kGreen, kRed, white, kRed},
                          Case{"colourblind", orange, blue, orange, white, orange}}) {
        SCOPED_TRACE(c.palette);
        Settings::Set("UI_PALETTE", c.palette);
        buttonImage->color = kGreen;  // as the HUD comes, before any stealth zone
        S::stealhKillEnabled = false;
        TriggerStealthKill::ShowInPalette(engine);  // what the scene's start does
        EXPECT_TRUE(Same(buttonImage->color, c.ready)) << "at the start of a scene";
        // Callers pass the standard red or green to say which state is meant, and the palette
        // decides the colour that is really shown.
        TriggerStealthKill::ColourKillButton(engine, kRed);
        EXPECT_TRUE(Same(buttonImage->color, c.armed));
        EXPECT_TRUE(Same(coolDownImage->color, c.armed));
        TriggerStealthKill::ColourKillButton(engine, kGreen);
        EXPECT_TRUE(Same(buttonImage->color, c.ready));

        // Both aiming points look along +Z from 20 units away: at x = 0 the ray meets the soldier
        // at the origin, at x = 5 it passes beside her. A frame has to run after each move before
        // the bar follows.
        aim->transform().setPosition(Vector3(0, 1.0f, -20.0f));  // onto her
        engine.Frame(1.0f / 60.0f);
        EXPECT_TRUE(Same(bar->color, c.target));
        EXPECT_TRUE(ring->activeSelf()) << "the ring shows a target without the colour";
        aim->transform().setPosition(Vector3(5, 1.0f, -20.0f));  // past her
        engine.Frame(1.0f / 60.0f);
        EXPECT_TRUE(Same(bar->color, c.noTarget));
        EXPECT_FALSE(ring->activeSelf());

        barSet->showAlert(true);
        EXPECT_TRUE(Same(alertIcon->color, c.alert));
        EXPECT_TRUE(alertIcon->gameObject().activeSelf());
        barSet->showAlert(false);
    }
    // The setting outlives this test, so the standard palette is put back for the tests that
    // follow.
    Settings::Set("UI_PALETTE", "standard");
}

TEST_F(Combat, TheRifleRayMarksWithin250AndTheShotKillsWithAVoiceLine) {
    const auto [aim, ray, cross, bar] = rifle(kGreen);
    // The shot goes through the options object, which needs this pointer to learn whom the ray has
    // marked.
    options->raycastRifle = ray;
    AI* npc = soldier("Schoolgirl_20_AI", Vector3(0, 0, 0));
    aim->transform().setPosition(Vector3(0, 1.0f, -249.0f));  // along +Z onto her capsule
    // Her volumes (stealth zone, drag zone) are looked through.
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(ray->npcToKill.get(), &npc->gameObject());
    EXPECT_TRUE(Same(bar->color, kRed));
    // The two positions lie one unit on either side of the 250 limit. Moving away must also clear
    // the earlier target, not just fail to find a new one.
    aim->transform().setPosition(Vector3(0, 1.0f, -251.0f));
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(ray->npcToKill.get(), nullptr) << "beyond 250 units";
    EXPECT_TRUE(Same(bar->color, kGreen));

    // The aim comes back into range and a frame runs before the shot, because the previous
    // position left npcToKill null.
    aim->transform().setPosition(Vector3(0, 1.0f, -20.0f));
    engine.Frame(1.0f / 60.0f);
    S::boolKirelHasRifleEquipped = true;
    options->uiButtonDynamicOptions("RIFLE_SHOOT");
    EXPECT_EQ(S::bulletsSniperRifleLeft, 14);
    EXPECT_TRUE(npc->iAmKnockedOut);
    EXPECT_EQ(S::getRemainingNumberOfNPCs, 21);
    // The position in the sound list is noted after the shot, so the search below sees only what
    // is played from here on and ignores the shot's own immediate sounds.
    const int before = playedTotal();
    run(0.6f);
    bool voice = false;
    for (size_t i = static_cast<size_t>(before); i < engine.system<AudioSystem>().played().size(); ++i) {
        const std::string& clip = engine.system<AudioSystem>().played()[i].clip;
        // Which line is spoken depends on a draw, so any of the five clips is accepted.
        for (const char* line : {"that_was_too_easy", "gotcha", "nice_one", "nice_shot", "yes"})
            voice = voice || clip == line;
    }
    EXPECT_TRUE(voice) << "a voice line 0.55 s after the kill";
    EXPECT_EQ(engine.Find("SplatterNeckTemplate(Clone)"), nullptr) << "the rifle's neck effect goes at once";

    // The index is the draw from 0 to 9. YES takes three of the ten, TOOEASY, GOTCHA and NICEONE
    // two each, and NICESHOT one.
    const char* lines[] = {"YES", "TOOEASY", "TOOEASY", "GOTCHA",   "GOTCHA",
                           "YES", "NICEONE", "NICEONE", "NICESHOT", "YES"};
    for (int draw = 0; draw < 10; ++draw) EXPECT_STREQ(UIOptions::VoiceLineFor(draw), lines[draw]) << draw;
}

// A bolt as the crossbow fires it: a trigger box on a body without gravity.
struct Bolts : Combat {
    // The bolt gets no speed: it is set down where it should strike, and the next physics steps
    // report the overlap. Tests thus choose the contact by position alone.
    GameObject* bolt(Vector3 at) {
        GameObject* b = make("CrossbowBoltTemplate(Clone)");
        b->transform().setPosition(at);
        b->AddComponent<BoxCollider>()->isTrigger = true;
        b->GetComponent<BoxCollider>()->size = Vector3(0.02f, 0.02f, 0.4f);
        auto* body = b->AddComponent<Rigidbody>();
        body->useGravity = false;
        // The impact component goes on last, when the trigger box and the body it works with are
        // already there.
        b->AddComponent<CrossbowArrow>();
        return b;
    }
};

TEST_F(Bolts, ABoltKillsOneNpcStopsThereAndOnlyWallsDestroyIt) {
    // Two soldiers standing in each other: the bolt arrives in both at once and kills one.
    AI* first = soldier("Schoolgirl_20_AI", Vector3(0, 0, 5));
    // The two soldiers are 0.1 apart and the bolt sits halfway between them, so neither is
    // favoured by distance.
    AI* second = soldier("Schoolgirl_21_AI", Vector3(0.1f, 0, 5));
    GameObject* b = bolt(Vector3(0.05f, 1.0f, 5));
    run(0.1f);
    EXPECT_NE(first->iAmKnockedOut, second->iAmKnockedOut) << "exactly one dies";
    // The counter confirms the single kill independently: 22 falls to 21, not to 20.
    EXPECT_EQ(S::getRemainingNumberOfNPCs, 21);
    EXPECT_TRUE(b->GetComponent<CrossbowArrow>()->blocked);
    EXPECT_TRUE(b->GetComponent<Rigidbody>()->isKinematic) << "the bolt stays where it struck";

    // A wall after the kill leaves it; a wall before any kill destroys the bolt.
    GameObject* wall = make("Wall");
    wall->transform().setPosition(Vector3(5, 1, 0));
    wall->AddComponent<BoxCollider>()->size = Vector3(1, 2, 2);
    b->transform().setPosition(Vector3(5, 1, 0));
    run(0.1f);
    EXPECT_TRUE(Ref<GameObject>(b).get() != nullptr);
    // This bolt is expected to be destroyed, so it is held by a Ref, which reads null afterwards
    // where a raw pointer would dangle. At z = 0.5 it lies inside the wall, which reaches from -1
    // to 1, yet clear of the first bolt at z = 0.
    Ref<GameObject> loose = bolt(Vector3(5, 1, 0.5f));
    run(0.1f);
    EXPECT_EQ(loose.get(), nullptr);

    // Through a soldier's stealth-kill volume alone: nothing happens to either.
    AI* third = soldier("Schoolgirl_22_AI", Vector3(-10, 0, 0));
    // The third soldier stands ten units away from the others, so the only thing this bolt can
    // touch is her volume.
    Ref<GameObject> passing = bolt(volumeOf(third)->transform().position());
    run(0.1f);
    EXPECT_NE(passing.get(), nullptr);
    EXPECT_FALSE(third->iAmKnockedOut);
    EXPECT_FALSE(passing->GetComponent<CrossbowArrow>()->blocked);
}

TEST_F(Bolts, ArrowsAreSpentOnlyInTheMercenariesMaps) {
    auto* store = make("SaveGame")->AddComponent<SaveGame>();
    engine.Frame(1.0f / 60.0f);
    GameObject* crossbowObject = make("CrossbowOnCamera");
    make("Muzzle", crossbowObject, Vector3(0, 0, 0.5f));
    GameObject* shown = make("ArrowToSee", crossbowObject);
    auto* crossbow = crossbowObject->AddComponent<CrossbowFire>();
    crossbow->arrowToSee = shown;
    // A bare template (a box on a body): the fired bolt still becomes a trigger with the impact rules.
    GameObject* bare = make("CrossbowBoltTemplate", nullptr, Vector3(0, -50, 0));
    bare->AddComponent<BoxCollider>();
    bare->AddComponent<Rigidbody>()->useGravity = false;
    // The template is kept inactive and far below the floor, so it takes no part in the scene
    // itself; only its copies do.
    bare->SetActive(false);
    crossbow->prefabArrow = bare;
    // In the two mercenaries maps an arrow is needed and used up: 3 becomes 2, and 0 fires
    // nothing. At home the stock is ignored, so 0 still fires and 5 stays 5.
    const struct {
        const char* scene;
        int arrowsBefore, arrowsAfter;
        bool fires;
    } cases[] = {
        {"SceneKirelsMercenaries", 3, 2, true},
        {"SceneKirelsMercenaries_Map_3", 0, 0, false},  // loading needs an arrow there
        {"SceneKirelsHome", 0, 0, true},
        {"SceneKirelsHome", 5, 5, true},
    };
    for (const auto& c : cases) {
        LoadingScene::LoadingSceneName = c.scene;
        store->setKirelsArrowsTo30();
        // The difference is added to the 25 of the reset: for 3 arrows that is 25 - 22 = 3, and
        // for 0 it is 25 - 25 = 0.
        store->addXArrow(c.arrowsBefore - 25);  // the reset gives 25
        // Both fields are cleared so that each case loads anew, and a bolt from the case before
        // cannot be taken for one fired now.
        crossbow->currentLoaded = false;
        crossbow->curArrow = nullptr;
        // Loading must come before shooting, since a crossbow that is not loaded has nothing to
        // fire; the case without arrows already fails at this step.
        options->uiButtonDynamicOptions("CROSSBOW_LOAD");
        options->uiButtonDynamicOptions("CROSSBOW_SHOOT");
        EXPECT_EQ(store->newJSON->jsonPossession.kirelsArrows, c.arrowsAfter) << c.scene;
        EXPECT_EQ(crossbow->curArrow.get() != nullptr, c.fires) << c.scene;
        // The template has neither the impact component nor a trigger box, and nothing here sets
        // its mass, so all three checks show what firing itself adds to the copy.
        if (GameObject* fired = crossbow->curArrow.get()) {
            EXPECT_NE(fired->GetComponent<CrossbowArrow>(), nullptr);
            EXPECT_TRUE(fired->GetComponent<BoxCollider>()->isTrigger);
            EXPECT_EQ(fired->GetComponent<Rigidbody>()->mass, 5.0f);
        }
    }
}

}  // namespace
}  // namespace vex::test

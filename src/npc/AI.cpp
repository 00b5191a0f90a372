// The NPC agent: creation, strikes, damage, the seen-player state, restraints,
// the victim half of the stealth kills and the small effects.
#include "npc/AI.h"

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "npc/GameOverScreen.h"
#include "npc/RaycastCube.h"
#include "npc/SittingColliderLogic.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/LogOnce.h"
#include "platform/core/Random.h"
#include "platform/input/TouchStick.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderables.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "player/ThirdPersonCharacter.h"
#include "player/UIOptions.h"
#include "presentation/BarManager.h"

namespace vex {

VEX_COMPONENT(AI, Component) {
    t.field("aiHasSeenKirel", &AI::aiHasSeenKirel);
    t.field("aiCanDealDamage", &AI::aiCanDealDamage);
    t.field("dieAhSound1", &AI::dieAhSound1);
    t.field("hitSound", &AI::hitSound);
    t.field("bloodSqirt", &AI::bloodSqirt);
    t.field("bloodBurstLonger", &AI::bloodBurstLonger);
    t.field("m_Die_1", &AI::m_Die_1);
    t.field("m_Die_6", &AI::m_Die_6);
    t.field("m_Die_8", &AI::m_Die_8);
    t.field("m_Die_10", &AI::m_Die_10);
    t.field("LAST_ACTIVE_SCENE", &AI::LAST_ACTIVE_SCENE);
    t.field("m_do_ClosetSitDownChair", &AI::m_do_ClosetSitDownChair);
    t.field("m_Die", &AI::m_Die);
    t.field("iAmKnockedOut", &AI::iAmKnockedOut);
    t.field("prefabKatana", &AI::prefabKatana);
    t.field("equippedKatna", &AI::equippedKatna);
    t.field("presetHead", &AI::presetHead);
    t.field("presetNeck", &AI::presetNeck);
    t.field("aisHandcuffs", &AI::aisHandcuffs);
    t.field("aisDuckTapeLeft", &AI::aisDuckTapeLeft);
    t.field("aisDuckTapeRight", &AI::aisDuckTapeRight);
    t.method("makeThisDie", &AI::makeThisDie);
    t.method("makeThisBloody", &AI::makeThisBloody);
    t.method("aiMakeSplatterHere", &AI::aiMakeSplatterHere);
    t.method("aiHasSeenKirelOrvo", &AI::aiHasSeenKirelOrvo);
    t.method("canAIDealDamage", &AI::canAIDealDamage);
    t.method("changeDie", &AI::changeDie);
    t.method("dealDamageAndDeath", &AI::dealDamageAndDeath);
    t.method("showHandcuffs", &AI::showHandcuffs);
    t.method("hideHandcuffs", &AI::hideHandcuffs);
    t.method("showHDuckTape", &AI::showHDuckTape);
    t.method("hideDuckTape", &AI::hideDuckTape);
    t.method("doStealthKill1_B", &AI::doStealthKill1_B);
    t.method("doStealthKill2_B", &AI::doStealthKill2_B);
    t.method("instantiatePrefabText", &AI::instantiatePrefabText);
}

namespace {
using S = AllStaticMemberVariable;
constexpr float kSplatterSeconds = 60.0f;  // a rifle kill's blood stays as long as a blow's

// Accepts null and returns null for a missing child, so calls can be nested along a fixed path
// with a single check at the end, as bodyMesh() and bar() do.
GameObject* ChildOf(GameObject* o, int i) {
    if (!o) return nullptr;
    Transform* c = o->transform().GetChild(i);
    return c ? &c->gameObject() : nullptr;
}

// A bar's local x scale is its fill, with 1 as full. The scale is also the stored value: Update()
// reads the cool-down from it and dealDamageAndDeath() the health, so rescaling a bar for looks
// would change the fight.
void SetFill(GameObject& bar, float x) {
    Vector3 s = bar.transform().localScale();
    s.x = x;
    bar.transform().setLocalScale(s);
}

template <class F>
void ForEachNamed(GameObject& root, const std::string& name, F&& f) {
    root.ForEachDescendant([&](GameObject& part) {
        if (part.name() == name) f(part);
    });
}
}  // namespace

// Accepts Schoolgirl_10_AI to Schoolgirl_60_AI, each with or without a trailing "_S". Whole names
// are compared, so number 9, number 61 or any other ending does not count as armed.
bool AI::IsArmedName(const std::string& name) {
    for (int n = 10; n <= 60; ++n) {
        const std::string base = "Schoolgirl_" + std::to_string(n) + "_AI";
        if (name == base || name == base + "_S") return true;
    }
    return false;
}

// Goes by LoadingSceneName and not by the engine's active scene, so that name must be right before
// Awake() runs, which decides from it whether the bars stay visible.
bool AI::InMercenariesMap() {
    const std::string& scene = LoadingScene::LoadingSceneName;
    return scene == S::SCENE_NAME_MERCENARIES || scene == S::SCENE_NAME_MERCENARIES_MAP_2 ||
           scene == S::SCENE_NAME_MERCENARIES_MAP_3;
}

ThirdPersonCharacter* AI::motor() const { return GetComponent<ThirdPersonCharacter>(); }

// Follows the first child three levels down. The path depends on child order and not on names, so
// reordering the NPC's hierarchy would make it miss the body.
MeshRenderer* AI::bodyMesh() const {
    GameObject* mesh = ChildOf(ChildOf(ChildOf(&gameObject(), 0), 0), 0);
    return mesh ? mesh->GetComponent<MeshRenderer>() : nullptr;
}

// Taken by position as the NPC's second child. Awake() destroys whatever this returns for an
// unarmed NPC, so a child inserted ahead of the cube would be destroyed in its place.
GameObject* AI::visionCube() const { return ChildOf(&gameObject(), 1); }

// 0 health, 1 cool-down, 2 alert icon: the children of the bar set.
GameObject* AI::bar(int index) const { return ChildOf(ChildOf(visionCube(), 0), index); }

// Returns void so that other void methods can log and leave in one statement, as in "return
// missing(...)".
void AI::missing(const std::string& part, const std::string& what) const {
    LogOnce("AI: " + gameObject().name() + " has no \"" + part + "\" (" + what + " stops there)");
}

/* CREATION */

void AI::Awake() {
    avatarObject = engine().Find("AvatarObjects2");
    m_Animator = GetComponent<Animator>();
    if (!m_Animator) m_Animator = GetComponentInChildren<Animator>(true);
    if (MeshRenderer* mesh = bodyMesh()) {
        mesh->useLightProbes = false;
        mesh->skinnedMotionVectors = false;
    }
    ThirdPersonCharacter* m = motor();
    // In the home scene the restraints are hidden unless the motor is in one of the three tied
    // poses. An NPC without a motor counts as not tied.
    if (LoadingScene::LoadingSceneName == S::SCENE_NAME_KIRELSHOME &&
        !(m && (m->m_TiedUpStanding || m->m_TiedUp || m->m_TiedSitPoseLegSpread))) {
        hideLegCuffsInit();
        hideHandcuffsInit();
    }
    // Must come before the test below, because dress() sets equippedKatna for armed names. With
    // the order reversed, those NPCs would lose their vision cube and get no katana.
    dress();
    if (equippedKatna) {
        doKatana();
    } else if (GameObject* cube = visionCube()) {
        engine().Destroy(cube);  // unarmed NPCs never see the player and have no bars
    }
    // Read only for armed NPCs; for the others the cube holding the bars has just been given up
    // for destruction.
    if (GameObject* bars = equippedKatna ? ChildOf(visionCube(), 0) : nullptr)
        barManager = bars->GetComponent<BarManager>();
    if (!InMercenariesMap()) hideBars();
}

// Seating waits for the first frame, when the chairs and the dialogue registry of the scene exist.
void AI::Start() {
    if (!m_do_ClosetSitDownChair) return;
    if (!engine().Find("Dialogue Manager")) {
        LogOnce("AI: no \"Dialogue Manager\" to find a chair; " + gameObject().name() + " stays standing");
        return;
    }
    GameObject* chair = FindClosestChair(gameObject());
    if (!chair) return;
    // Set only once a chair has been found, so an NPC that finds none keeps its walking behaviour.
    if (ThirdPersonCharacter* m = motor()) m->aiVariables.aiMustNotWalkAutomatically = true;
    if (auto* chairs = FindComponent<SittingColliderLogic>(engine(), "SittingColliderLogic"))
        chairs->activateSittingLogicForNPC(&gameObject(), chair, 0.5f);
}

// The outfit by the NPC's name. Textures go by their catalogue names, which the
// renderer shows as they are; the armed look comes last and wins.
void AI::dress() {
    struct Row {
        const char* name;
        const char* eye;
        const char* uniform;
        const char* underwear;
        float animatorSpeed;  // 0: unchanged
        bool spawned;         // LAST_ACTIVE_SCENE starts as "SPAWN"
    };
    static const Row rows[] = {
        {"Juna Pell 1", "eyeYellow", "schoolwear_000_m_Color_Camouflage", "pantyPink", 1.0f, false},
        {"Juna Pell 2", "eyeYellow", "schoolwear_000_m_Color_Camouflage", "pantyPink", 0.8f, false},
        {"Juna Pell 3", "eyeYellow", "schoolwear_000_m_Color_Camouflage", "pantyPink", 0.7f, false},
        {"Juna Pell 4", "eyeYellow", "schoolwear_000_m_Color_Camouflage", "pantyPink", 0.9f, false},
        {"Mira Solk", "eyeDarkerBlue", "schoolwear_000_m_Color_Blue_Ribbon_Red", "pantyBlack", 0.0f, true},
        {"Oda Kestrel", "eyeOrange", "schoolwear_000_m_Color_Blue_Ribbon_Red", "pantyGreen", 0.0f, true},
        {"Tessa Quill", "eyePurple", "schoolwear_000_m_Color_Blue_Ribbon_Red", "pantyPink", 0.0f, true},
        {"Brina Holm", "eyeRed", "schoolwear_000_m_Color_Blue_Ribbon_Red", "pantyDarkRed", 0.0f, true},
    };
    const std::string& name = gameObject().name();
    MeshRenderer* mesh = bodyMesh();
    bool dressed = false;
    for (const Row& row : rows) {
        if (name != row.name) continue;
        changeOutfitFull(mesh, "transparent", row.eye, row.uniform, row.underwear);
        if (Animator* a = m_Animator.get(); a && row.animatorSpeed > 0.0f) a->speed = row.animatorSpeed;
        if (row.spawned) LAST_ACTIVE_SCENE = "SPAWN";
        dressed = true;
        break;
    }
    if (!dressed && name == "VeyaDunmore") {
        changeOutfitFull(mesh, "hairWhite", "eyeRed", "schoolwear_000_m_Color_White_Ribbon_Red", "pantyDarkRed");
        dressed = true;
    }
    // Names outside the table get hair and eyes only; their uniform and underwear materials stay
    // as the model has them.
    if (!dressed) changeOutfit(mesh, "hairBlack", "eyeWhite");
    if (IsArmedName(name)) {
        changeOutfitFull(mesh, "transparent", "eyeRed", "schoolwear_000_m_Color_Black_Ribbon_Red", "pantyWhite");
        // This only ever switches the field on, so an NPC with another name that already had it
        // set stays armed.
        equippedKatna = true;
    }
}

// Uses the linked katana or, without a link, one found by name. The object itself is moved to the
// hand, not a copy, so it must belong to this NPC alone.
void AI::doKatana() {
    Transform* hand = transform().Find("RightHand");
    if (!hand) return missing("RightHand", "katana fitting");
    GameObject* katana = prefabKatana.get();
    if (!katana) {
        if (Transform* k = transform().Find("PrefabKatana")) katana = &k->gameObject();
    }
    if (!katana) return missing("PrefabKatana", "katana fitting");
    // Without its body and collider the blade simply follows the hand, and physics neither moves
    // it nor lets it push other objects.
    if (auto* body = katana->GetComponent<Rigidbody>()) engine().Destroy(body);
    if (auto* box = katana->GetComponent<BoxCollider>()) engine().Destroy(box);
    // The blade hangs beside the hand, under the same parent. The position and angles below are
    // therefore in that parent's coordinates and have to be adjusted if the parent changes.
    katana->transform().SetParent(hand->parent(), false);
    katana->transform().setLocalPosition(Vector3(0.24f, -0.005f, 0.331f));
    katana->transform().setLocalEulerAngles(Vector3(0.0f, 20.72f, 0.0f));
    katana->SetActive(true);  // the template keeps it hidden, so unarmed NPCs show none
    if (ThirdPersonCharacter* m = motor()) m->m_EquippedWithKatana = true;
}

// Turns off the sprites and leaves the bar objects active, since their scale still holds the
// health and cool-down values.
void AI::hideBars() {
    gameObject().ForEachDescendant([](GameObject& part) {
        if (part.name() != "HealthBar" && part.name() != "CooldownBar") return;
        if (auto* sprite = part.GetComponent<SpriteRenderer>()) sprite->setEnabled(false);
    });
}

/* EVERY FRAME */

void AI::Update() {
    // Tries again each frame until an animator is found, for a model that was not yet there in
    // Awake().
    if (!m_Animator) m_Animator = GetComponentInChildren<Animator>(true);
    // strike() empties the cool-down bar, so the next blow has to wait until its scale is back at
    // 1. A knocked-out NPC does not strike even with a full bar.
    if (aiCanDealDamage && !iAmKnockedOut) {
        GameObject* coolDown = bar(1);
        if (coolDown && coolDown->transform().localScale().x >= 1.0f) strike();
    }
    // Copied from the field every frame, so code that wants the death animation has only to set
    // m_Die.
    if (Animator* a = m_Animator.get()) a->SetBool(dieParameter(*a), m_Die);
}

// Keeps the parameter's id so that the lookup by name is repeated only when the animator or its
// controller changes. A missing parameter is remembered too, as a negative id, which limits the
// call by name to once per controller.
int AI::dieParameter(Animator& a) {
    if (dieAnimator_.get() != &a || a.controller.name != dieController_) {
        dieAnimator_ = &a;
        dieController_ = a.controller.name;
        dieParameter_ = a.ParameterId("Die");
        if (dieParameter_ < 0) a.SetBool("Die", m_Die);  // the animator names the missing parameter once
    }
    return dieParameter_;
}

void AI::strike() {
    // Once she is dead or the run is won, the blows stop.
    if (S::mercenariesRunOver) return;
    if (auto* player = FindComponent<ThirdPersonCharacter>(engine(), "Player"); player && player->m_Die) return;
    // Emptied before the life bar is looked up, so a blow that finds no life bar still costs the
    // full cool-down and is not repeated on the next frame.
    if (GameObject* coolDown = bar(1)) SetFill(*coolDown, 0.0f);
    if (ThirdPersonCharacter* m = motor()) m->m_Action = true;
    engine().system<AudioSystem>().PlayClipAtPoint(hitSound, transform().position());
    auto* options = FindComponent<UIOptions>(engine(), "OptionsWithScript");
    if (options) options->doSplatterForKirel();
    GameObject* life = ChildOf(ChildOf(engine().Find("LifeOfChallengeOnly"), 0), 0);
    Image* image = life ? life->GetComponent<Image>() : nullptr;
    if (!image) {
        LogOnce("AI: \"LifeOfChallengeOnly\" has no life bar image; " + gameObject().name() + "'s blow does no harm");
        return;
    }
    // The image's fill is the player's life. With 0.75 left, a blow of 0.25 leaves 0.5 and the
    // method returns below; a blow of 0.75 or more brings the fill to zero or less and starts the
    // death steps.
    image->setFillAmount(image->fillAmount - BlowAmount(S::mercenaries_level_to_play));
    if (image->fillAmount > 0.0f) return;
    // This also holds back the other NPCs: their strike() sees m_Die at its top and returns, so
    // the death steps are not run again by the next blow.
    if (auto* player = FindComponent<ThirdPersonCharacter>(engine(), "Player")) player->m_Die = true;
    if (auto* cameras = FindComponent<GameOverScreen>(engine(), "CameraManagerStoryMode"))
        cameras->showGameOverScreen();
    if (options) options->doSplatterForKirelDeath();
    if (auto* stick = FindComponent<TouchStick>(engine(), "MobileJoystick")) stick->setEnabled(false);
}

/* LIFE */

bool AI::dealDamageAndDeath(float damage) {
    GameObject* health = bar(0);
    if (!health) {
        missing("vision cube/bars/HealthBar", "damage");
        return false;
    }
    const float fill = health->transform().localScale().x - damage;
    if (fill <= 0.0f) return true;
    SetFill(*health, fill);
    return false;
}

// Besides storing the state, this shrinks the damage volume to almost nothing for half a second,
// and it does so for false as well as true.
void AI::aiHasSeenKirelOrvo(bool condition) {
    aiHasSeenKirel = condition;
    GameObject* volume = engine().Find("CanKirelReceiveDamageCollider(Clone)");
    if (!volume) return;
    volume->transform().setLocalScale(Vector3(0.01f));
    StartCoroutine(resetCanKirelReceiveDamageCollider(0.5f));
}

Routine AI::resetCanKirelReceiveDamageCollider(float wait) {
    co_await WaitSeconds(wait);
    // Searched for again after the wait, as the object may have gone in the meantime. The scale is
    // set to a fixed 2.3 and not to the earlier value, so a different size given elsewhere would
    // be overwritten here.
    if (GameObject* volume = engine().Find("CanKirelReceiveDamageCollider(Clone)"))
        volume->transform().setLocalScale(Vector3(2.3f));
}

/* RESTRAINTS */

// The restraint models: named by the NPC template (found when the prefab is built, carried
// over by copies); a character built without those names is searched once, by name.
void AI::findRestraints() {
    if (restraintsSought_) return;
    // Set before the search, so a character without restraints is not walked through again on
    // every later call.
    restraintsSought_ = true;
    // A single existing link is taken to mean that the template has named its parts, and the
    // search is skipped.
    if (aisHandcuffs || aisDuckTapeLeft || aisDuckTapeRight) return;
    // The first tape found becomes the left one and a later one the right, whatever side its name
    // gives. The methods here show and hide both together, so the side has no effect on them.
    bool firstTape = true;
    gameObject().ForEachDescendant([&](GameObject& part) {
        const std::string& n = part.name();
        if (n == "handcuffs(Clone)" || n == "Handcuffs") {
            aisHandcuffs = &part;
        } else if (n == "duckTape(Clone)" || n == "HandcuffsLegRight" || n == "HandcuffsLegLeft") {
            (firstTape ? aisDuckTapeLeft : aisDuckTapeRight) = &part;
            firstTape = false;
        }
    });
}

void AI::hideHandcuffsInit() {
    findRestraints();
    if (GameObject* h = aisHandcuffs.get()) h->SetActive(false);
}

void AI::hideLegCuffsInit() {
    findRestraints();
    for (GameObject* t : {aisDuckTapeLeft.get(), aisDuckTapeRight.get()})
        if (t) t->SetActive(false);
}

void AI::showHandcuffs() {
    findRestraints();
    if (GameObject* h = aisHandcuffs.get()) h->SetActive(true);
}
void AI::hideHandcuffs() {
    if (GameObject* h = aisHandcuffs.get()) h->SetActive(false);
}
void AI::showHDuckTape() {
    findRestraints();
    for (GameObject* t : {aisDuckTapeLeft.get(), aisDuckTapeRight.get()})
        if (t) t->SetActive(true);
}
void AI::hideDuckTape() {
    for (GameObject* t : {aisDuckTapeLeft.get(), aisDuckTapeRight.get()})
        if (t) t->SetActive(false);
}

/* STEALTH KILLS */

namespace {
// The steps common to both stealth kills. Disabling the agent keeps navigation from moving the
// victim, and katanaKill chooses which of the two victim flags the motor gets. Clearing the
// equipped flag does not hide the blade, so the blade objects are deactivated separately.
void VictimHalf(AI& ai, bool katanaKill) {
    if (GameObject* cube = ai.transform().GetChild(1) ? &ai.transform().GetChild(1)->gameObject() : nullptr)
        if (auto* eyes = cube->GetComponent<RaycastCube>()) eyes->playedAlert = true;
    if (auto* agent = ai.GetComponentInChildren<NavMeshAgent>(true)) agent->setEnabled(false);
    if (auto* m = ai.GetComponent<ThirdPersonCharacter>()) {
        (katanaKill ? m->m_StealthKill1_b : m->m_StealthKill2_b) = true;
        m->m_EquippedWithKatana = false;
    }
    // Looked up by name through all descendants, because doKatana() may have moved the blade next
    // to the hand.
    ForEachNamed(ai.gameObject(), "PrefabKatana", [](GameObject& k) { k.SetActive(false); });
}
}  // namespace

void AI::doStealthKill1_B() { VictimHalf(*this, true); }
void AI::doStealthKill2_B() { VictimHalf(*this, false); }

/* LOOKS AND EFFECTS */

void AI::changeOutfitFull(MeshRenderer* mesh, const std::string& hair, const std::string& eye,
                          const std::string& uniform, const std::string& underwear) {
    // Recorded before the mesh check, so the eye texture's name is known even for an NPC without a
    // body mesh.
    usedEyTexure = eye;
    if (!mesh) return;
    while (mesh->materials.size() < 4) mesh->materials.push_back(Material{});
    // The slot order is uniform, underwear, hair, eyes. changeOutfit() and makeThisBloody() rely
    // on the same numbers, and the padding above makes sure all four slots exist.
    mesh->materials[0].mainTexture = uniform;
    mesh->materials[1].mainTexture = underwear;
    mesh->materials[2].mainTexture = hair;
    mesh->materials[3].mainTexture = eye;
}

void AI::changeOutfit(MeshRenderer* mesh, const std::string& hair, const std::string& eye) {
    if (!mesh) return;
    while (mesh->materials.size() < 4) mesh->materials.push_back(Material{});
    mesh->materials[2].mainTexture = hair;
    mesh->materials[3].mainTexture = eye;
}

void AI::makeThisBloody() {
    MeshRenderer* mesh = bodyMesh();
    if (!mesh) return missing("body mesh", "bloody uniform");
    while (mesh->materials.size() < 2) mesh->materials.push_back(Material{});
    // Both clothing slots get the bloody texture, while hair and eyes in slots 2 and 3 keep
    // theirs.
    mesh->materials[1].mainTexture = "schoolwear_000_m_Color_Black_Bloody";
    mesh->materials[0].mainTexture = "schoolwear_000_m_Color_Black_Bloody";
}

void AI::aiMakeSplatterHere(float delay) { StartCoroutine(splatterAfter(delay)); }

Routine AI::splatterAfter(float delay) {
    co_await WaitSeconds(delay);
    auto* options = FindComponent<UIOptions>(engine(), "OptionsWithScript");
    GameObject* splatter = options ? options->mySplatter.get() : nullptr;
    if (!splatter) {
        LogOnce("AI: no blood splatter template (mySplatter of \"OptionsWithScript\")");
        co_return;
    }
    ForEachNamed(gameObject(), "Hips", [&](GameObject& hips) {
        GameObject* copy = engine().Instantiate(*splatter, hips.transform().position(), Quaternion(1, 0, 0, 0));
        // Leaves just the lambda, so the walk through the remaining parts goes on.
        if (!copy) return;
        copy->SetActive(true);
        // The template's emission is off (the dispatcher's start); the copy bleeds, then goes.
        if (auto* particles = copy->GetComponentInChildren<ParticleSystem>(true)) particles->setEmission(true);
        engine().Destroy(copy, kSplatterSeconds);
    });
}

void AI::addHereForce(GameObject* source, float force) {
    if (!source) return;
    // The push follows the direction the source is facing, not the line from the source to this
    // NPC, so the source must be turned towards its target for the body to fly away from it.
    const Vector3 push = source->transform().forward() * force;
    ForEachNamed(gameObject(), "Hips", [&](GameObject& hips) {
        if (auto* body = hips.GetComponent<Rigidbody>()) body->AddForce(push);
    });
}

void AI::instantiatePrefabText(float value) {
    // Drawn once per call, up to half a unit either way, so numbers from successive hits do not
    // lie exactly on top of each other.
    const float dx = Random::Range(-0.5f, 0.5f);
    const float dy = Random::Range(-0.5f, 0.5f);
    GameObject* score = engine().Find("PrefabScore");
    GameObject* pivot = engine().Find("GameObjectPivot");
    if (!score) return;
    // The text takes the pivot's rotation; without a pivot it falls back to a fixed one and still
    // appears.
    const Quaternion rotation = pivot ? pivot->transform().rotation() : Quaternion(1, 0, 0, 0);
    ForEachNamed(gameObject(), "Hips", [&](GameObject& hips) {
        // The copy gets its text only if it has a TextMesh. The cast drops the fraction, so 12.9
        // is shown as 12.
        GameObject* copy = engine().Instantiate(*score, hips.transform().position() + Vector3(dx, dy, 0), rotation);
        if (auto* text = copy ? copy->GetComponentInChildren<TextMesh>(true) : nullptr)
            text->text = std::to_string(static_cast<int>(value));
    });
}

}  // namespace vex

// Entering and leaving the crossbow, rifle and first-person views, the rifle
// shot's count-down, and dropping a weapon.
#include "common/AllStaticMemberVariable.h"
#include "platform/animation/Animation.h"
#include "platform/core/Format.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "player/CrossbowFire.h"
#include "player/NpcTargets.h"
#include "player/RaycastRifle.h"
#include "player/ThirdPersonCharacter.h"
#include "player/ThirdPersonUserControl.h"
#include "player/UIOptions.h"
#include "player/WeaponCarryManager.h"
#include "player/WeaponPickUp.h"
#include "presentation/AudioManagerArchive.h"
#include "presentation/HitFeedback.h"
#include "state/SaveGame.h"

namespace vex {

using S = AllStaticMemberVariable;

namespace {
// Switches between the third-person camera rig and the first-person one, fires the rifle and drops
// weapons. Entering the crossbow or rifle view sets the aim flag at once and moves the camera
// later in a coroutine; leaving takes effect immediately. Both sides share viewSwitches_, a
// counter that lets a waiting entry notice that it has been overtaken. View changes pair showBody
// and ShowCarriedWeapons with a camera switch, so a leave method has to undo what its enter method
// hid. The view opened by enterEgoView comes up without a wait.
constexpr float kViewEnterSeconds = 0.8f;
constexpr float kRifleCoolDownSeconds = 1.25f;
constexpr float kVoiceLineSeconds = 0.55f;
constexpr float kRifleForce = 3500.0f;

SaveGame* Store(Engine& e) { return FindComponent<SaveGame>(e, "SaveGame"); }
WeaponCarryManager* Weapons(Engine& e) { return FindComponent<WeaponCarryManager>(e, "WeaponCarryManager"); }

void ShowCarriedWeapons(Engine& e, bool visible) {
    if (WeaponCarryManager* w = Weapons(e)) w->showHideAllCarriedWeaponsForAiming(visible);
}
}  // namespace

bool UIOptions::aimingViewUp() const {
    const Camera* first = mainCamera2.get();
    const Camera* third = mainCamera1.get();
    return first && first->enabled() && !(third && third->enabled());
}

void UIOptions::showBody(bool visible) {
    GameObject* player = targetPlayer.get();
    if (!player) return;
    // Walks the first four children of the player and, under each, the first child of its first
    // child. Only the renderers are toggled, so the objects stay active. A branch that lacks a
    // level is skipped and the others still change.
    for (int i = 0; i < 4; ++i) {
        Transform* cut = player->transform().GetChild(i);
        Transform* model = cut ? cut->GetChild(0) : nullptr;
        Transform* mesh = model ? model->GetChild(0) : nullptr;
        if (!mesh) continue;
        if (auto* r = mesh->gameObject().GetComponent<MeshRenderer>()) r->setEnabled(visible);
    }
}

void UIOptions::switchToFirstPersonCamera() {
    GameObject* rig1 = finalCamera_1.get();
    GameObject* rig2 = finalCamera_2.get();
    // Both rigs are needed before anything is changed, so an incomplete scene keeps its current
    // view rather than ending with one rig off and no other on.
    if (!rig1 || !rig2) return;
    rig1->SetActive(false);
    rig2->SetActive(true);
    Transform* pivot1 = rig1->transform().GetChild(0);
    Transform* pivot2 = rig2->transform().GetChild(0);
    // Copying the pivot's local rotation keeps the player looking the same way across the cut;
    // switchToThirdPersonCamera copies it back.
    if (pivot1 && pivot2) pivot2->setLocalRotation(pivot1->localRotation());
    if (Camera* c = mainCamera1.get()) c->setEnabled(false);
    if (Camera* c = mainCamera2.get()) c->setEnabled(true);
    if (GameObject* p = targetPlayer.get())
        if (auto* input = p->GetComponent<ThirdPersonUserControl>())
            input->updateMainCamera(mainCamera2 ? &mainCamera2->gameObject() : nullptr);
}

void UIOptions::switchToThirdPersonCamera() {
    GameObject* rig1 = finalCamera_1.get();
    GameObject* rig2 = finalCamera_2.get();
    if (!rig1 || !rig2) return;
    rig1->SetActive(true);
    rig2->SetActive(false);
    // The old camera goes off before the new one comes on, so the switch itself has no moment with
    // both enabled.
    if (Camera* c = mainCamera2.get()) c->setEnabled(false);
    if (Camera* c = mainCamera1.get()) c->setEnabled(true);
    if (GameObject* p = targetPlayer.get())
        if (auto* input = p->GetComponent<ThirdPersonUserControl>())
            input->updateMainCamera(mainCamera1 ? &mainCamera1->gameObject() : nullptr);
    if (GameObject* ccc = engine().Find("CCC")) ccc->transform().setLocalPosition(Vector3(0.27f, 0.0f, 0.0f));
    Transform* pivot1 = rig1->transform().GetChild(0);
    Transform* pivot2 = rig2->transform().GetChild(0);
    if (pivot1 && pivot2) pivot1->setLocalRotation(pivot2->localRotation());
}

void UIOptions::enterCrossbowView() {
    if (SaveGame* save = Store(engine())) save->doStuffForCrossbowAimingEnabled();
    if (ThirdPersonCharacter* me = thirdPersonCharacter.get()) me->m_CrossbowAim = true;
    StartCoroutine(WaitForCrossbowOnCamera(kViewEnterSeconds));
}

Routine UIOptions::WaitForCrossbowOnCamera(float waitTime) {
    // Each entry takes a fresh number and compares it after the wait. If this one got 5 and the
    // player left meanwhile, the counter is 6 and the routine stops without touching the camera.
    const int entry = ++viewSwitches_;
    co_await WaitSeconds(waitTime);
    if (entry != viewSwitches_) co_return;  // left (or switched) before the view came up
    cameraSwitchIsNotBlocked = true;
    showBody(false);
    ShowCarriedWeapons(engine(), false);
    switchToFirstPersonCamera();
    if (auto* crossbow = FindComponent<CrossbowFire>(engine(), "CrossbowOnCamera"))
        crossbow->setCorrectUIButtons(reloadCrossbowArrow.get(), shootCrossbowArrow.get());
}

void UIOptions::deactivateCrossbowEgoMode() {
    // Raised first so that an entry still waiting is dropped; otherwise it would bring the
    // first-person camera up after the player has left.
    ++viewSwitches_;
    cameraSwitchIsNotBlocked = true;
    if (ThirdPersonCharacter* me = thirdPersonCharacter.get()) me->m_CrossbowAim = false;
    SaveGame* save = Store(engine());
    if (save)
        if (GameObject* model = save->crossbowOnCamera.get()) model->SetActive(false);
    showBody(true);
    ShowCarriedWeapons(engine(), true);
    if (WeaponCarryManager* w = Weapons(engine())) w->showButtonAimCrossbow();
    if (save) save->doStuffForCrossbowAimingDisabled();
    switchToThirdPersonCamera();
}

void UIOptions::enterRifleView() {
    if (SaveGame* save = Store(engine())) save->doStuffForRifleAimingEnabled();
    if (ThirdPersonCharacter* me = thirdPersonCharacter.get()) me->m_CrossbowAim = true;
    StartCoroutine(WaitForRifleOnCamera(kViewEnterSeconds));
}

Routine UIOptions::WaitForRifleOnCamera(float waitTime) {
    const int entry = ++viewSwitches_;
    co_await WaitSeconds(waitTime);
    if (entry != viewSwitches_) co_return;
    hideSuperParent();
    cameraSwitchIsNotBlocked = true;
    showBody(false);
    ShowCarriedWeapons(engine(), false);
    switchToFirstPersonCamera();
    // Puts the pivot back to standing height, and the slider with it, so the view does not start
    // from a crawl height or one set by hand.
    makeCamHigher();
}

void UIOptions::leaveRifleView() {
    ++viewSwitches_;
    showSuperParent();
    cameraSwitchIsNotBlocked = true;
    if (ThirdPersonCharacter* me = thirdPersonCharacter.get()) me->m_CrossbowAim = false;
    SaveGame* save = Store(engine());
    if (save)
        if (GameObject* model = save->rifleOnCamera.get()) model->SetActive(false);
    showBody(true);
    ShowCarriedWeapons(engine(), true);
    WeaponCarryManager* weapons = Weapons(engine());
    if (weapons) weapons->showButtonAimCrossbow();
    if (save) save->doStuffForRifleAimingDisabled();
    switchToThirdPersonCamera();
    // Comes last because it replaces the crossbow button shown above: with a rifle found under the
    // right hand it shows the rifle button instead, and it also rebuilds the weapon flags from the
    // skeleton.
    if (weapons) weapons->updateCorrectAnimation();
}

void UIOptions::enterEgoView() {
    showBody(false);
    ShowCarriedWeapons(engine(), false);
    if (SaveGame* save = Store(engine())) save->doStuffForEgoPerspestiveEnabled();
    switchToFirstPersonCamera();
}

void UIOptions::deactivateAimEgoMode() {
    SaveGame* save = Store(engine());
    if (save) save->doStuffForEgoPerspestiveDisabled();
    showBody(true);
    ShowCarriedWeapons(engine(), true);
    if (save) save->doStuffForCrossbowAimingDisabled();
    switchToThirdPersonCamera();
}

void UIOptions::hideSuperParent() {
    GameObject* player = engine().Find("Player");
    if (!player) return;
    player->ForEachDescendant([&](GameObject& o) {
        if (o.name() != "SuperParent") return;
        o.SetActive(false);
        superParent = &o;
    });
}

void UIOptions::showSuperParent() {
    // Runs even when nothing was hidden. The reference is cleared further down, so a second call
    // leaves the object alone.
    if (SaveGame* save = Store(engine())) save->doStuffForEgoPerspestiveDisabled();
    if (GameObject* hair = superParent.get()) {
        hair->SetActive(true);
        superParent = nullptr;
    }
}

namespace {
// A short burst of dots that flies off and fades: the rifle's muzzle flash and its impact puff.
void Burst(Engine& e, const char* name, const Vector3& at, const Vector3& towards, int count, Color from, Color to,
           Vector2 speed, float spread, Vector2 size) {
    GameObject* o = e.CreateGameObject(name);
    o->transform().setPosition(at);
    // A near-zero direction cannot be normalised, so such a burst keeps the default rotation.
    // Otherwise the object's forward axis is turned to the given direction, and the dots fly along
    // that axis.
    if (glm::length(towards) > 1e-4f) o->transform().setRotation(math::LookRotation(glm::normalize(towards)));
    auto* p = o->AddComponent<ParticleSystem>();
    // Continuous emission is shut off in all three ways, so the dots come solely from the single
    // Emit call, which must follow the settings it is to use.
    p->emitting = false;
    p->looping = false;
    p->rateOverTime = 0.0f;
    p->lifetime = Vector2(0.08f, 0.35f);
    p->speed = speed;
    p->direction = Vector3(0, 0, 1);
    p->spreadAngle = spread;
    p->size = size;
    p->startColor = from;
    p->endColor = to;
    p->Emit(count);
    // One second outlasts the longest dot lifetime of 0.35 seconds, so nothing is cut off
    // mid-fade.
    e.Destroy(o, 1.0f);
}
}  // namespace

void UIOptions::fireRifle() {
    blockedCoolDownSimplified = true;
    // The flash in front of the scope and, where the ray met something, a puff of dust.
    if (const Camera* view = Camera::Main(engine())) {
        const Transform& eye = view->transform();
        Burst(engine(), "RifleMuzzleFlash", eye.position() + eye.forward() * 0.9f - eye.up() * 0.12f, eye.forward(), 24,
              Color{1.0f, 0.9f, 0.5f, 1.0f}, Color{1.0f, 0.4f, 0.1f, 0.0f}, Vector2(1.0f, 3.0f), 30.0f,
              Vector2(0.08f, 0.02f));
    }
    // The puff starts 0.05 out along the surface normal so that it does not begin inside the
    // surface, and flies away from it.
    if (const RaycastRifle* ray = raycastRifle.get(); ray && ray->hit.gameObject)
        Burst(engine(), "RifleImpactPuff", ray->hit.point + ray->hit.normal * 0.05f, ray->hit.normal, 30,
              Color{0.75f, 0.7f, 0.62f, 0.9f}, Color{0.5f, 0.47f, 0.42f, 0.0f}, Vector2(0.5f, 2.0f), 60.0f,
              Vector2(0.06f, 0.14f));
    if (AudioManagerArchive* a = audioManagerArchive.get()) a->playAudioRiflerShot();
    if (SaveGame* save = Store(engine()))
        if (GameObject* model = save->rifleOnCamera.get())
            if (auto* clips = model->GetComponent<Animation>()) {
                clips->Play();
                if (AnimationState* fire = clips->state("AMrifleFire")) fire->speed = 1.4f;
            }
    S::bulletsSniperRifleLeft -= 1;
    if (Text* label = textBulletsLeft.get()) label->text = std::to_string(S::bulletsSniperRifleLeft);
    // Started before the NPC checks below, because these return early and a missed shot must cool
    // down too.
    StartCoroutine(MakeCoolDown(kRifleCoolDownSeconds));

    // The NPC under the crosshair dies at once.
    GameObject* npc = raycastRifle ? raycastRifle->npcToKill.get() : nullptr;
    if (!npc) return;
    StartCoroutine(DoPostPonedSoundEffect(kVoiceLineSeconds));
    Opponent* ai = npc->GetComponent<Opponent>();
    // A target without an Opponent still gets the delayed sound, but no death, blood or push.
    if (!ai) return;
    if (HitFeedback* hits = HitFeedback::Of(engine())) hits->hitLanded();
    ai->makeThisDie();
    ai->makeThisBloody();
    StartCoroutine(neckSplatterAfter(0.1f));
    for (float at : {0.1f, 1.1f, 2.1f}) ai->aiMakeSplatterHere(at);
    ai->addHereForce(engine().Find("MainCamera"), kRifleForce);
}

Routine UIOptions::MakeCoolDown(float waitTime) {
    co_await WaitSeconds(waitTime);
    blockedCoolDownSimplified = false;
}

void UIOptions::doDropLogic(GameObject* equippedWeapon, const std::string& weaponName) {
    GameObject* player = targetPlayer.get();
    if (!equippedWeapon || !player) return;
    const Vector3 at = player->transform().position() + player->transform().forward() * 0.2f;
    // The copy is made while the original still exists, since that is its source; the original is
    // destroyed at the end.
    GameObject* copy = engine().Instantiate(*equippedWeapon, at, math::Identity());
    copy->SetActive(true);
    // Weapons lose their Rigidbody and BoxCollider when carried, so the copy may need new ones to
    // fall and come to rest.
    if (!copy->GetComponent<Rigidbody>()) copy->AddComponent<Rigidbody>();
    auto* box = copy->GetComponent<BoxCollider>();
    if (!box) box = copy->AddComponent<BoxCollider>();
    // Fallback box for names other than the two below, which match strings returned by
    // WeaponCarryManager::updateCorrectAnimation.
    box->center = Vector3(0.0f);
    box->size = Vector3(0.07f, 0.04f, 1.0f);
    if (weaponName == "CROSSBOW") {
        box->center = Vector3(0.001113892f, 0.01800046f, 0.1192818f);
        box->size = Vector3(0.2177973f, 0.03157307f, 0.2751806f);
    } else if (weaponName == "RIFLE") {
        box->center = Vector3(0.02194007f, 1.569827f, 0.7820669f);
        box->size = Vector3(0.6793035f, 4.125028f, 12.62269f);
    }
    // The reverse of StripBody, which disarms a weapon when it is taken up.
    WeaponPickUp::SetArmed(*copy, true);
    engine().Destroy(equippedWeapon);
}

}  // namespace vex

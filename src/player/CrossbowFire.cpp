// Loading and firing the first-person crossbow.
#include "player/CrossbowFire.h"

#include "common/LoadingScene.h"
#include "common/SceneNames.h"
#include "platform/animation/Animation.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "player/CrossbowArrow.h"
#include "state/SaveGame.h"

namespace vex {

VEX_COMPONENT(CrossbowAnimationScript, Component) {
    t.method("loadAnimation1", &CrossbowAnimationScript::loadAnimation1);
    t.method("loadAnimation2", &CrossbowAnimationScript::loadAnimation2);
    t.method("loadAnimation3", &CrossbowAnimationScript::loadAnimation3);
    t.method("loadAnimation4", &CrossbowAnimationScript::loadAnimation4);
}

VEX_COMPONENT(CrossbowFire, Component) {
    t.field("prefabArrow", &CrossbowFire::prefabArrow);
    t.field("arrowToSee", &CrossbowFire::arrowToSee);
    t.field("crossbowReload", &CrossbowFire::crossbowReload);
    t.field("crossbowFire", &CrossbowFire::crossbowFire);
    t.field("curArrow", &CrossbowFire::curArrow);
    t.field("currentLoaded", &CrossbowFire::currentLoaded);
    t.field("myForce", &CrossbowFire::myForce);
    t.method("shootArcherToCrossbow", &CrossbowFire::shootArcherToCrossbow);
}

// Halts whatever clip is playing at start, so the model rests until one of the load methods is
// called.
void CrossbowAnimationScript::Start() {
    if (auto* clips = GetComponent<Animation>()) clips->Stop();
}

void CrossbowAnimationScript::loadAnimation1() {
    if (auto* clips = GetComponent<Animation>()) clips->CrossFade("ArmatureAction_002");
}

void CrossbowAnimationScript::loadAnimation2() {
    if (auto* clips = GetComponent<Animation>()) {
        clips->CrossFade("ArmatureAction_002");
        // Queued behind the cross-faded clip: CompleteOthers holds it back until the other clips
        // have finished.
        clips->PlayQueued("Animation1", QueueMode::CompleteOthers);
    }
}

void CrossbowAnimationScript::loadAnimation3() {
    if (auto* clips = GetComponent<Animation>()) clips->CrossFade("ArmatureAction_001");
}

void CrossbowAnimationScript::loadAnimation4() {
    if (auto* clips = GetComponent<Animation>()) clips->CrossFade("ArmatureAction");
}

namespace {
bool InMercenariesMap() { return scenes::IsMercenariesMap(LoadingScene::LoadingSceneName); }
}  // namespace

// Loading only checks the arrow stock; the arrow itself is spent in shootArcherToCrossbow. In a
// Mercenaries map a missing save document counts as having no arrows, while elsewhere the stock is
// not consulted.
void CrossbowFire::loadArcherToCrossbow(CrossbowAnimationScript* crossbowAnimationScript) {
    if (InMercenariesMap()) {
        auto* save = FindComponent<SaveGame>(engine(), "SaveGame");
        if (!save || !save->hasKirelEnoughArrows()) return;
    }
    if (currentLoaded) {
        Log::Line("Archer is already loaded");
        return;
    }
    // The animation is optional: with a null script the crossbow still loads, shows its bolt and
    // plays the reload sound.
    if (crossbowAnimationScript) crossbowAnimationScript->loadAnimation3();
    currentLoaded = true;
    if (GameObject* bolt = arrowToSee.get()) bolt->SetActive(true);
    engine().system<AudioSystem>().PlayClipAtPoint(crossbowReload, transform().position());
}

void CrossbowFire::shootArcherToCrossbow() {
    if (!currentLoaded) {
        Log::Line("Archer is Null");
        return;
    }
    if (InMercenariesMap())
        if (auto* save = FindComponent<SaveGame>(engine(), "SaveGame")) save->substractOneArrow();
    // Cleared before the bolt is spawned, so a second call without a reload stops at the check
    // above.
    currentLoaded = false;
    if (GameObject* bolt = arrowToSee.get()) bolt->SetActive(false);
    GameObject* prefab = prefabArrow.get();
    // The first child marks the muzzle; without one the bolt starts from the crossbow's own
    // position.
    Transform* muzzle = transform().GetChild(0);
    if (prefab) {
        const Transform& from = muzzle ? *muzzle : transform();
        // The bolt flies from the muzzle at the point under the crosshair.
        const Vector3 start = from.position();
        const Vector3 aim = aimDirection(start);
        GameObject* arrow = engine().Instantiate(*prefab, start, math::LookRotation(aim, Vector3(0, 1, 0)));
        // Makes the copy active even when the template itself is kept inactive.
        arrow->SetActive(true);
        curArrow = arrow;
        // A bolt is a trigger that carries its impact rules, whatever the template left out.
        for (Collider* c : arrow->GetComponents<Collider>()) c->isTrigger = true;
        // CrossbowArrow does its work in OnTriggerEnter, which is why the colliders are made
        // triggers just before.
        if (!arrow->GetComponent<CrossbowArrow>()) arrow->AddComponent<CrossbowArrow>();
        auto* body = arrow->GetComponent<Rigidbody>();
        if (!body) body = arrow->AddComponent<Rigidbody>();
        body->mass = 5.0f;
        // The aim has unit length, so myForce alone sets the strength: the default 1000 on a mass
        // of 5 is a push of 200 per unit of mass.
        body->AddForce(aim * myForce);
    }
    engine().system<AudioSystem>().PlayClipAtPoint(crossbowFire, transform().position());
}

// Casts from the eye rather than the muzzle, because the two are apart and a line parallel to the
// view would miss the crosshair. The point found is then turned into a direction from the muzzle.
// Without a main camera the crossbow's own forward is used.
Vector3 CrossbowFire::aimDirection(const Vector3& muzzle) const {
    const Camera* view = Camera::Main(engine());
    if (!view) return transform().forward();
    const Vector3 eye = view->transform().position();
    const Vector3 look = view->transform().forward();
    constexpr float kReach = 250.0f;
    // The first solid thing along the view's centre, past her own colliders and every trigger.
    Vector3 target = eye + look * kReach;
    float travelled = 0.0f;
    // Each pass restarts the ray just beyond a collider of the player, at most 16 times. For
    // example, her arm at 0.40 moves the start to 0.41; a wall 9.59 further on then gives a target
    // 10 from the eye. If nothing else is hit, the target stays at kReach.
    for (int i = 0; i < 16 && travelled < kReach; ++i) {
        RaycastHit hit;
        if (!Physics::Raycast(engine(), eye + look * travelled, look, kReach - travelled, hit,
                              Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore))
            break;
        bool mine = false;
        // The collider may sit on a child part, so the tag is looked for on each parent up to the
        // root.
        for (Transform* t = hit.gameObject ? &hit.gameObject->transform() : nullptr; t && !mine; t = t->parent())
            mine = t->gameObject().CompareTag("Player");
        if (!mine) {
            target = eye + look * (travelled + hit.distance);
            break;
        }
        // The extra 0.01 puts the next start past the surface just hit, so the same hit is not
        // found again.
        travelled += hit.distance + 0.01f;
    }
    const Vector3 way = target - muzzle;
    // A target almost on the muzzle has no usable direction, and normalising a zero vector would
    // give NaN, so the view direction stands in.
    return glm::length(way) > 1e-3f ? glm::normalize(way) : look;
}

// Shows one button and hides the other according to currentLoaded; either may be null.
void CrossbowFire::setCorrectUIButtons(GameObject* reloadCrossbowArrow, GameObject* shootCrossbowArrow) {
    if (reloadCrossbowArrow) reloadCrossbowArrow->SetActive(!currentLoaded);
    if (shootCrossbowArrow) shootCrossbowArrow->SetActive(currentLoaded);
}

}  // namespace vex

// A bolt's impact rules.
#include "player/CrossbowArrow.h"

#include "platform/content/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "player/NpcTargets.h"
#include "player/UIOptions.h"
#include "presentation/HitFeedback.h"

namespace vex {

VEX_COMPONENT(CrossbowArrow, Component) {
    t.field("blocked", &CrossbowArrow::blocked);
    t.field("myForce", &CrossbowArrow::myForce);
    t.field("latestSplatter", &CrossbowArrow::latestSplatter);
}

void CrossbowArrow::OnTriggerEnter(Collider& other) {
    GameObject& hit = other.gameObject();
    const std::string& name = hit.name();
    if (name.empty() || name == "StealthKillColliderCube" || name == "CanKirelReceiveDamageCollider(Clone)") return;
    // Volumes (zones around bodies, pick-up spheres) are flown through; only bodies and walls stop a bolt.
    if (other.isTrigger) return;

    if (hit.CompareTag("Respawn")) {
        if (blocked) return;
        blocked = true;
        Opponent* ai = hit.GetComponent<Opponent>();
        if (ai && !ai->knockedOut())
            if (HitFeedback* hits = HitFeedback::Of(engine())) hits->hitLanded();
        if (ai) ai->makeThisDie();
        // The bolt stays where it struck.
        if (auto* body = GetComponent<Rigidbody>()) {
            body->setVelocity(Vector3(0.0f));
            body->setAngularVelocity(Vector3(0.0f));
            body->isKinematic = true;
            body->useGravity = false;
        }
        // The same hip splatter a blow leaves (removed after its time by the player's options).
        if (auto* options = FindComponent<UIOptions>(engine(), "OptionsWithScript")) {
            options->spawnHipSplatter(hit);
            latestSplatter = options->latestSplatter.get();
        }
        if (ai) ai->addHereForce(&gameObject(), myForce);
        return;
    }
    if (!blocked) engine().Destroy(&gameObject());
}

}  // namespace vex

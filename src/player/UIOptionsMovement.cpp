// Crawl, drag, jump, heal, the bath water effect and the camera height.
#include "common/AllStaticMemberVariable.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "player/AnimationEventEnd.h"
#include "player/DeadBody.h"
#include "player/DragHandle.h"
#include "player/ThirdPersonCharacter.h"
#include "player/UIOptions.h"
#include "presentation/ActionHint.h"
#include "presentation/AudioManagerArchive.h"

namespace vex {

using S = AllStaticMemberVariable;

namespace {
// Handles the player's moves that start from on-screen controls: crawling, dragging a body,
// jumping, healing and the bath effect. Crawling and dragging shut each other out through static
// flags in S, while matching flags on the ThirdPersonCharacter are set beside them when that
// object is present. The crawl paths end in setPivotHeight, which moves the camera pivot and the
// slider together. Jump and bath start coroutines that look their objects up again after the wait,
// since these may be gone by then.
constexpr float kCrawlCameraHeight = 0.6f;
constexpr float kStandCameraHeight = 1.3f;
constexpr float kJumpImpulse = 62.0f;
constexpr float kJumpSeconds = 0.8f;
}  // namespace

void UIOptions::setPivotHeight(float y, bool moveSlider) {
    // The pivot is found by name on each call, so a scene without it skips the camera move yet
    // still updates the slider. Only y changes; x and z keep their values.
    if (GameObject* pivot = engine().Find("GameObjectPivot")) {
        Vector3 p = pivot->transform().localPosition();
        p.y = y;
        pivot->transform().setLocalPosition(p);
    }
    if (moveSlider)
        if (Slider* s = camSlider.get()) s->setValue(y, false);
}

void UIOptions::makeCamLower() { setPivotHeight(kCrawlCameraHeight, true); }
void UIOptions::makeCamHigher() { setPivotHeight(kStandCameraHeight, true); }

void UIOptions::onValueChangedCamSlider() {
    // False keeps the slider from being written with the value it has just supplied.
    if (Slider* s = camSlider.get()) setPivotHeight(s->value(), false);
}

void UIOptions::onValueChangedForceSlider() {
    auto* slider = FindComponent<Slider>(engine(), "MyForceSlider");
    auto* label = FindComponent<Text>(engine(), "ForceOfPunch");
    if (slider && label) label->text = "Force " + FormatFloat(slider->value());
}

void UIOptions::toggleCrawl() {
    // One flag blocks toggling in both directions, and a running drag blocks it too. toggleDrag
    // has the mirror check, so neither toggle starts its move on top of the other.
    if (S::preventToStayUpFromCrawling || S::currentlyDragging) return;
    ThirdPersonCharacter* me = thirdPersonCharacter.get();
    if (S::currentlyCrawling) {
        S::currentlyCrawling = false;
        if (me) {
            me->m_Crawling = false;
            me->LargeChangeCapsuleCollider();
        }
        makeCamHigher();
    } else {
        S::currentlyCrawling = true;
        if (me) {
            me->m_Crawling = true;
            me->SmallChangeCapsuleCollider();
        }
        makeCamLower();
    }
}

void UIOptions::stopCrawl() {
    // Unlike toggleCrawl this stands her up whatever the flags say, and it clears the block at the
    // end so that later toggles are not refused because of it.
    S::currentlyCrawling = false;
    if (ThirdPersonCharacter* me = thirdPersonCharacter.get()) {
        me->m_Crawling = false;
        me->LargeChangeCapsuleCollider();
    }
    setPivotHeight(kStandCameraHeight, true);
    S::preventToStayUpFromCrawling = false;
}

void UIOptions::toggleDrag() {
    if (S::currentlyCrawling) return;
    ThirdPersonCharacter* me = thirdPersonCharacter.get();
    DeadBody* body = deadBody.get();
    if (S::currentlyDragging) {
        Log::Line("Stopping Drag");
        if (me) me->m_Dragging = false;
        if (body) body->isHolding = false;
        S::currentlyDragging = false;
        return;
    }
    GameObject* npc = npcToDrag.get();
    // Starting needs both permission in canDrag and a chosen NPC. Stopping above needs neither, so
    // a drag can be ended after canDrag has gone false.
    if (!S::canDrag || !npc) return;
    Log::Line("Can Drag");
    if (me) me->m_Dragging = true;
    if (!body) return;  // no drag anchor in this scene: the operation ends here
    GameObject* hand = HandForDragging(*npc);
    if (!hand) return;  // no "RightHand" part: nothing to hold
    body->getNewHand(hand, nullptr);
    body->isHolding = true;
    S::currentlyDragging = true;
}

void UIOptions::stopDrag() {
    if (ThirdPersonCharacter* me = thirdPersonCharacter.get()) me->m_Dragging = false;
    if (DeadBody* body = deadBody.get()) body->isHolding = false;
    S::currentlyDragging = false;
}

void UIOptions::stopDie() {
    if (ThirdPersonCharacter* me = thirdPersonCharacter.get()) me->m_Die = false;
}

void UIOptions::uiButtonJump() {
    ThirdPersonCharacter* me = thirdPersonCharacter.get();
    // The animator flag doubles as the jump lock: it is set below and cleared by a coroutine after
    // 0.8 seconds, and a press while it is still set does nothing.
    if (!me || me->getAnimatorValue("Jumping") || S::currentlyCrawling) return;
    if (auto* body = me->gameObject().GetComponent<Rigidbody>())
        body->AddForce(transform().up() * kJumpImpulse, ForceMode::Impulse);
    me->setAnimatorValueTo("Jumping", true);
    if (auto* sounds = me->gameObject().GetComponent<AnimationEventEnd>()) sounds->playClipAtPlayerSPosition("JUMP");
    StartCoroutine(clearJumpingAfter(kJumpSeconds));
}

Routine UIOptions::clearJumpingAfter(float seconds) {
    co_await WaitSeconds(seconds);
    if (ThirdPersonCharacter* me = thirdPersonCharacter.get()) me->setAnimatorValueTo("Jumping", false);
}

void UIOptions::uiButtonHeal() {
    Log::Line("uiButtonHeal");
    AudioManagerArchive* audio = audioManagerArchive.get();
    // With one heal left the count drops to 0 and the label reads "Heal (0)"; the next press lands
    // here and plays the fail sound.
    if (S::getRemainingNumberOfHealth <= 0) {
        if (audio) audio->playAudioFail();
        ActionHint::Say(engine(), "No heals left");
        return;
    }
    S::getRemainingNumberOfHealth -= 1;
    if (auto* label = FindComponent<Text>(engine(), "TextHealthLeft"))
        label->text = "Heal (" + std::to_string(S::getRemainingNumberOfHealth) + ")";
    if (audio) audio->playAudioClick();
    GameObject* life = engine().Find("LifeOfChallengeOnly");
    Transform* first = life ? life->transform().GetChild(0) : nullptr;
    // The bar image sits two levels down, on the first child of the first child. The factor 0.01
    // turns a stored life of 75 into a fill of 0.75.
    Transform* bar = first ? first->GetChild(0) : nullptr;
    if (bar)
        if (auto* image = bar->gameObject().GetComponent<Image>())
            image->setFillAmount(static_cast<float>(S::mercenaries_stats_new_life) * 0.01f);
}

void UIOptions::useBathTub(GameObject* targetToSpawn) {
    if (targetToSpawn) StartCoroutine(bathWaterAfter(targetToSpawn, 1.0f));
}

void UIOptions::useBathTubNamed(const std::string& targetName) { useBathTub(engine().Find(targetName)); }

Routine UIOptions::bathWaterAfter(Ref<GameObject> target, float seconds) {
    co_await WaitSeconds(seconds);
    GameObject* where = target.get();
    GameObject* effect = myWaterSplatter.get();
    if (!where || !effect) co_return;
    const Vector3 p = where->transform().position();
    const Quaternion q = where->transform().rotation();
    GameObject* water =
        engine().Instantiate(*effect, Vector3(p.x - 0.6f, p.y + 2.0f, p.z), math::Euler(q.x, q.y + 90.0f, q.z));
    water->SetActive(true);
    if (auto* particles = water->GetComponentInChildren<ParticleSystem>(true)) particles->setEmission(true);
    latestSplatter = water;
    // Each splash carries its own 60 second limit, so a newer one taking over latestSplatter does
    // not keep the older one alive.
    engine().Destroy(water, 60.0f);
}

}  // namespace vex

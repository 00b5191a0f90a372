// Proximity labels for the talk, kill and tie-up buttons.
#include "npc/DealDamageScript.h"

#include <cmath>

#include "platform/content/TypeRegistry.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/WidgetRefs.h"
#include "platform/ui/Widgets.h"

namespace vex {

VEX_COMPONENT(DealDamageScript, Component) {
    // Only the buttons are registered; Start derives the three text references from them.
    t.field("buttonSpeechBubble", &DealDamageScript::buttonSpeechBubble);
    t.field("buttonKill", &DealDamageScript::buttonKill);
    t.field("buttonTieUp", &DealDamageScript::buttonTieUp);
}

namespace {
// An unassigned button gives null here.
Text* TextOf(const Ref<GameObject>& button) {
    GameObject* b = button.get();
    return b ? b->GetComponentInChildren<Text>(true) : nullptr;
}

}  // namespace

void DealDamageScript::Start() {
    textSpeechBubble = TextOf(buttonSpeechBubble);
    textKill = TextOf(buttonKill);
    textTieUp = TextOf(buttonTieUp);
}

// Squared distances are enough for the comparison and save a square root. Starting from infinity
// lets the first object at a finite distance become the best so far.
GameObject* DealDamageScript::FindClosestEnemy() const {
    GameObject* best = nullptr;
    float bestDistance = INFINITY;
    const Vector3 here = transform().position();
    for (GameObject* npc : engine().FindGameObjectsWithTag("Respawn")) {
        const Vector3 d = npc->transform().position() - here;
        const float d2 = glm::dot(d, d);
        if (d2 < bestDistance) {
            bestDistance = d2;
            best = npc;
        }
    }
    return best;
}

void DealDamageScript::Update() {
    // The countdown starts at zero, so the first frame already checks. It is then set back to a
    // full second without carrying over the overshoot, so the gap is a second rounded up to the
    // next frame.
    countdown -= time().deltaTime;
    if (countdown > 0.0f) return;
    countdown = 1.0f;
    GameObject* nearest = FindClosestEnemy();
    if (!nearest) return;
    const Transform& me = transform();
    const Transform& other = nearest->transform();
    // Zero means the two forward directions are exactly opposite, and an angle of 170 degrees
    // gives 10. Positions play no part in it, so standing back to back gives zero as well.
    const float facing = std::abs(math::Angle(me.forward(), other.forward()) - 180.0f);
    Log::Line(FormatFloat(facing));
    // The facing value only feeds the log; the labels below depend on distance alone.
    if (facing < 25.0f)
        Log::Line("I can talk " + FormatFloat(math::Angle(me.forward(), me.position() - other.position())));
    // This is a true distance, not a squared one, and exactly 1.7 still shows the labels.
    if (glm::distance(me.position(), other.position()) > kLabelRange) {
        SetText(textSpeechBubble, "");
        SetText(textKill, "");
        SetText(textTieUp, "");
    } else {
        SetText(textSpeechBubble, "Talk");
        SetText(textKill, "Kill");
        SetText(textTieUp, "Tie up");
    }
}

}  // namespace vex

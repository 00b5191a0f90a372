// Bar set of a character: taken from the children at start, cool-down refill routine.
#include "presentation/BarManager.h"

#include "platform/content/TypeRegistry.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Transform.h"
#include "platform/ui/CuePalette.h"

namespace vex {

// Uses a bar's local x scale as its fill, with no separate counter. Start binds the bars by child
// position, hides the alert icon and launches the refill coroutine. resetCoolDownBar only zeroes
// the scale; the coroutine finds it below 1 on its next tick and raises it again, and coolDownFill
// reads the same value back.
VEX_COMPONENT(BarManager, Component) {
    t.field("healthBar", &BarManager::healthBar);
    t.field("coolDownBar", &BarManager::coolDownBar);
    t.field("alertBar", &BarManager::alertBar);
    t.method("resetCoolDownBar", &BarManager::resetCoolDownBar);
    t.method("resetHealtBar", &BarManager::resetHealtBar);
    t.method("showAlert", &BarManager::showAlert);
    t.method("coolDownFill", &BarManager::coolDownFill);
}

namespace {
constexpr float kRefillStep = 0.02f;
constexpr double kRefillWait = 0.1;

GameObject* childAt(Transform& t, int i) {
    Transform* c = i < t.childCount() ? t.GetChild(i) : nullptr;
    return c ? &c->gameObject() : nullptr;
}

void setWidth(GameObject* bar, float x) {
    if (!bar) return;
    Vector3 s = bar->transform().localScale();
    s.x = x;
    bar->transform().setLocalScale(s);
}
}  // namespace

void BarManager::Start() {
    // Child order decides the role, and these lookups overwrite whatever the registered fields
    // held. A missing child leaves its reference null, which the other methods check for.
    healthBar = childAt(transform(), 0);
    coolDownBar = childAt(transform(), 1);
    alertBar = childAt(transform(), 2);
    if (GameObject* a = alertBar.get()) {
        // Kept before showAlert writes its mapped colour over it; mapping from the icon's current
        // colour would feed CueColour its own result on the next call.
        if (auto* icon = a->GetComponent<SpriteRenderer>()) alertColour_ = icon->color;
        a->SetActive(false);
    }
    StartCoroutine(refresh());
}

Routine BarManager::refresh() {
    for (;;) {
        // The wait comes first so that the `continue` below still yields; after it, a missing bar
        // would spin this loop without end.
        co_await WaitSeconds(kRefillWait);
        GameObject* bar = coolDownBar.get();
        if (!bar) continue;
        const float x = bar->transform().localScale().x;
        if (x < 1.0f) {
            // Fifty steps of 0.02 reach 1 up to rounding; a bar that close is full.
            float next = x + kRefillStep;
            if (next > 1.0f || 1.0f - next < 1e-4f) next = 1.0f;
            setWidth(bar, next);
        } else if (x > 1.0f) {
            setWidth(bar, 1.0f);
        }
    }
}

void BarManager::resetCoolDownBar() { setWidth(coolDownBar.get(), 0.0f); }

void BarManager::resetHealtBar() { setWidth(healthBar.get(), 0.0f); }

void BarManager::showAlert(bool state) {
    GameObject* a = alertBar.get();
    if (!a) return;
    // The icon in the player's palette; its "!" says it without the colour.
    if (auto* icon = a->GetComponent<SpriteRenderer>(); icon && alertColour_) icon->color = CueColour(*alertColour_);
    a->SetActive(state);
}

float BarManager::coolDownFill() const {
    GameObject* bar = coolDownBar.get();
    return bar ? bar->transform().localScale().x : 0.0f;
}

}  // namespace vex

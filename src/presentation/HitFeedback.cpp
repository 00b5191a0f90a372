// Hit flashes, the camera shake and the hit marker.
#include "presentation/HitFeedback.h"

#include <algorithm>
#include <cmath>

#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

namespace vex {

// Turns two time stamps, one for a hit taken and one for a hit landed, into fading effects. struck
// and hitLanded only set a stamp; flashing, shakeOffset and LateUpdate work from its age, so a new
// hit restarts the fade and no effect has to be stopped. LateUpdate also calls struck itself when
// the life fill has dropped since its last reading.
VEX_COMPONENT(HitFeedback, Component) {
    t.field("edges", &HitFeedback::edges);
    t.field("hitMarker", &HitFeedback::hitMarker);
    t.field("lifeFill", &HitFeedback::lifeFill);
    t.field("flashSeconds", &HitFeedback::flashSeconds);
    t.field("flashAlpha", &HitFeedback::flashAlpha);
    t.field("shakeSeconds", &HitFeedback::shakeSeconds);
    t.field("shakeMetres", &HitFeedback::shakeMetres);
    t.field("markerSeconds", &HitFeedback::markerSeconds);
    t.method("struck", &HitFeedback::struck);
    t.method("hitLanded", &HitFeedback::hitLanded);
}

HitFeedback* HitFeedback::Of(Engine& engine) { return FindComponent<HitFeedback>(engine, "HitFeedback"); }

void HitFeedback::Start() {
    if (const Image* fill = lifeFill.get()) lastFill_ = fill->fillAmount;
}

void HitFeedback::struck() { struckAt_ = time().time; }
void HitFeedback::hitLanded() { landedAt_ = time().time; }

bool HitFeedback::flashing() const { return time().time - struckAt_ < flashSeconds; }

Vector3 HitFeedback::shakeOffset() const {
    const double age = time().time - struckAt_;
    if (age < 0.0 || age >= shakeSeconds) return Vector3(0.0f);
    // Halfway through, at 0.15 s of 0.3 s, fade is 0.5, so with shakeMetres at 0.07 the offset
    // stays within 0.035 sideways and 0.0245 vertically.
    const float fade = 1.0f - static_cast<float>(age / shakeSeconds);
    const float a = static_cast<float>(age) * 60.0f;
    return Vector3(std::sin(a * 1.7f), std::sin(a * 2.3f + 1.0f) * 0.7f, 0.0f) * (shakeMetres * fade);
}

void HitFeedback::LateUpdate() {
    // A heal raises the fill; only a drop is a hit.
    if (const Image* fill = lifeFill.get()) {
        // A negative lastFill_ means no reading yet, so the first one seen cannot count as a hit.
        // The 1e-5 margin keeps rounding noise from counting as one.
        if (lastFill_ >= 0.0f && fill->fillAmount < lastFill_ - 1e-5f) struck();
        lastFill_ = fill->fillAmount;
    }
    const double flashAge = time().time - struckAt_;
    const float flash = flashAge >= 0.0 && flashAge < flashSeconds
                            ? flashAlpha * (1.0f - static_cast<float>(flashAge / flashSeconds))
                            : 0.0f;
    for (Ref<GameObject>& edge : edges)
        if (GameObject* o = edge.get())
            if (auto* img = o->GetComponent<Image>()) {
                img->color.a = flash;
                img->setEnabled(flash > 0.0f);
            }
    if (Text* mark = hitMarker.get()) {
        const double age = time().time - landedAt_;
        mark->color.a = age >= 0.0 && age < markerSeconds ? 1.0f - static_cast<float>(age / markerSeconds) : 0.0f;
    }
}

}  // namespace vex

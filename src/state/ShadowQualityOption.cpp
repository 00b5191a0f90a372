// The options menu's shadow-quality control; see ShadowQualityOption.h.
#include "state/ShadowQualityOption.h"

#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"

namespace vex {

// The switch has no default; a value outside the three named ones falls out of it and gets the
// plain caption at the end.
std::string ShadowQualityOption::Caption(ShadowQuality quality) {
    switch (quality) {
        case ShadowQuality::Off:
            return "Shadows: Off";
        case ShadowQuality::Hard:
            return "Shadows: Hard";
        case ShadowQuality::Soft:
            return "Shadows: Soft";
    }
    return "Shadows";
}

void ShadowQualityOption::Start() { showCaption(); }

void ShadowQualityOption::uiMenuShadowQualityNext() {
    // Relies on the enum running from 0 to 2 in click order: from soft, (2 + 1) % 3 gives 0, which
    // is off.
    const int next = (static_cast<int>(engine().system<Display>().shadowQuality()) + 1) % 3;
    uiMenuShadowQuality(next);
}

void ShadowQualityOption::uiMenuShadowQuality(int quality) {
    // Checked before the cast, so no unnamed enum value reaches Display.
    if (quality < 0 || quality > 2) return;
    engine().system<Display>().SetShadowQuality(static_cast<ShadowQuality>(quality));
    showCaption();
}

void ShadowQualityOption::showCaption() {
    // Reads the quality back from Display, so the caption shows what is in force rather than what
    // was asked for. Without a label it does nothing.
    if (Text* t = label.get()) t->text = Caption(engine().system<Display>().shadowQuality());
}

VEX_COMPONENT(ShadowQualityOption, Component) {
    t.field("label", &ShadowQualityOption::label);
    t.method("uiMenuShadowQualityNext", &ShadowQualityOption::uiMenuShadowQualityNext);
    t.method("uiMenuShadowQuality", &ShadowQualityOption::uiMenuShadowQuality);
}

}  // namespace vex

// A bar's fill as a number.
#include "presentation/FillNumber.h"

#include <algorithm>
#include <cmath>

#include "platform/content/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Widgets.h"

namespace vex {

VEX_COMPONENT(FillNumber, Component) {
    t.field("fill", &FillNumber::fill);
    t.field("scale", &FillNumber::scale);
}

void FillNumber::LateUpdate() {
    const Image* bar = fill.get();
    Text* label = gameObject().GetComponent<Text>();
    if (!bar || !label) return;
    // A sliver of life left still reads 1, not 0.
    const float v = std::max(0.0f, bar->fillAmount) * scale;
    const int shown = v > 0.0f ? std::max(1, static_cast<int>(std::lround(v))) : 0;
    label->text = std::to_string(shown);
}

}  // namespace vex

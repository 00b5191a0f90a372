// The refused-action line.
#include "presentation/ActionHint.h"

#include <algorithm>

#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

namespace vex {

// Say logs a refusal and hands it to show, which sets the label's text and stamps the unscaled
// time; Update fades the label by its age since that stamp and clears it at the end, an empty text
// meaning there is nothing to do.
VEX_COMPONENT(ActionHint, Component) {
    t.field("showSeconds", &ActionHint::showSeconds);
    t.field("fadeSeconds", &ActionHint::fadeSeconds);
    t.method("show", &ActionHint::show);
}

void ActionHint::Start() {
    if (Text* label = gameObject().GetComponent<Text>()) label->text.clear();
}

void ActionHint::show(const std::string& text) {
    if (Text* label = gameObject().GetComponent<Text>()) {
        label->text = text;
        label->color.a = 1.0f;
    }
    shownAt_ = time().unscaledTime;
}

void ActionHint::Update() {
    Text* label = gameObject().GetComponent<Text>();
    if (!label || label->text.empty()) return;
    const double age = time().unscaledTime - shownAt_;
    if (age >= showSeconds + fadeSeconds) {
        label->text.clear();
        return;
    }
    // With 1.6 s shown and 0.4 s of fade, an age of 1.8 s gives 1 - 0.2 / 0.4 = 0.5. A zero
    // fadeSeconds is never divided by, since the return above already takes ages from showSeconds
    // on.
    label->color.a = age <= showSeconds ? 1.0f : static_cast<float>(1.0 - (age - showSeconds) / fadeSeconds);
}

void ActionHint::Say(Engine& engine, const std::string& text) {
    Log::Line("Refused: " + text);
    if (auto* hint = FindComponent<ActionHint>(engine, "TextActionHint")) hint->show(text);
}

}  // namespace vex

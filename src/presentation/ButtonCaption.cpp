// The always-readable caption of an action button.
#include "presentation/ButtonCaption.h"

#include "common/AllStaticMemberVariable.h"
#include "platform/content/TypeRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Widgets.h"

namespace vex {

// Start disables the source Text so that it is not drawn, yet LateUpdate goes on reading its
// string, runs it through captionFor and writes the result to the Text on this object, while the
// same armed flag switches the mark.
VEX_COMPONENT(ButtonCaption, Component) {
    t.field("source", &ButtonCaption::source);
    t.field("fallback", &ButtonCaption::fallback);
    t.field("armedText", &ButtonCaption::armedText);
    t.field("armedMark", &ButtonCaption::armedMark);
    t.field("followsStealthKill", &ButtonCaption::followsStealthKill);
}

void ButtonCaption::Start() {
    // The game's caption keeps its text and colour; only this label draws it.
    if (Text* s = source.get()) s->setEnabled(false);
}

// The armed text wins over the game's caption, which wins over the fallback. With armedText empty,
// arming leaves the caption as it was and only the mark shows it.
std::string ButtonCaption::captionFor(const std::string& gameCaption, bool armed) const {
    if (armed && !armedText.empty()) return armedText;
    return gameCaption.empty() ? fallback : gameCaption;
}

void ButtonCaption::LateUpdate() {
    const bool armed = followsStealthKill && AllStaticMemberVariable::stealhKillEnabled;
    if (Text* label = gameObject().GetComponent<Text>()) {
        const Text* s = source.get();
        label->text = captionFor(s ? s->text : std::string(), armed);
    }
    if (GameObject* mark = armedMark.get())
        if (mark->activeSelf() != armed) mark->SetActive(armed);
}

}  // namespace vex

// Version label "Early Beta v.<version>".
#include "presentation/ApplicationVersion.h"

#include "platform/content/TypeRegistry.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Widgets.h"

namespace vex {

// Writes a fixed prefix and the build's version onto its own object once, at start; SetOwnText
// prefers a Text widget over a TextMesh and leaves an object with neither unchanged.
VEX_COMPONENT(ApplicationVersion, Component) {}

std::string ApplicationVersionText() { return VEX_VERSION; }

void SetOwnText(GameObject& object, const std::string& text) {
    if (Text* t = object.GetComponent<Text>())
        t->text = text;
    else if (TextMesh* m = object.GetComponent<TextMesh>())
        m->text = text;
}

void ApplicationVersion::Start() { SetOwnText(gameObject(), "Early Beta v." + ApplicationVersionText()); }

}  // namespace vex

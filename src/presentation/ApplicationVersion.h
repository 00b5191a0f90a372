// Version label: "Early Beta v." and the application's version text, on the
// text widget of its own object, when it starts.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace vex {

// The application's version text (the project version of the build).
std::string ApplicationVersionText();
// Puts `text` on the Text widget of `object`, else on its TextMesh.
void SetOwnText(GameObject& object, const std::string& text);

class ApplicationVersion : public Component {
public:
    void Start() override;
};

}  // namespace vex

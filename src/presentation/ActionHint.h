// A short line above the action buttons that says why a press did nothing
// ("Reload first"). It shows for a moment and fades.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace vex {

class Engine;

class ActionHint : public Component {
public:
    float showSeconds = 1.6f;  // fully shown
    float fadeSeconds = 0.4f;  // then fades out

    void Start() override;
    void Update() override;

    void show(const std::string& text);
    // Shows `text` on the scene's hint ("TextActionHint"); nothing without one.
    static void Say(Engine& engine, const std::string& text);

private:
    double shownAt_ = -1e9;
};

}  // namespace vex

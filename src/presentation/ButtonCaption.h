// The caption a player reads on an action button. The game writes the
// button's own caption (the kill button's "Kill" while a soldier faces her,
// the drag button's "Drag" inside a drag zone) and clears it the rest of the
// time, and tints it like the button, red on red or green on green. This
// label sits over it instead: it shows that caption when there is one, else
// the button's standing name, always in a colour that reads on the button.
// With `followsStealthKill` it changes caption and shows a mark while a
// stealth kill is armed, so the cue never rests on the colour alone.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace vex {

class Text;

class ButtonCaption : public Component {
public:
    Ref<Text> source;           // the caption the game writes; drawn through this label
    std::string fallback;       // shown while the game's caption is empty
    std::string armedText;      // shown while a stealth kill is armed (with followsStealthKill)
    Ref<GameObject> armedMark;  // shown while a stealth kill is armed
    bool followsStealthKill = false;

    void Start() override;
    void LateUpdate() override;

    // What the label shows for a game caption and the armed state.
    std::string captionFor(const std::string& gameCaption, bool armed) const;
};

}  // namespace vex

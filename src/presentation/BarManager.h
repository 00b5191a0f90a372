// The bar set floating above a character: health, cool-down and alert bars,
// the first three children of its object. The cool-down bar refills by
// itself (0.02 of its width every 0.1 s, so an emptied bar is full again
// after 5 s); the NPC agent empties it and reads it, the vision cube shows
// the alert bar.
#pragma once

#include <optional>

#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace vex {

class BarManager : public Component {
public:
    Ref<GameObject> healthBar;
    Ref<GameObject> coolDownBar;
    Ref<GameObject> alertBar;

    void Start() override;

    void resetCoolDownBar();
    void resetHealtBar();
    void showAlert(bool state);

    // The cool-down bar's fill (its horizontal scale, 0..1); 0 without a bar.
    float coolDownFill() const;

private:
    Routine refresh();
    std::optional<Color> alertColour_;  // the alert icon's own colour, drawn in the player's palette
};

}  // namespace vex

// The badge reward object: shown at its full scale once the player holds more
// than nine badges, invisible (scale 0) otherwise. Checked each time it is
// enabled, so a new badge shows it the next time, not at once. When a scene
// loads, the object is enabled before the save store has read the file, so
// it checks once more on its first frame.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/Routine.h"

namespace vex {

class ForbiddenFruit : public Component {
public:
    Vector3 vec3{1.125814f, 1.125814f, 1.125814f};
    Vector3 vec3zero{0, 0, 0};

    void OnEnable() override;
    void Start() override;

private:
    void apply();
    Routine checkAfterTheStoreStarted();
};

}  // namespace vex

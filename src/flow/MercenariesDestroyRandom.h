// MercenariesDestroyRandom: optional content of a Mercenaries map. When it
// starts, the object goes if its name marks content for higher levels than
// the one played ("LevelProfessional" from level 10, "LevelKiller" from 19,
// "LevelAssassin" from 28), and every carrier is then removed on an even
// draw, so each run thins the optional cover and barriers differently.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace vex {

class MercenariesDestroyRandom : public Component {
public:
    void Start() override;
    // Whether the name alone removes the object at level `level`.
    static bool RemovedByName(const std::string& name, int level);
};

}  // namespace vex

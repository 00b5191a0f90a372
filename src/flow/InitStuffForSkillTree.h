// Start-up of the skill-tree screen: its music.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace vex {

class InitStuffForSkillTree : public Component {
public:
    std::string bgMusic;

    void Start() override;
};

}  // namespace vex

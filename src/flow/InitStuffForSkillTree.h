// Start-up of the skill-tree screen: its music; and its way back to the main
// menu (through the loading scene without an ad, as the exit menu does).
#pragma once

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

namespace vex {

class InitStuffForSkillTree : public Component {
public:
    AudioClipRef bgMusic;  // background music, a clip of assets/sounds

    void Start() override;
    void uiButtonBackToMainMenu();
};

}  // namespace vex

// Start-up of the story-mode school "SceneFinalOutputSelectionReal": the
// gameplay camera handed to the player's input, music, the HUD in its play
// state with the story-mode group (quest-log button, clock), and the school's
// NPCs brought in through the scheduler on "AI_InitStuffRoutine".
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

namespace vex {

class InitStuffForStoryMode : public Component {
public:
    AudioClipRef bgMusic;     // background music, a clip of assets/sounds
    bool bringNpcsIn = true;  // call refreshMe of the scheduler at start

    // A school opened directly (not through the loading scene) still knows where it is.
    void Awake() override;
    void Start() override;
};

}  // namespace vex

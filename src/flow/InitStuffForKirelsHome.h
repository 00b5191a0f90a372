// Start-up of the home "SceneKirelsHome": the gameplay camera of the rig
// "FINAL_Camera" handed to the player's input, music, the player at the door,
// the HUD in its play state and the crosshair.
#pragma once

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

namespace vex {

class InitStuffForKirelsHome : public Component {
public:
    AudioClipRef bgMusic;  // background music, a clip of assets/sounds

    void Awake() override;
    void Start() override;
};

}  // namespace vex

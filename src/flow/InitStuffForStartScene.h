// Start-up of the start screen "KirelOrvoIntro": music, the HUD in its menu
// state with the statistics panel open, the posed player and cat, and the
// three link buttons of the menu.
#pragma once

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

namespace vex {

class InitStuffForStartScene : public Component {
public:
    AudioClipRef bgMusic;  // background music, a clip of assets/sounds

    void Start() override;

    void uiButtonOpenFacebook();
    void uiButtonOpenTwitter();
    void uiButtonOpenYouTube();
};

}  // namespace vex

// Start-up of the Mercenaries selection screen: no level chosen yet, and the
// selection music from its start.
#pragma once

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

namespace vex {

class InitStuffForMercenariesSelection : public Component {
public:
    AudioClipRef bgMusic;  // background music, a clip of assets/sounds

    void Start() override;
};

}  // namespace vex

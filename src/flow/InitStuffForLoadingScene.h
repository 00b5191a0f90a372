// Start-up of the loading scene "KirelOrvoLoadingScene": releases unused
// assets, stops the music, hides the HUD, applies the carried-weapon rule of
// the target, resets the run state, and requests a video ad unless this pass
// is the one that skipAdsOnce suppresses.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace vex {

class InitStuffForLoadingScene : public Component {
public:
    void Start() override;

    // The katana and crossbow are dropped when going to these targets.
    static bool DropsCarriedWeapons(const std::string& target);
};

}  // namespace vex

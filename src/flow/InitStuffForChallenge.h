// InitStuffForChallenge: the start-up component of the three Mercenaries
// maps. For now it holds the player's start points, used by the map's
// start-up and by the statistics panel's "back to start" button; the rest of
// the map's start-up joins it with Mercenaries mode.
#pragma once

#include "platform/scene/Component.h"

namespace vex {

class InitStuffForChallenge : public Component {
public:
    // Places and turns "Player" at the start point of the current map (by
    // LoadingScene.LoadingSceneName); no change in any other scene.
    void setPlayerToSTART();
};

}  // namespace vex

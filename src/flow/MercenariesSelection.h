// MercenariesSelection: the button handlers of the Mercenaries selection
// screen. So far its way back to the start screen and its two small switches;
// choosing a map and level and starting a run come with the Mercenaries mode.
#pragma once

#include "platform/scene/Component.h"

namespace vex {

class MercenariesSelection : public Component {
public:
    // Back to the start screen through the loading scene, without its interstitial.
    void uiReturn();
    void uiCheckboxToggleRemoveOutOfTheGame(bool on);
    // Loads a new interstitial; it grants nothing.
    void uiButtonWatchAdGetAdditionalShells();
};

}  // namespace vex

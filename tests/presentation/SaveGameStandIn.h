// A stand-in for the save store on "SaveGame": the operations that the
// presentation components and the HUD prefab's buttons call by name. It
// records the calls so tests can see which button reached what.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

// Every SaveGame method the HUD prefab binds, without and with a bool argument.
// clang-format off
#define VEX_HUD_SAVEGAME_METHODS(X)                                                                            \
    X(uiButtonShowStats) X(uiButtonHideStats) X(uiButtonStats) X(uiButtonCondition) X(uiButtonChallenge)        \
    X(uiButtonCustomize) X(uiButtonEvent) X(uiButtonPossession) X(uiButtonToggleInfo) X(uiButtonShop)           \
    X(uiButtonTimeFaster) X(uiButtonTimeNormal) X(uiButtonInfo) X(OnClick_TP_START)                             \
    X(uiMenuOnChangeCamSliderRotationSpeed) X(uiMenuAudoBackGroundMusicOnOff) X(uiMenuButtonHideShowScoreNumbers) \
    X(doClickSound)
#define VEX_HUD_SAVEGAME_BOOL_METHODS(X) X(uiCheckboxToggleDebugLog) X(showLeftSideBarIf)
// clang-format on

namespace vex::test {

class SaveGame : public Component {
public:
    int badges = 0;
    std::vector<std::string> calls;

    bool showForbiddenFruit() { return badges > 9; }

#define VEX_STANDIN(name) \
    void name() { calls.push_back(#name); }
#define VEX_STANDIN_BOOL(name) \
    void name(bool on) { calls.push_back(std::string(#name) + (on ? "(true)" : "(false)")); }
    VEX_HUD_SAVEGAME_METHODS(VEX_STANDIN)
    VEX_HUD_SAVEGAME_BOOL_METHODS(VEX_STANDIN_BOOL)
#undef VEX_STANDIN
#undef VEX_STANDIN_BOOL
};

}  // namespace vex::test

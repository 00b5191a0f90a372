// The five process-wide input flags of the game, beside the movement stick:
// while any of the first four is set the stick is released every physics
// step (JoystickHelper). They are game state, set by the player's actions,
// the pause menu, the pinch zooms and the stealth kill; scripts reach them by
// name ("InputFlags.gameIsPausedExtern").
#pragma once

namespace vex {

struct InputFlags {
    static bool playerIsCurrentlyDoingStealthKill;
    static bool playerIsCurrentlySitting;
    static bool playerIsCurrentlyDoingBath;
    static bool gameIsPausedExtern;
    static bool currentlyZoomingExtern;
};

}  // namespace vex

// Global flags beside the movement stick: while any of the first four is set
// the stick is released every physics step.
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

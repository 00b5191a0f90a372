/*
 * Gives the shared input flags their storage, all false when the process starts, and registers
 * each by name so that scripts and C++ code work on the same variables.
 */
#include "common/InputFlags.h"

#include "platform/content/Statics.h"

namespace vex {

bool InputFlags::playerIsCurrentlyDoingStealthKill = false;
bool InputFlags::playerIsCurrentlySitting = false;
bool InputFlags::playerIsCurrentlyDoingBath = false;
bool InputFlags::gameIsPausedExtern = false;
bool InputFlags::currentlyZoomingExtern = false;

VEX_STATIC(InputFlags, playerIsCurrentlyDoingStealthKill);
VEX_STATIC(InputFlags, playerIsCurrentlySitting);
VEX_STATIC(InputFlags, playerIsCurrentlyDoingBath);
VEX_STATIC(InputFlags, gameIsPausedExtern);
VEX_STATIC(InputFlags, currentlyZoomingExtern);

}  // namespace vex

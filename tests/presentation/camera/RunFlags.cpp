// Registers the stand-in run-state flags under the game's names.
#include "CameraTestWorld.h"

namespace vex::test {

// Defines the four flags with the same starting values that ResetRunFlags restores, and registers
// their addresses by name during static initialisation.
bool RunFlags::gameIsPaused = false;
bool RunFlags::noStealthKillCamera = true;
bool RunFlags::startStealthCameraMoving = false;
bool RunFlags::boolKirelHasKatanaEquipped = false;

// The variable exists only for its initialiser; the chain stops at the first Register that yields
// false.
static const bool registered [[maybe_unused]] =
    Statics::Register("AllStaticMemberVariable.gameIsPaused", &RunFlags::gameIsPaused) &&
    Statics::Register("AllStaticMemberVariable.noStealthKillCamera", &RunFlags::noStealthKillCamera) &&
    Statics::Register("AllStaticMemberVariable.startStealthCameraMoving", &RunFlags::startStealthCameraMoving) &&
    Statics::Register("AllStaticMemberVariable.boolKirelHasKatanaEquipped", &RunFlags::boolKirelHasKatanaEquipped);

}  // namespace vex::test

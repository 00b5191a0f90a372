// The run-state flags the camera rigs share with the rest of the game, read
// and written by name ("AllStaticMemberVariable.gameIsPaused") so this folder
// needs no other game folder. A flag nobody registered reads as its default.
#pragma once

#include <string>

namespace vex::camera {

bool GetFlag(const std::string& name, bool fallback);
void SetFlag(const std::string& name, bool value);

}  // namespace vex::camera

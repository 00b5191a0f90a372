// Marker components without data or behaviour: they only tag objects so the
// interaction prompts can tell what their ray hit and where the door
// component sits. Kept together because each is a bare name.
//   DoorSlidingActualDoor   - a door leaf whose door component is on its parent
//   DoorSlidingOneParentUp  - a door leaf whose door component is one more level up
//   KeyItem                 - an object that is a key
#pragma once

#include "platform/scene/Component.h"

namespace vex {

class DoorSlidingActualDoor : public Component {};
class DoorSlidingOneParentUp : public Component {};
class KeyItem : public Component {};

}  // namespace vex

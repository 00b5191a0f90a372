// Registration of the door and key markers.
#include "presentation/DoorMarkers.h"

#include "platform/content/TypeRegistry.h"

namespace vex {

VEX_COMPONENT(DoorSlidingActualDoor, Component) {}
VEX_COMPONENT(DoorSlidingOneParentUp, Component) {}
VEX_COMPONENT(KeyItem, Component) {}

}  // namespace vex

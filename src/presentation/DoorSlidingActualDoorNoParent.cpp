// Door-leaf marker with the easy lock: "locker_door_locked" starts locked.
#include "presentation/DoorSlidingActualDoorNoParent.h"

#include "platform/content/TypeRegistry.h"

namespace vex {

VEX_COMPONENT(DoorSlidingActualDoorNoParent, Component) {
    t.field("easyLocked", &DoorSlidingActualDoorNoParent::easyLocked);
}

void DoorSlidingActualDoorNoParent::Start() {
    if (gameObject().name() == "locker_door_locked") easyLocked = true;
}

}  // namespace vex

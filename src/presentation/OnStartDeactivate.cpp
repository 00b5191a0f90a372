// Deactivates its object at start.
#include "presentation/OnStartDeactivate.h"

#include "platform/content/TypeRegistry.h"

namespace vex {

VEX_COMPONENT(OnStartDeactivate, Component) {}

void OnStartDeactivate::Start() { gameObject().SetActive(false); }

}  // namespace vex

// Keeps its object across scene loads.
#include "common/DontDestroyOnLoad.h"

#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"

namespace vex {

void DontDestroyOnLoad::Awake() { engine().DontDestroyOnLoad(&gameObject()); }

VEX_COMPONENT(DontDestroyOnLoad, Component) {}

}  // namespace vex

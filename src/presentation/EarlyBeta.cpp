// Version label "Version: <version>".
#include "presentation/EarlyBeta.h"

#include "platform/content/TypeRegistry.h"
#include "presentation/ApplicationVersion.h"

namespace vex {

VEX_COMPONENT(EarlyBeta, Component) {}

void EarlyBeta::Start() { SetOwnText(gameObject(), "Version: " + ApplicationVersionText()); }

}  // namespace vex

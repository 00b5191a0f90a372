// The selection screen's start-up.
#include "flow/InitStuffForMercenariesSelection.h"

#include "common/AllStaticMemberVariable.h"
#include "flow/SceneLinks.h"
#include "platform/content/TypeRegistry.h"

namespace vex {

void InitStuffForMercenariesSelection::Start() {
    // The level is a static that survives scene changes; without this reset the previous choice
    // would still stand when the screen opens again.
    AllStaticMemberVariable::mercenaries_level_to_play = 0;
    flow::PlayMusic(engine(), bgMusic, true);
}

VEX_COMPONENT(InitStuffForMercenariesSelection, Component) {
    t.field("bgMusic", &InitStuffForMercenariesSelection::bgMusic);
}

}  // namespace vex

// Registration of the SaveGame stand-in.
#include "SaveGameStandIn.h"

#include "platform/content/TypeRegistry.h"

namespace vex::test {

// Registers the field and the methods under their own names, using the same lists that generate
// the recording methods, so the two stay in step.
VEX_COMPONENT(SaveGame, Component) {
    t.field("badges", &SaveGame::badges);
    t.method("showForbiddenFruit", &SaveGame::showForbiddenFruit);
#define VEX_REGISTER(name) t.method(#name, &SaveGame::name);
    VEX_HUD_SAVEGAME_METHODS(VEX_REGISTER)
    VEX_HUD_SAVEGAME_BOOL_METHODS(VEX_REGISTER)
#undef VEX_REGISTER
}

}  // namespace vex::test

// The home's start-up steps, in their order.
#include "flow/InitStuffForKirelsHome.h"

#include "flow/SceneLinks.h"
#include "platform/content/TypeRegistry.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "player/ThirdPersonUserControl.h"
#include "state/SaveGame.h"

namespace vex {

// Arrived straight from the command line (--scene), the home is the current scene as the maps
// and the school make themselves: the store refreshes its HUD by that name.
void InitStuffForKirelsHome::Awake() { flow::AdoptActiveSceneName(engine()); }

void InitStuffForKirelsHome::Start() {
    Engine& e = engine();
    GameObject* player = e.Find("Player");
    flow::EnablePlayCameras(e, player);
    flow::PlayMusic(e, bgMusic, false);
    flow::Place(player, -2.474825f, 0.3040006f, 19.31899f);

    SaveGame* save = FindComponent<SaveGame>(e, "SaveGame");
    if (save) {
        save->showEverything();
        save->hideChallengeOnly();
        save->hideStoryModeOnly();
        save->showButtonHideX();
        save->showPreviousStuff();
        // The store's own start leaves the joystick disabled; without this the player
        // could not walk in her room. (The scene lists "SaveGame" first, so its start ran.)
        save->movestickEnabled(true);
    }

    flow::ResetPose(player);
    if (save) save->showTestCanvasCrosshair();
}

VEX_COMPONENT(InitStuffForKirelsHome, Component) { t.field("bgMusic", &InitStuffForKirelsHome::bgMusic); }

}  // namespace vex

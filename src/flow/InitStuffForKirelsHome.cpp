// The home's start-up steps, in their order.
#include "flow/InitStuffForKirelsHome.h"

#include "flow/SceneLinks.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/TypeRegistry.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"

namespace vex {

void InitStuffForKirelsHome::Start() {
    Engine& e = engine();
    GameObject* player = e.Find("Player");
    if (GameObject* rig = e.Find("FINAL_Camera")) {
        rig->ForEachDescendant([&](GameObject& o) {
            if (o.name() != "MainCamera") return;
            if (Camera* cam = o.GetComponent<Camera>()) cam->setEnabled(true);
            // The player's input moves relative to this camera.
            CallMethod(player, "ThirdPersonUserControl", "updateMainCamera", Data(ObjectPath(o)));
        });
    }
    flow::PlayMusic(e, bgMusic, false);
    flow::Place(player, -2.474825f, 0.3040006f, 19.31899f);

    flow::CallSaveGame(e, "showEverything");
    flow::CallSaveGame(e, "hideChallengeOnly");
    flow::CallSaveGame(e, "hideStoryModeOnly");
    flow::CallSaveGame(e, "showButtonHideX");
    flow::CallSaveGame(e, "showPreviousStuff");
    // The store's own start leaves the joystick disabled; without this the player
    // could not walk in her room. (The scene lists "SaveGame" first, so its start ran.)
    flow::CallSaveGame(e, "movestickEnabled", Data(true));

    flow::ResetPose(player);
    flow::CallSaveGame(e, "showTestCanvasCrosshair");
}

VEX_COMPONENT(InitStuffForKirelsHome, Component) { t.field("bgMusic", &InitStuffForKirelsHome::bgMusic); }

}  // namespace vex

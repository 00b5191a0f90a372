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
            // updateMainCamera: the player's input moves relative to this camera.
            if (Component* control = player ? player->GetComponent("ThirdPersonUserControl") : nullptr)
                SetField(*control, "m_Cam", Data(ObjectPath(o)));
        });
    }
    flow::PlayMusic(e, bgMusic, false);
    flow::Place(player, -2.474825f, 0.3040006f, 19.31899f);

    flow::CallSaveGame(e, "showEverything");
    flow::CallSaveGame(e, "hideChallengeOnly");
    flow::CallSaveGame(e, "hideStoryModeOnly");
    flow::CallSaveGame(e, "showButtonHideX");
    flow::CallSaveGame(e, "showPreviousStuff");

    flow::ResetPose(player);
    flow::CallSaveGame(e, "showTestCanvasCrosshair");
}

VEX_COMPONENT(InitStuffForKirelsHome, Component) { t.field("bgMusic", &InitStuffForKirelsHome::bgMusic); }

}  // namespace vex

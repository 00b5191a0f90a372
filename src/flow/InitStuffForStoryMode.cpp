/*
 * Brings the school into play in two stages: Awake settles which scene is current, then Start sets
 * up cameras, music, HUD and the player's pose. The HUD steps are skipped when no store is found,
 * and the remaining steps still run. The NPCs are refreshed last, once the rest of the set-up is
 * done.
 */
#include "flow/InitStuffForStoryMode.h"

#include "flow/SceneLinks.h"
#include "npc/InitStuffRoutineStorymodeOnly.h"
#include "platform/content/TypeRegistry.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "player/ThirdPersonUserControl.h"
#include "state/SaveGame.h"

namespace vex {

void InitStuffForStoryMode::Awake() { flow::AdoptActiveSceneName(engine()); }

void InitStuffForStoryMode::Start() {
    Engine& e = engine();
    GameObject* player = e.Find("Player");
    flow::EnablePlayCameras(e, player);
    flow::PlayMusic(e, bgMusic, false);
    if (SaveGame* save = FindComponent<SaveGame>(e, "SaveGame")) {
        save->showEverythingForScene();
        save->hideChallengeOnly();
        save->showstoryModeOnly();
        save->showButtonHideX();
        // The store's own start leaves the joystick disabled.
        save->movestickEnabled(true);
        save->showTestCanvasCrosshair();
    }
    flow::ResetPose(player);
    // With bringNpcsIn off, or without a scheduler in the scene, this start-up leaves the NPCs
    // alone.
    if (bringNpcsIn)
        if (auto* scheduler = FindComponent<InitStuffRoutineStorymodeOnly>(e, "AI_InitStuffRoutine"))
            scheduler->refreshMe();
}

VEX_COMPONENT(InitStuffForStoryMode, Component) {
    t.field("bgMusic", &InitStuffForStoryMode::bgMusic);
    t.field("bringNpcsIn", &InitStuffForStoryMode::bringNpcsIn);
}

}  // namespace vex

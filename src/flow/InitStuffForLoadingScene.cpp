// The loading scene's start-up steps, in their order.
#include "flow/InitStuffForLoadingScene.h"

#include "common/AllStaticMemberVariable.h"
#include "common/InputFlags.h"
#include "common/LoadingScene.h"
#include "flow/SceneLinks.h"
#include "online/VideoAdsManager.h"
#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"
#include "state/SaveGame.h"

namespace vex {

using S = AllStaticMemberVariable;

// Compares whole scene names, so any target not listed here, such as the story mode, leaves the
// equipped weapons as they are.
bool InitStuffForLoadingScene::DropsCarriedWeapons(const std::string& target) {
    return target == S::SCENE_NAME_KIRELSHOME || target == S::SCENE_NAME_MERCENARIES ||
           target == S::SCENE_NAME_START_SCREEN;
}

void InitStuffForLoadingScene::Start() {
    Engine& e = engine();
    e.scenes().UnloadUnusedAssets();
    flow::StopMusic(e);
    SaveGame* save = FindComponent<SaveGame>(e, "SaveGame");
    if (save) save->hideEverything();

    // The target is already in LoadingSceneName when this scene starts. References and flags are
    // cleared together so they cannot disagree about what she carries.
    if (DropsCarriedWeapons(LoadingScene::LoadingSceneName)) {
        S::equippedKatana = nullptr;
        S::equippedCrossbow = nullptr;
        S::boolKirelHasKatanaEquipped = false;
        S::boolKirelHasCrossbowEquipped = false;
    }

    // These statics outlive the scene that set them, so a pause or a stealth kill left on would
    // carry over into the next scene.
    S::totalKillsWithKatanaAfterCleaning = 0.0f;
    S::showFlowingNumbers = true;
    S::blockThisForImpact = false;
    S::gameIsPaused = false;
    S::stealhKillEnabled = false;
    S::startStealthCameraMoving = false;
    S::startStealthCameraMoving2 = false;
    InputFlags::gameIsPausedExtern = false;

    if (save) {
        save->hideTestCanvasCrosshair();
        save->movestickEnabled(false);
    }

    // The skip lasts for one pass: with ads on and skipAdsOnce set, the else branch clears it, and
    // the next load requests an ad again.
    if (S::globalShowAds && !S::skipAdsOnce) {
        if (auto* ads = FindComponent<VideoAdsManager>(e, "VideoAdsManager")) ads->showAddNewNew();
    } else
        S::skipAdsOnce = false;

    flow::SetQuestField(e, "EasterEggQuestReal", "State", "unassigned");
}

VEX_COMPONENT(InitStuffForLoadingScene, Component) {}

}  // namespace vex

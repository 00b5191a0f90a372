// The loading scene's loader: picks the background for the target, waits
// 0.4 seconds, then loads LoadingScene.LoadingSceneName asynchronously while
// the progress label ("Loading 45.5% (3)") and the spinning icon show it.
#pragma once

#include <memory>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Widgets.h"

namespace vex {

class LoadingSceneActual : public Component {
public:
    std::shared_ptr<AsyncLoad> loadOp;
    int counter = 0;
    Ref<Text> textLoadingProgress;
    std::string loadString;
    Ref<GameObject> buttonLoadingProgress;
    bool go = false;
    Ref<GameObject> infoText;
    Ref<GameObject> bgCrawling;
    Ref<GameObject> bgMercenaries;
    Ref<GameObject> bgStoryMode;

    void Start() override;
    void OnGUI() override;

    // The label text for a load progress of 0..1 after `refreshes` refreshes.
    static std::string ProgressLabel(float progress, int refreshes);

private:
    void findWidgets();
    void chooseBackground();
    Routine startLoading();
};

}  // namespace vex

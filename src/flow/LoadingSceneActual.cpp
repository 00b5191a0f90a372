// Background choice, the delayed asynchronous load and the progress label.
#include "flow/LoadingSceneActual.h"

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Format.h"
#include "platform/scene/Engine.h"

namespace vex {

using S = AllStaticMemberVariable;

namespace {
void show(const Ref<GameObject>& o, bool on) {
    if (GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

// A progress of one third after 7 refreshes gives 33.3333 percent, rounded to two decimals:
// "Loading 33.33% (7)".
std::string LoadingSceneActual::ProgressLabel(float progress, int refreshes) {
    const float percent = progress * 100.0f;
    return "Loading " + FormatDouble(RoundHalfEven(static_cast<double>(percent), 2)) + "%" + " (" +
           std::to_string(refreshes) + ")";
}

// Looks up by name just the references that are still empty, so widgets assigned by the scene are
// kept. It runs again on each refresh once loading has begun, which picks up a widget that was not
// there at start.
void LoadingSceneActual::findWidgets() {
    if (!textLoadingProgress.get())
        if (GameObject* o = Find("TextLoadingProgress")) textLoadingProgress = o->GetComponent<Text>();
    if (!buttonLoadingProgress.get()) buttonLoadingProgress = Find("ButtonLoadingProgress");
}

// Switches the chosen background on but never the others off, so the scene must start with them
// hidden. The info text goes with the default background alone.
void LoadingSceneActual::chooseBackground() {
    const std::string& target = LoadingScene::LoadingSceneName;
    if (target == S::SCENE_NAME_MERCENARIES_SELECTION || target == S::SCENE_NAME_MERCENARIES ||
        target == S::SCENE_NAME_MERCENARIES_MAP_2 || target == S::SCENE_NAME_MERCENARIES_MAP_3) {
        show(infoText, false);
        show(bgMercenaries, true);
    } else if (target == S::SCENE_NAME_STORY_MODE || target == S::SCENE_NAME_STORY_MODE_SELECTION) {
        show(infoText, false);
        show(bgStoryMode, true);
    } else {
        show(infoText, true);
        show(bgCrawling, true);
    }
}

Routine LoadingSceneActual::startLoading() {
    co_await WaitSeconds(0.4);
    // The name is read after the wait, while the background was chosen before it, so the target
    // must not change in between. go is set last, so OnGUI does nothing until the load has been
    // requested.
    loadOp = engine().scenes().LoadSceneAsync(LoadingScene::LoadingSceneName);
    go = true;
}

void LoadingSceneActual::Start() {
    findWidgets();
    chooseBackground();
    StartCoroutine(startLoading());
}

void LoadingSceneActual::OnGUI() {
    if (!go) return;
    findWidgets();
    // Without a load operation the label and counter stay as they are, but the icon still turns.
    if (loadOp) {
        ++counter;
        loadString = ProgressLabel(loadOp->progress(), counter);
        if (Text* label = textLoadingProgress.get()) label->text = loadString;
    }
    // Scaling by the frame time gives 180 degrees per second: a frame of 0.02 seconds turns the
    // icon by 3.6 degrees.
    if (GameObject* icon = buttonLoadingProgress.get())
        icon->transform().Rotate(Vector3(-180.0f * time().deltaTime, 0.0f, 0.0f));
}

VEX_COMPONENT(LoadingSceneActual, Component) {
    t.field("counter", &LoadingSceneActual::counter);
    t.field("textLoadingProgress", &LoadingSceneActual::textLoadingProgress);
    t.field("loadString", &LoadingSceneActual::loadString);
    t.field("buttonLoadingProgress", &LoadingSceneActual::buttonLoadingProgress);
    t.field("go", &LoadingSceneActual::go);
    t.field("infoText", &LoadingSceneActual::infoText);
    t.field("bgCrawling", &LoadingSceneActual::bgCrawling);
    t.field("bgMercenaries", &LoadingSceneActual::bgMercenaries);
    t.field("bgStoryMode", &LoadingSceneActual::bgStoryMode);
}

}  // namespace vex

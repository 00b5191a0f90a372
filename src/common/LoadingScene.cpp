// The scene-change protocol through the loading scene.
#include "common/LoadingScene.h"

#include "common/AllStaticMemberVariable.h"
#include "platform/content/Statics.h"
#include "platform/scene/Engine.h"

namespace vex {

// A placeholder that stands until AllStaticMemberVariable::Start or the first ChangeScene replaces
// it.
std::string LoadingScene::LoadingSceneName = "NothingLoaded";
VEX_STATIC(LoadingScene, LoadingSceneName);

// The target is stored before the load begins, so the loading scene finds it in place. It stays
// stored even when the load fails and the result is false.
bool LoadingScene::ChangeScene(Engine& engine, const std::string& target, bool synchronous) {
    LoadingSceneName = target;
    const std::string& loading = AllStaticMemberVariable::SCENE_NAME_LOADING_SCENE;
    if (synchronous) return engine.scenes().LoadScene(loading);
    return engine.scenes().LoadSceneAsync(loading) != nullptr;
}

}  // namespace vex

// The skill tree's start-up.
#include "flow/InitStuffForSkillTree.h"

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "flow/SceneLinks.h"
#include "platform/content/TypeRegistry.h"

namespace vex {

void InitStuffForSkillTree::Start() { flow::PlayMusic(engine(), bgMusic, false); }

void InitStuffForSkillTree::uiButtonBackToMainMenu() {
    // Must be set before the change of scene, because the loading scene's start reads it: that
    // pass requests no ad and clears the flag again.
    AllStaticMemberVariable::skipAdsOnce = true;
    LoadingScene::ChangeScene(engine(), AllStaticMemberVariable::SCENE_NAME_START_SCREEN);
}

VEX_COMPONENT(InitStuffForSkillTree, Component) {
    t.field("bgMusic", &InitStuffForSkillTree::bgMusic);
    t.method("uiButtonBackToMainMenu", &InitStuffForSkillTree::uiButtonBackToMainMenu);
}

}  // namespace vex

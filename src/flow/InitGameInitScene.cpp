// Forwarding from the first scene to the start screen.
#include "flow/InitGameInitScene.h"

#include "common/AllStaticMemberVariable.h"
#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"

namespace vex {

void InitGameInitScene::Update() {
    const std::string& target = AllStaticMemberVariable::autoLoadScene
                                    ? AllStaticMemberVariable::autoLoadSceneName
                                    : AllStaticMemberVariable::SCENE_NAME_START_SCREEN;
    engine().scenes().LoadScene(target);
}

VEX_COMPONENT(InitGameInitScene, Component) {}

}  // namespace vex

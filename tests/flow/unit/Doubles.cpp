// Registration of the stand-in components under the real components' names.
#include "Doubles.h"

#include <algorithm>

#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"

namespace vex::test {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Compares whole entries, argument included: "SaveGame.movestickEnabled" does not count a recorded
// "SaveGame.movestickEnabled:true".
int CountCalls(const std::string& entry) { return static_cast<int>(std::count(Calls().begin(), Calls().end(), entry)); }

VEX_COMPONENT(SaveGame, Component) {
    t.method("hideEverything", &SaveGame::hideEverything);
    t.method("showEverything", &SaveGame::showEverything);
    t.method("hideMobileStickController", &SaveGame::hideMobileStickController);
    t.method("showPreviousStuff", &SaveGame::showPreviousStuff);
    t.method("hidePreviousStuff", &SaveGame::hidePreviousStuff);
    t.method("hideChallengeOnly", &SaveGame::hideChallengeOnly);
    t.method("hideStoryModeOnly", &SaveGame::hideStoryModeOnly);
    t.method("showButtonHideX", &SaveGame::showButtonHideX);
    t.method("hideButtonHideX", &SaveGame::hideButtonHideX);
    t.method("showTestCanvasCrosshair", &SaveGame::showTestCanvasCrosshair);
    t.method("hideTestCanvasCrosshair", &SaveGame::hideTestCanvasCrosshair);
    t.method("uiButtonShowStats", &SaveGame::uiButtonShowStats);
    t.method("movestickEnabled", &SaveGame::movestickEnabled);
    t.method("doAutoSave", &SaveGame::doAutoSave);
}

VEX_COMPONENT(VideoAdsManager, Component) {
    t.method("showAddNewNew", &VideoAdsManager::showAddNewNew);
    t.method("initlizeAds", &VideoAdsManager::initlizeAds);
}

// m_Salute is registered as a field because it is state to be set and read, while resetPose leaves
// an entry in the list.
VEX_COMPONENT(ThirdPersonCharacter, Component) {
    t.field("m_Salute", &ThirdPersonCharacter::m_Salute);
    t.method("resetPose", &ThirdPersonCharacter::resetPose);
}

// Adds no entry to the call list; its effect is seen in m_Cam, which takes whatever Find returns
// for the path.
void ThirdPersonUserControl::updateMainCamera(std::string path) { m_Cam = engine().Find(path); }

VEX_COMPONENT(ThirdPersonUserControl, Component) {
    t.field("m_Cam", &ThirdPersonUserControl::m_Cam);
    t.method("updateMainCamera", &ThirdPersonUserControl::updateMainCamera);
}

}  // namespace vex::test

// Stand-ins for the other game folders' components that the flow reaches by
// name (SaveGame, the video ads, the motor). They record
// every call in one list, in order, as "Type.method" or "Type.method:arg".
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace vex::test {

// Lets a test see which calls the flow makes, and in which order, without the effects of the real
// components. The recording methods append to one list shared by the types, so the order between a
// SaveGame call and an ad call is kept too. m_Salute and m_Cam are plain state to be read
// directly.
std::vector<std::string>& Calls();
// How often a recorded entry occurs.
int CountCalls(const std::string& entry);

// Each method appends one entry and changes nothing else. CountCalls compares the text exactly, so
// a renamed method needs its string changed along with it.
class SaveGame : public Component {
public:
    void hideEverything() { Calls().push_back("SaveGame.hideEverything"); }
    void showEverything() { Calls().push_back("SaveGame.showEverything"); }
    void hideMobileStickController() { Calls().push_back("SaveGame.hideMobileStickController"); }
    void showPreviousStuff() { Calls().push_back("SaveGame.showPreviousStuff"); }
    void hidePreviousStuff() { Calls().push_back("SaveGame.hidePreviousStuff"); }
    void hideChallengeOnly() { Calls().push_back("SaveGame.hideChallengeOnly"); }
    void hideStoryModeOnly() { Calls().push_back("SaveGame.hideStoryModeOnly"); }
    void showButtonHideX() { Calls().push_back("SaveGame.showButtonHideX"); }
    void hideButtonHideX() { Calls().push_back("SaveGame.hideButtonHideX"); }
    void showTestCanvasCrosshair() { Calls().push_back("SaveGame.showTestCanvasCrosshair"); }
    void hideTestCanvasCrosshair() { Calls().push_back("SaveGame.hideTestCanvasCrosshair"); }
    void uiButtonShowStats() { Calls().push_back("SaveGame.uiButtonShowStats"); }
    void movestickEnabled(bool on) {
        // The argument becomes part of the entry: false gives "SaveGame.movestickEnabled:false".
        Calls().push_back(std::string("SaveGame.movestickEnabled:") + (on ? "true" : "false"));
    }
    void doAutoSave() { Calls().push_back("SaveGame.doAutoSave"); }
};

// The spelling of both method names is part of the registered name and of the recorded entry, so
// it has to stay the same in all of them.
class VideoAdsManager : public Component {
public:
    void showAddNewNew() { Calls().push_back("VideoAdsManager.showAddNewNew"); }
    void initlizeAds() { Calls().push_back("VideoAdsManager.initlizeAds"); }
};

class ThirdPersonCharacter : public Component {
public:
    bool m_Salute = false;
    // The object's name tells several characters apart: on "Player" the entry is
    // "ThirdPersonCharacter.resetPose:Player".
    void resetPose() { Calls().push_back("ThirdPersonCharacter.resetPose:" + gameObject().name()); }
};

class ThirdPersonUserControl : public Component {
public:
    Ref<GameObject> m_Cam;
    void updateMainCamera(std::string path);
};

}  // namespace vex::test

// Prepares the screen for a conversation and restores it afterwards: the
// subtitle mode by what is talked to, the conversation camera and hidden
// widget groups at the start, and at the end the main camera, the widgets,
// the joystick, the NPCs' agents, every conversation trigger switched off,
// and a 2.5-second block before the next conversation can start.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace vex {

class DialogueSystemConversationStartEndHandler : public Component {
public:
    static constexpr float kBlockSeconds = 2.5f;

    Ref<GameObject> dialogueManager;
    Ref<GameObject> dialogueUI_normal;
    Ref<GameObject> dialogueUI_subtitle;
    bool skipSequenceCameraOnce = true;

    // With the tag of what is about to be talked to.
    void setCorectUISystem(const std::string& tag);
    // The conversation engine's start and end notifications (bound in scene data).
    void myStartTest();
    void myEndTest();
    void activateSequenceCamera();
    void activateMainCamera();
    void deactivateAll();
    Routine RoutineBlockNewUIDialogueForFewSeconds(float waitTime);
    // A block whose routine dies with this object (a scene change within
    // the 2.5 s) is lifted here, or conversations would stay blocked.
    void OnDestroy() override;

private:
    int pendingBlocks_ = 0;
};

}  // namespace vex

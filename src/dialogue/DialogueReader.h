// The interaction prompts: every frame a ray along this component's forward
// direction from `rayCastHit` finds what the player looks at, the crosshair
// shows a tinted prompt for it ("Use chair", "Handle Door", "Start
// Dialogue" ...), and a double tap on the right half of the screen acts on
// it: take a weapon, carry a head, sit, open, unlock or pick a door or
// locker, open the treasure box, start a conversation with an NPC or the
// cat, or investigate an item.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/ui/Widgets.h"

namespace vex {

class DialogueSystemConversationStartEndHandler;
class SaveGame;
class UIOptions;

class DialogueReader : public Component {
public:
    static constexpr float kDoubleTapSeconds = 0.4f;
    static constexpr float kSwipePenaltySeconds = 0.8f;
    static constexpr float kTalkDistance = 3.5f;

    float dynamicVariableForSittingChair = 0.5f;
    Ref<DialogueSystemConversationStartEndHandler> dialogueSystemConversationStartEndHandler;
    Ref<GameObject> rayCastHit;
    Ref<SaveGame> saveGameScript;
    Ref<UIOptions> uiOptions;
    Ref<Image> imageObjectInformationCrosshair;
    Ref<Text> textInformationCrosshair;
    Ref<Text> textInformationCrosshairExtra;
    float demoTalkDistance = 5.0f;
    Ref<GameObject> gdemoGUITextGameObject;
    Color demoGUIColorRed{1, 0, 0, 1};
    Color demoGUIColorGreen{0, 1, 0, 1};
    Color demoGUIColorGray{0.5f, 0.5f, 0.5f, 1};
    Color demoGUIColorBlue{0, 0, 1, 1};
    Color demoGUIColorYellow{1, 0.92156863f, 0.015686275f, 1};
    Color demoGUIColorCyan{0, 1, 1, 1};
    bool triggerDownKey = false;
    Ref<Text> textCrosshair;
    Ref<GameObject> gameObjectLockCrosshair;
    Color guiColorGlobal{1, 1, 1, 1};

    void Start() override;
    void Update() override;

    void doUIText(const Color& tmpColor, bool tmpShow, const std::string& tmpText1, const std::string& tmpText2);
    // The treasure and parent-lock step on what the look ray hit; false when it ends the frame.
    bool doRoutineAllDoors(GameObject* hit, bool doubleTapD);
    bool conditionToStartDialogue(GameObject* hit);
    bool conditionToInvestigate(GameObject* hit);
    // In a Mercenaries map: a living NPC the player can strike (the kill button says "Kill").
    bool conditionToAttackAndKill(GameObject* hit);

    // Fed by Update from the touches; public for tests.
    bool detectDoubleTap();

private:
    GameObject* look(float distance) const;
    void startConversation(GameObject& hit, bool stopWalking);
    bool bobbyPinAvailable();
    float _doubleTapTimeD = 0.0f;
};

}  // namespace vex

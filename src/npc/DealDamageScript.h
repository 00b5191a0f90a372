// DealDamageScript: the proximity labels of three action buttons. About once a
// second it finds the NPC nearest to its own object (the player) and labels
// the buttons "Talk", "Kill" and "Tie up" while that NPC is within 1.7 units,
// or clears them; it logs how squarely the two face each other.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace vex {

class Text;

class DealDamageScript : public Component {
public:
    Ref<GameObject> buttonSpeechBubble, buttonKill, buttonTieUp;
    Ref<Text> textSpeechBubble, textKill, textTieUp;
    float countdown = 0.0f;

    static constexpr float kLabelRange = 1.7f;

    void Start() override;
    void Update() override;
    // The object tagged "Respawn" nearest to this one (first found on ties); null when there is none.
    GameObject* FindClosestEnemy() const;
};

}  // namespace vex

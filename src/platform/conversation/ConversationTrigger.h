// A conversation trigger on a scene object (an NPC, the cat, an information
// item): when it becomes enabled it starts its conversation between `actor`
// (the player's side) and `conversant` (this object when not set). While it
// is enabled the object counts as the one being talked to.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace vex {

class ConversationTrigger : public Component {
public:
    std::string conversation;  // title in a loaded database
    Ref<GameObject> actor;
    Ref<GameObject> conversant;
    bool startOnEnable = true;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Once the scene's databases are loaded, a trigger whose conversation is
    // missing says so (and again whenever it is played).
    void Awake() override;

    // A loaded database holds the conversation.
    bool hasSomethingToPlay() const;
    // Starts it now; false (logged: the trigger has nothing to play, or
    // another conversation runs) when it cannot.
    bool Play();

private:
    void reportNothingToPlay() const;
};

}  // namespace vex

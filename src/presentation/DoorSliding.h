// A door driven by an animator with the booleans "opening" and "closing"
// (sliding classroom doors, lockers, counters). The interaction prompts decide
// when it toggles; the door animates and plays the sound of its door type.
// m_DoorCanBeOpened is advice for the caller: the door itself always obeys.
#pragma once

#include <string>

#include "platform/animation/Animator.h"
#include "platform/scene/Component.h"
#include "presentation/AudioManagerArchive.h"

namespace vex {

class DoorSliding : public Component {
public:
    bool m_DoorCanBeOpened = true;
    bool m_DoorOpen = false;
    bool m_DoorClose = true;  // always !m_DoorOpen after an operation
    Ref<Animator> m_Animator;
    Ref<AudioManagerArchive> audioManagerArchive;
    Ref<GameObject> audioManager;

    void Start() override;

    void openDoor(const std::string& doorType);
    void closeDoor(const std::string& doorType);
    void toggleDoor(const std::string& doorType);
    // The locked-door sound.
    void itIsLocked();
    // Animator booleans from the state, then the door type's sound.
    void changeAnim(const std::string& doorType);
};

}  // namespace vex

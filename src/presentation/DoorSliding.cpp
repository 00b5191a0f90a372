// Animator door: start states by name, open/close/toggle, sound by door type.
#include "presentation/DoorSliding.h"

#include "platform/content/TypeRegistry.h"

namespace vex {

VEX_COMPONENT(DoorSliding, Component) {
    t.field("m_DoorCanBeOpened", &DoorSliding::m_DoorCanBeOpened);
    t.field("m_DoorOpen", &DoorSliding::m_DoorOpen);
    t.field("m_DoorClose", &DoorSliding::m_DoorClose);
    t.field("m_Animator", &DoorSliding::m_Animator);
    t.field("audioManagerArchive", &DoorSliding::audioManagerArchive);
    t.field("audioManager", &DoorSliding::audioManager);
    t.method("openDoor", &DoorSliding::openDoor);
    t.method("closeDoor", &DoorSliding::closeDoor);
    t.method("toggleDoor", &DoorSliding::toggleDoor);
    t.method("itIsLocked", &DoorSliding::itIsLocked);
    t.method("changeAnim", &DoorSliding::changeAnim);
}

namespace {
// Compares whole names, case included; a longer name that merely contains an entry does not match.
bool isOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}
}  // namespace

// The lookups must precede changeAnim, or the start state would reach neither animator nor sound.
// Doors not named below as open send nothing to the animator here.
void DoorSliding::Start() {
    m_Animator = GetComponent<Animator>();
    audioManager = Find("AudioManager");
    if (GameObject* a = audioManager.get()) audioManagerArchive = a->GetComponent<AudioManagerArchive>();
    const std::string& name = gameObject().name();
    if (isOneOf(name, {"SlidingDoorFloor2Room1Door2", "BasementDoor"})) m_DoorCanBeOpened = false;
    if (isOneOf(name, {"locker01_opened", "counter_opened", "SlidingDoorOpen1", "SlidingDoor"})) {
        m_DoorOpen = true;
        m_DoorClose = false;
        changeAnim("");
    }
}

// Sets the state rather than flipping it, so opening an open door keeps the booleans but plays the
// sound again.
void DoorSliding::openDoor(const std::string& doorType) {
    m_DoorOpen = true;
    m_DoorClose = false;
    changeAnim(doorType);
}

void DoorSliding::closeDoor(const std::string& doorType) {
    m_DoorOpen = false;
    m_DoorClose = true;
    changeAnim(doorType);
}

// m_DoorClose must take the old m_DoorOpen before that flips: open false, closed true becomes open
// true, closed false. In the reverse order both would end up equal.
void DoorSliding::toggleDoor(const std::string& doorType) {
    m_DoorClose = m_DoorOpen;
    m_DoorOpen = !m_DoorOpen;
    changeAnim(doorType);
}

void DoorSliding::itIsLocked() {
    if (AudioManagerArchive* a = audioManagerArchive.get()) a->playAudioDoorIsLocked1();
}

// Animator and archive are optional independently: without an archive the door still moves,
// silently. The sound depends on the door type alone, so opening and closing sound the same.
void DoorSliding::changeAnim(const std::string& doorType) {
    if (Animator* anim = m_Animator.get()) {
        anim->SetBool("opening", m_DoorOpen);
        anim->SetBool("closing", m_DoorClose);
    }
    AudioManagerArchive* a = audioManagerArchive.get();
    if (!a) return;
    // doorType is the caller's string, not this object's name. A type outside the list, such as
    // "BasementDoor", gets the toilet door sound.
    if (isOneOf(doorType, {"SlidingDoorFloor1Room1Door1", "SlidingDoorFloor1Room1Door2", "SlidingDoorFloor1Room2Door1",
                           "SlidingDoorFloor1Room2Door2", "SlidingDoorFloor2Room1Door1", "SlidingDoorFloor2Room1Door2",
                           "SlidingDoorFloor2Room2Door1", "SlidingDoorFloor2Room2Door2", "SlidingDoor"}))
        a->playAudioDoorSliding1();
    else
        a->playAudioToiletDoorInsideOpeningDoor1();
}

}  // namespace vex

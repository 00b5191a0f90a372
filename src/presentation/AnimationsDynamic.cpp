// Legacy-clip door: forwards to open, backwards to close, reversing mid-swing.
#include "presentation/AnimationsDynamic.h"

#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/scene/Transform.h"
#include "presentation/AudioManagerArchive.h"

namespace vex {

// Plays one clip forwards or backwards to open or close a door, with Opened as the state that
// picks the direction of the next toggle. A toggle first asks the sound catalogue for a sound by
// the given door's name, then runs OpenDoor or CloseDoor on this object's own animation. Opened
// flips as the swing begins, so a second toggle in mid-swing turns the door round.
VEX_COMPONENT(AnimationsDynamic, Component) {
    t.field("doorAnimation", &AnimationsDynamic::doorAnimation);
    t.field("Opened", &AnimationsDynamic::Opened);
    t.method("toggleDoor", &AnimationsDynamic::toggleDoorNamed);
    t.method("OpenDoor", &AnimationsDynamic::OpenDoor);
    t.method("CloseDoor", &AnimationsDynamic::CloseDoor);
}

namespace {
const char* const kClip = "Take 001";
}

// Doors with these names begin open, so their first toggle closes them; others keep the value
// Opened already has.
void AnimationsDynamic::Start() {
    doorAnimation = GetComponent<Animation>();
    const std::string& n = gameObject().name();
    if (n == "counter_left_door_open" || n == "counter_right_door" || n == "PrisonGateSingleDoor" ||
        n == "MyPrefabLockDownWindowSliding")
        Opened = true;
}

void AnimationsDynamic::toggleDoor(Transform* door) {
    if (GameObject* audio = Find("AudioManager"))
        if (auto* archive = audio->GetComponent<AudioManagerArchive>())
            archive->playCorrectAudioSound(door ? &door->gameObject() : nullptr);
    if (Opened) {
        Log::Line("CloseDoor");
        CloseDoor();
    } else {
        Log::Line("OpenDoor");
        OpenDoor();
    }
}

void AnimationsDynamic::OpenDoor() {
    // Set before the animation check, so the state flips even on an object without an Animation.
    Opened = true;
    Animation* anim = doorAnimation.get();
    if (!anim) return;
    if (AnimationState* s = anim->state(kClip)) s->speed = 1.0f;
    anim->Play(kClip);
}

void AnimationsDynamic::CloseDoor() {
    Opened = false;
    Animation* anim = doorAnimation.get();
    if (!anim) return;
    if (AnimationState* s = anim->state(kClip)) {
        const float nt = s->normalizedTime();
        s->speed = -1.0f;
        // At 0.4 the time is kept and the door runs back from there. At 0 or 0.99 it is set to 1,
        // since a backward run from 0 would have nothing left to play.
        if (nt > 0.0f && nt < 0.98f) {
            Log::Line("If");  // still swinging: back from where it is
        } else {
            Log::Line("Else");
            s->setNormalizedTime(1.0f);  // a full closing run
        }
    }
    anim->Play(kClip);
}

void AnimationsDynamic::toggleDoorNamed(const std::string& doorName) {
    if (doorName.empty() || doorName == gameObject().name()) {
        toggleDoor(&transform());
        return;
    }
    // The door leaf hit by the player's ray, below this object or anywhere in the scene.
    Transform* door = transform().Find(doorName);
    if (!door)
        if (GameObject* o = Find(doorName)) door = &o->transform();
    // A name that is not found gives null: no sound is played, but this door still toggles.
    toggleDoor(door);
}

}  // namespace vex

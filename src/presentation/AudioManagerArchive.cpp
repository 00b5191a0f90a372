// The sound catalogue: which clip each role plays, at what volume, and where.
#include "presentation/AudioManagerArchive.h"

#include <array>
#include <utility>

#include "platform/audio/AudioSystem.h"
#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"

namespace vex {

// Maps named roles and door names to sound clips and plays them in one of two ways. Role methods
// go through oneShot, which uses this object's audio source and fetches it when it is not known
// yet. Voice lines, door sounds and the katana stealth kill go through atPoint, which plays at the
// position of a given object and does not need that source. Voice lines use targetPlayer, which
// Start looks up, so they depend on Start having found the player. A missing source or object
// means silence, not an error.
VEX_COMPONENT(AudioManagerArchive, Component) {
    using A = AudioManagerArchive;
    t.field("audioSlidingDoor1", &A::audioSlidingDoor1);
    t.field("audioWalking1", &A::audioWalking1);
    t.field("audioOpeningDoor1", &A::audioOpeningDoor1);
    t.field("audioSuccess1", &A::audioSuccess1);
    t.field("audioWalkingCorridor", &A::audioWalkingCorridor);
    t.field("audioDoorIsLocked", &A::audioDoorIsLocked);
    t.field("audioCashSound", &A::audioCashSound);
    t.field("audioPickUpObject", &A::audioPickUpObject);
    t.field("audioLockUnlock", &A::audioLockUnlock);
    t.field("audioPunch1", &A::audioPunch1);
    t.field("audioPunch2", &A::audioPunch2);
    t.field("audioSwordSound", &A::audioSwordSound);
    t.field("audioDeadBoyFoundOpenedLocker", &A::audioDeadBoyFoundOpenedLocker);
    t.field("audioClickSound", &A::audioClickSound);
    t.field("audioFail", &A::audioFail);
    t.field("audioHumanWhistle", &A::audioHumanWhistle);
    t.field("audioHandcuffs", &A::audioHandcuffs);
    t.field("audioGuillotine", &A::audioGuillotine);
    t.field("audioKatanaSoundStealthKill", &A::audioKatanaSoundStealthKill);
    t.field("targetPlayer", &A::targetPlayer);
    t.field("audioSource", &A::audioSource);
    t.field("backgroundMusic", &A::backgroundMusic);
    t.field("doorSoundEffects", &A::doorSoundEffects);
    t.field("audioClipsArchive", &A::audioClipsArchive);
    t.field("audioRifleSoundEffect", &A::audioRifleSoundEffect);
    t.method("initMe", &A::initMe);
    t.method("playAudioClick", &A::playAudioClick);
    t.method("playAudioSucess", &A::playAudioSucess);
    t.method("playAudioFail", &A::playAudioFail);
    t.method("playAudioCashSound", &A::playAudioCashSound);
    t.method("playAudioRiflerShot", &A::playAudioRiflerShot);
    t.method("playAudioToiletDoorInsideOpeningDoor1", &A::playAudioToiletDoorInsideOpeningDoor1);
    t.method("playAudioHumanWhistle", &A::playAudioHumanWhistle);
    t.method("playAudioHandcuffs", &A::playAudioHandcuffs);
    t.method("playAudioGuillotine", &A::playAudioGuillotine);
    t.method("playBackgroundMusicWind2", &A::playBackgroundMusicWind2);
    t.method("playAudioDoorSliding1", &A::playAudioDoorSliding1);
    t.method("playAudioDoorSlidingGate", &A::playAudioDoorSlidingGate);
    t.method("playAudioDoorIsLocked1", &A::playAudioDoorIsLocked1);
    t.method("playPickUpObjectSound", &A::playPickUpObjectSound);
    t.method("playLockUnlockSound", &A::playLockUnlockSound);
    t.method("playPunch1kSound", &A::playPunch1kSound);
    t.method("playPunch2kSound", &A::playPunch2kSound);
    t.method("playSwordSoundSound", &A::playSwordSoundSound);
    t.method("playDeadBoyFoundOpenedLockerSound", &A::playDeadBoyFoundOpenedLockerSound);
    t.method("playAudioWalkingCorridor", &A::playAudioWalkingCorridor);
    // This binding and playCorrectAudioSound below go to the variants that take a name and look
    // the object up themselves.
    t.method("playKatanaSoundAtPosition", &A::playKatanaSoundAtPositionNamed);
    t.method("playClipDynamic", &A::playClipDynamic);
    t.method("playCorrectAudioSound", &A::playCorrectAudioSoundNamed);
}

// Fills the clips held inside the grouped records; the single clip fields get their defaults in
// the class definition.
AudioManagerArchive::AudioManagerArchive() {
    backgroundMusic.wind2 = AudioClipRef("wind2");
    doorSoundEffects.slidingDoorGate = AudioClipRef("sliding_door_gate");
    // The names are assigned by position, so their order must follow the order in which
    // AudioClipsArchive takes its clips. Swapping two here would swap the lines that
    // playClipDynamic speaks.
    audioClipsArchive =
        AudioClipsArchive{"yes", "no", "shit", "fuck", "nice_one", "gotcha", "that_was_too_easy", "nice_shot"};
}

void AudioManagerArchive::Awake() { initMe(); }

// Replaces any value targetPlayer had before. Without a "Player" in the scene, playClipDynamic
// stays silent.
void AudioManagerArchive::Start() { targetPlayer = Find("Player"); }

void AudioManagerArchive::initMe() {
    // A source that is already assigned is kept, so repeated calls are cheap and do not override a
    // choice made elsewhere.
    if (!audioSource) audioSource = GetComponent<AudioSource>();
}

void AudioManagerArchive::oneShot(const AudioClipRef& clip, float volume) {
    // Repeated here so that a sound requested before Awake still finds its source.
    initMe();
    if (AudioSource* s = audioSource.get()) s->PlayOneShot(clip, volume);
}

// The position is read once, when the sound starts, and the volume is fixed at full. A null
// `where` is accepted, so callers can pass the result of a lookup unchecked.
void AudioManagerArchive::atPoint(const AudioClipRef& clip, GameObject* where) {
    if (!where) return;
    engine().system<AudioSystem>().PlayClipAtPoint(clip, where->transform().position(), 1.0f);
}

void AudioManagerArchive::playAudioClick() { oneShot(audioClickSound, 1.0f); }
// The volumes here are the mix between the roles: success, fail, cash and the rifle shot play at
// 0.3, the toilet door at 0.7 and the rest at 1.0.
void AudioManagerArchive::playAudioSucess() { oneShot(audioSuccess1, 0.3f); }
void AudioManagerArchive::playAudioFail() { oneShot(audioFail, 0.3f); }
void AudioManagerArchive::playAudioCashSound() { oneShot(audioCashSound, 0.3f); }
void AudioManagerArchive::playAudioRiflerShot() { oneShot(audioRifleSoundEffect, 0.3f); }
// The same clip also serves several doors in playCorrectAudioSound, where it plays at full volume
// from the door itself.
void AudioManagerArchive::playAudioToiletDoorInsideOpeningDoor1() { oneShot(audioOpeningDoor1, 0.7f); }
void AudioManagerArchive::playAudioHumanWhistle() { oneShot(audioHumanWhistle, 1.0f); }
void AudioManagerArchive::playAudioHandcuffs() { oneShot(audioHandcuffs, 1.0f); }
void AudioManagerArchive::playAudioGuillotine() { oneShot(audioGuillotine, 1.0f); }
// Played as a one-shot on the same source as the effects, not through a music channel of its own.
void AudioManagerArchive::playBackgroundMusicWind2() { oneShot(backgroundMusic.wind2, 1.0f); }
void AudioManagerArchive::playAudioDoorSliding1() { oneShot(audioSlidingDoor1, 1.0f); }
void AudioManagerArchive::playAudioDoorSlidingGate() { oneShot(doorSoundEffects.slidingDoorGate, 1.0f); }
void AudioManagerArchive::playAudioDoorIsLocked1() { oneShot(audioDoorIsLocked, 1.0f); }
void AudioManagerArchive::playPickUpObjectSound() { oneShot(audioPickUpObject, 1.0f); }
void AudioManagerArchive::playLockUnlockSound() { oneShot(audioLockUnlock, 1.0f); }
void AudioManagerArchive::playPunch1kSound() { oneShot(audioPunch1, 1.0f); }
void AudioManagerArchive::playPunch2kSound() { oneShot(audioPunch2, 1.0f); }
void AudioManagerArchive::playSwordSoundSound() { oneShot(audioSwordSound, 1.0f); }
void AudioManagerArchive::playDeadBoyFoundOpenedLockerSound() { oneShot(audioDeadBoyFoundOpenedLocker, 1.0f); }
void AudioManagerArchive::playAudioWalkingCorridor() { initMe(); }

void AudioManagerArchive::playKatanaSoundAtPosition(GameObject* object) {
    atPoint(audioKatanaSoundStealthKill, object);
}

void AudioManagerArchive::playClipDynamic(const std::string& name) {
    const AudioClipsArchive& a = audioClipsArchive;
    // The size must equal the number of rows: a spare slot would hold a null key, which the
    // comparison below cannot take. The table stores pointers to the clip fields, so a clip
    // changed on the component is used from the next call on.
    const std::array<std::pair<const char*, const AudioClipRef*>, 8> lines{{
        {"YES", &a.yes},
        {"NO", &a.no},
        {"SHIT", &a.shit},
        {"FUCK", &a.fuck},
        {"NICEONE", &a.niceOne},
        {"GOTCHA", &a.gotcha},
        {"TOOEASY", &a.thatWasTooEasy},
        {"NICESHOT", &a.niceShot},
    }};
    // The keys are all different, so at most one line plays; the loop simply runs on after a
    // match.
    for (const auto& [key, clip] : lines)
        if (name == key) atPoint(*clip, targetPlayer.get());
}

void AudioManagerArchive::playCorrectAudioSound(GameObject* door) {
    // toggleDoor in AnimationsDynamic passes null when it has found no door, and that call ends
    // here without a sound.
    if (!door) return;
    const std::string& n = door->name();
    // True when the door's name equals one of the given names exactly, including case. For example
    // "toiletDoor" gets the opening sound, while "ToiletDoor" matches no rule and stays silent. A
    // renamed door object therefore needs its new name in these lists.
    auto any = [&n](std::initializer_list<const char*> names) {
        for (const char* x : names)
            if (n == x) return true;
        return false;
    };
    // Each rule that matches plays; the name lists do not overlap.
    if (any({"counter_right_door", "counter_left_door", "classroomDoorLeft", "classroomDoorRight",
             "classroomUpperSmallDoorLeft", "classroomUpperSmallDoorRight", "enteringDoorLeft", "enteringDoorRight"}))
        atPoint(audioSlidingDoor1, door);
    if (any({"biglocker01open", "locker01", "toiletDoor", "toiletDoorInsideLeft", "toiletDoorInsideRight",
             "LockedByLockerCodeNelaVost"}))
        atPoint(audioOpeningDoor1, door);
    // Uses the same clip as the rule above; these two names could take a different sound by
    // changing this line alone.
    if (any({"PrisonCellDoorWayDoor", "IntersectionWallDoor"})) atPoint(audioOpeningDoor1, door);
    if (any({"PrisonGateSingleDoor"})) atPoint(doorSoundEffects.slidingDoorGate, door);
}

// A name that finds nothing arrives as null in atPoint and plays nothing.
void AudioManagerArchive::playKatanaSoundAtPositionNamed(const std::string& objectName) {
    playKatanaSoundAtPosition(Find(objectName));
}

// The name is used twice: to find the object, and then, as that object's own name, to choose the
// sound.
void AudioManagerArchive::playCorrectAudioSoundNamed(const std::string& doorName) {
    playCorrectAudioSound(Find(doorName));
}

}  // namespace vex

// The sound catalogue on the scene object "AudioManager": every effect of a
// scene, played by role (success, fail, click, locked door ...) on the
// object's audio source, plus the voice lines at the player and the door
// sounds chosen by door name. Other folders call it by type:
//     if (auto* a = FindComponent<AudioManagerArchive>(engine(), "AudioManager")) a->playAudioClick();
// Every clip field defaults to the clip of the same role in assets/sounds, so a
// scene only lists the clips it changes.
#pragma once

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"
#include "presentation/SoundRecords.h"

namespace vex {

class AudioManagerArchive : public Component {
public:
    AudioManagerArchive();

    AudioClipRef audioSlidingDoor1{"sliding_door"};
    AudioClipRef audioWalking1{"walking"};
    AudioClipRef audioOpeningDoor1{"opening_door"};
    AudioClipRef audioSuccess1{"success"};
    AudioClipRef audioWalkingCorridor{"walking_corridor"};
    AudioClipRef audioDoorIsLocked{"door_locked"};
    AudioClipRef audioCashSound{"cash"};
    AudioClipRef audioPickUpObject{"pick_up"};
    AudioClipRef audioLockUnlock{"lock_unlock"};
    AudioClipRef audioPunch1{"punch1"};
    AudioClipRef audioPunch2{"punch2"};
    AudioClipRef audioSwordSound{"sword"};
    AudioClipRef audioDeadBoyFoundOpenedLocker{"dead_boy_found"};
    AudioClipRef audioClickSound{"click"};
    AudioClipRef audioFail{"fail"};
    AudioClipRef audioHumanWhistle{"human_whistle"};
    AudioClipRef audioHandcuffs{"handcuffs"};
    AudioClipRef audioGuillotine{"guillotine"};
    AudioClipRef audioKatanaSoundStealthKill{"katana_stealth_kill"};
    Ref<GameObject> targetPlayer;  // "Player", looked up at start
    Ref<AudioSource> audioSource;  // the source on this object, looked up lazily
    BackgroundMusic backgroundMusic;
    DoorSoundEffects doorSoundEffects;
    AudioClipsArchive audioClipsArchive;
    AudioClipRef audioRifleSoundEffect{"rifle_shot"};

    void Awake() override;
    void Start() override;

    // Fetches the audio source of this object when none is known yet.
    void initMe();

    /* ONE-SHOTS ON THE SOURCE */
    void playAudioClick();
    void playAudioSucess();
    void playAudioFail();
    void playAudioCashSound();
    void playAudioRiflerShot();
    void playAudioToiletDoorInsideOpeningDoor1();
    void playAudioHumanWhistle();
    void playAudioHandcuffs();
    void playAudioGuillotine();
    void playBackgroundMusicWind2();
    void playAudioDoorSliding1();
    void playAudioDoorSlidingGate();
    void playAudioDoorIsLocked1();
    void playPickUpObjectSound();
    void playLockUnlockSound();
    void playPunch1kSound();
    void playPunch2kSound();
    void playSwordSoundSound();
    void playDeadBoyFoundOpenedLockerSound();
    // Plays nothing (only looks up the source).
    void playAudioWalkingCorridor();

    /* SOUNDS AT A POINT */
    void playKatanaSoundAtPosition(GameObject* object);
    // The voice line of a name ("YES", "NO", "SHIT", "FUCK", "NICEONE", "GOTCHA",
    // "TOOEASY", "NICESHOT"; exact case) at the player; other names play nothing.
    void playClipDynamic(const std::string& name);
    // The door's sound chosen by its name, at the door.
    void playCorrectAudioSound(GameObject* door);

    // For bindings and scripts: the object is given by name or path.
    void playKatanaSoundAtPositionNamed(const std::string& objectName);
    void playCorrectAudioSoundNamed(const std::string& doorName);

private:
    void oneShot(const AudioClipRef& clip, float volume);
    void atPoint(const AudioClipRef& clip, GameObject* where);
};

}  // namespace vex

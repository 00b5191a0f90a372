// The sound catalogue: each role's clip, volume and way of playing, the voice
// lines by exact name and the door sounds by door name.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Files.h"
#include "presentation/AudioManagerArchive.h"

namespace vex {
namespace {

// The archive plays its role sounds on the AudioSource of its own object, and voice lines, door
// sounds and the katana sound at a point in the world. The audio system logs what is played, and
// the tests read that log through played() and clear it where a case needs a fresh count. Many
// calls go by method name through call(), so they also prove that the method is registered.
class SoundCatalogue : public ::testing::Test {
protected:
    // The player must exist before the frame that runs the archive's start. The source has
    // playOnAwake off so that it adds no sound of its own to the log, and the player's position is
    // the one the katana test expects.
    void SetUp() override {
        player = engine.CreateGameObject("Player");
        player->transform().setPosition(Vector3(3, 0, 7));
        manager = engine.CreateGameObject("AudioManager");
        manager->AddComponent<AudioSource>()->playOnAwake = false;
        archive = manager->AddComponent<AudioManagerArchive>();
        engine.Frame();  // Start: finds the player
    }
    const std::vector<PlayedSound>& played() { return engine.system<AudioSystem>().played(); }
    // CallMethod tells through found whether the name exists, so a misspelt or unregistered method
    // is a failure and not a silent no-op. The assertion leaves only this helper; the calling test
    // goes on with the failure recorded.
    void call(const std::string& method, const Data& arg = Data()) {
        bool found = false;
        CallMethod(manager, "AudioManagerArchive", method, arg, &found);
        ASSERT_TRUE(found) << method;
    }
    Engine engine;
    GameObject* player = nullptr;
    GameObject* manager = nullptr;
    AudioManagerArchive* archive = nullptr;
};

TEST_F(SoundCatalogue, EachRolePlaysItsClipOnceOnTheSourceAtItsVolume) {
    struct Case {
        const char* method;
        const char* clip;
        float volume;
    };
    const Case cases[] = {
        {"playAudioClick", "click", 1.0f},
        {"playAudioSucess", "success", 0.3f},
        {"playAudioFail", "fail", 0.3f},
        {"playAudioCashSound", "cash", 0.3f},
        {"playAudioRiflerShot", "rifle_shot", 0.3f},
        {"playAudioToiletDoorInsideOpeningDoor1", "opening_door", 0.7f},
        {"playAudioHumanWhistle", "human_whistle", 1.0f},
        {"playAudioHandcuffs", "handcuffs", 1.0f},
        {"playAudioGuillotine", "guillotine", 1.0f},
        {"playBackgroundMusicWind2", "wind2", 1.0f},
        {"playAudioDoorSliding1", "sliding_door", 1.0f},
        {"playAudioDoorSlidingGate", "sliding_door_gate", 1.0f},
        {"playAudioDoorIsLocked1", "door_locked", 1.0f},
        {"playPickUpObjectSound", "pick_up", 1.0f},
        {"playLockUnlockSound", "lock_unlock", 1.0f},
        {"playPunch1kSound", "punch1", 1.0f},
        {"playPunch2kSound", "punch2", 1.0f},
        {"playSwordSoundSound", "sword", 1.0f},
        {"playDeadBoyFoundOpenedLockerSound", "dead_boy_found", 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // The log keeps growing, so it is emptied for each role; otherwise the count of exactly
        // one sound would hold only for the first.
        engine.system<AudioSystem>().clearPlayed();
        call(c.method);
        ASSERT_EQ(played().size(), 1u);
        EXPECT_EQ(played()[0].clip, c.clip);
        EXPECT_FLOAT_EQ(played()[0].volume, c.volume);
        EXPECT_EQ(played()[0].how, "PlayOneShot");
        EXPECT_EQ(played()[0].source.get(), manager);
    }
    engine.system<AudioSystem>().clearPlayed();
    // The method must still be registered, since call() fails on an unknown name, but it may add
    // nothing to the log.
    call("playAudioWalkingCorridor");
    EXPECT_TRUE(played().empty()) << "the corridor role plays nothing";
}

TEST_F(SoundCatalogue, EveryDefaultClipHasItsFile) {
    // Goes through the registered fields, so a clip field added later is checked without changing
    // this test. A single clip reads as a string and a clip record as an object of strings; both
    // end up in one list of names.
    for (const FieldInfo* f : archive->type()->allFields()) {
        const Data v = f->get(*archive);
        std::vector<std::string> names;
        if (v.isString()) names.push_back(v.asString());
        if (v.isObject())
            for (const auto& [key, clip] : v.asObject()) names.push_back(clip.asString());
        for (const auto& n : names) {
            // Other fields can hold strings too, so only the two clip kinds are looked up as
            // files.
            if (f->kind != "sound clip" && f->kind != "clip record") continue;
            EXPECT_TRUE(Files::Exists(ClipPath(n))) << f->name << ": " << n;
        }
    }
}

// The first call finds no source and plays nothing, and that result is not remembered: after a
// source is added, the next call finds it and stores it in audioSource. No frame runs in between,
// so the search happens in the call itself.
TEST_F(SoundCatalogue, SourceIsFoundLazilyAndItsAbsencePlaysNothing) {
    GameObject* bare = engine.CreateGameObject("Quiet");
    auto* a = bare->AddComponent<AudioManagerArchive>();
    a->playAudioClick();
    EXPECT_TRUE(played().empty());
    auto* src = bare->AddComponent<AudioSource>();
    src->playOnAwake = false;
    a->playAudioClick();
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(a->audioSource.get(), src);
}

// The name is matched whole, so different case, a trailing space or an inner space gives no sound.
// It is also not the clip's name: TOOEASY plays that_was_too_easy, but THATWASTOOEASY plays
// nothing.
TEST_F(SoundCatalogue, VoiceLinesNeedTheExactNameAndPlayAtThePlayer) {
    struct Case {
        const char* name;
        const char* clip;  // nullptr: nothing
    };
    const Case cases[] = {
        {"YES", "yes"},
        {"NO", "no"},
        {"SHIT", "shit"},
        {"FUCK", "fuck"},
        {"NICEONE", "nice_one"},
        {"GOTCHA", "gotcha"},
        {"TOOEASY", "that_was_too_easy"},
        {"NICESHOT", "nice_shot"},
        {"yes", nullptr},
        {"Yes", nullptr},
        {"YES ", nullptr},
        {"NICE ONE", nullptr},
        {"THATWASTOOEASY", nullptr},
        {"", nullptr},
    };
    // The player is moved after the archive has started, so the sound lands here only if the
    // position is read at the time of playing.
    player->transform().setPosition(Vector3(-2, 1, 5));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.name + "'");
        engine.system<AudioSystem>().clearPlayed();
        call("playClipDynamic", Data(c.name));
        if (!c.clip) {
            EXPECT_TRUE(played().empty());
            continue;
        }
        ASSERT_EQ(played().size(), 1u);
        EXPECT_EQ(played()[0].clip, c.clip);
        EXPECT_TRUE(played()[0].atPoint);
        EXPECT_EQ(played()[0].position, Vector3(-2, 1, 5));
    }
}

// Upper and lower case matter: PrisonGateSingleDoor has a sound, prisonGateSingleDoor has none. An
// empty clip list means the door must stay silent.
TEST_F(SoundCatalogue, DoorSoundsFollowTheDoorName) {
    struct Case {
        const char* door;
        std::vector<std::string> clips;
    };
    const Case cases[] = {
        {"classroomDoorLeft", {"sliding_door"}},
        {"counter_right_door", {"sliding_door"}},
        {"LockedByLockerCodeNelaVost", {"opening_door"}},
        {"toiletDoorInsideRight", {"opening_door"}},
        {"IntersectionWallDoor", {"opening_door"}},
        {"PrisonGateSingleDoor", {"sliding_door_gate"}},
        {"prisonGateSingleDoor", {}},
        {"SlidingDoor", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.door);
        engine.system<AudioSystem>().clearPlayed();
        GameObject* door = engine.CreateGameObject(c.door);
        door->transform().setPosition(Vector3(10, 0, 1));
        archive->playCorrectAudioSound(door);
        // The sizes must match before the loop, because it indexes both lists with the same i.
        ASSERT_EQ(played().size(), c.clips.size());
        for (size_t i = 0; i < c.clips.size(); ++i) {
            EXPECT_EQ(played()[i].clip, c.clips[i]);
            EXPECT_TRUE(played()[i].atPoint);
            EXPECT_EQ(played()[i].position, Vector3(10, 0, 1));
        }
        // Each door is removed at once, so the next case has only its own door in the scene.
        engine.DestroyImmediate(door);
    }
}

// The argument is an object's name, and the sound plays at that object's position. The log is not
// cleared between the calls, so a count still at 1 shows that the unknown name added nothing.
TEST_F(SoundCatalogue, KatanaSoundPlaysWhereTheGivenObjectIs) {
    call("playKatanaSoundAtPosition", Data("Player"));
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(played()[0].clip, "katana_stealth_kill");
    EXPECT_EQ(played()[0].position, Vector3(3, 0, 7));
    call("playKatanaSoundAtPosition", Data("Nobody"));
    EXPECT_EQ(played().size(), 1u) << "a missing object plays nothing";
}

TEST_F(SoundCatalogue, SceneDataReplacesClipsIncludingRecordEntries) {
    std::string error;
    // Setting a record merges it: only the entries given are replaced.
    ASSERT_TRUE(SetField(*archive, "audioClipsArchive", Data(Data::Object{{"yes", Data("gotcha")}}), &error)) << error;
    EXPECT_EQ(archive->audioClipsArchive.yes.name, "gotcha");
    EXPECT_EQ(archive->audioClipsArchive.no.name, "no") << "entries not given keep their clip";
    // An entry the record does not have is refused, and the error names it, so a typo in scene
    // data can be traced.
    EXPECT_FALSE(SetField(*archive, "audioClipsArchive", Data(Data::Object{{"maybe", Data("yes")}}), &error));
    EXPECT_NE(error.find("maybe"), std::string::npos);
    // Here the entry exists but the clip does not, so clip names are checked when the field is set
    // and not first when the sound is played.
    EXPECT_FALSE(SetField(*archive, "backgroundMusic", Data(Data::Object{{"wind2", Data("wind3")}}), &error));
    EXPECT_NE(error.find("wind3"), std::string::npos);
}

}  // namespace
}  // namespace vex

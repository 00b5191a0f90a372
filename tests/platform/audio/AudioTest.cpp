// Audio: clips from assets/sounds, audio sources, sounds at a point and the
// record of plays that tests and automation read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/render/Renderables.h"

namespace vex {
namespace {

// Checks sound handling from clip lookup and WAV parsing to running voices and the record of
// plays. The fixture gives each test its own Engine and builds speakers that do not start by
// themselves. A typical test starts sounds, lets engine time pass, then reads played() for what
// was started and activeVoices() or isPlaying() for what still sounds. The fixture's tests run on
// the silent back end, while the last test stands apart, opens a device that writes to a file and
// measures the samples in it.
class Audio : public ::testing::Test {
protected:
    // The capture is static and shared between tests. SetUp runs after the engine member is built,
    // so messages from its construction are dropped too.
    void SetUp() override { Log::ClearCapture(); }
    AudioSystem& audio() { return engine.system<AudioSystem>(); }
    // The clip name is not checked here, so a test can hand in a missing one and see what Play
    // does with it. The returned component belongs to the engine's object and must not be used
    // once that is destroyed.
    AudioSource& source(const std::string& clip, bool loop = false) {
        GameObject* o = engine.CreateGameObject("Speaker");
        auto* s = o->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = AudioClipRef(clip);
        s->loop = loop;
        return *s;
    }
    Engine engine;
};

TEST_F(Audio, ClipsAreDecodedCachedAndReleasedWhenUnused) {
    auto click = audio().Clip("click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->sampleRate, 22050);
    EXPECT_EQ(click->channels, 1);
    // 0.04 s at 22050 Hz is 882 samples, and the tolerance allows about 110 either way.
    EXPECT_NEAR(click->length(), 0.04, 0.005);
    EXPECT_EQ(audio().Clip("click"), click) << "decoded once";

    // The returned pointer is dropped at once, so only the cache still refers to "fail", while
    // "click" is also held by the local variable.
    audio().Clip("fail");
    audio().ReleaseUnused();
    EXPECT_EQ(audio().cachedClips(), 1u) << "only the clip still held survives";
    // Gives up the last reference outside the cache. This time the release goes through the scene
    // manager, which must reach the audio cache as well.
    click.reset();
    engine.scenes().UnloadUnusedAssets();
    EXPECT_EQ(audio().cachedClips(), 0u);
}

TEST_F(Audio, MissingOrUnsafeClipNamesPlayNothingAndSaySo) {
    for (const char* name : {"no_such_clip", "../scenes/GameInitScene", "sub/click"}) {
        SCOPED_TRACE(name);
        // Cleared for each name because exactly one message is expected per lookup.
        Log::ClearCapture();
        EXPECT_EQ(audio().Clip(name), nullptr);
        ASSERT_EQ(Log::Captured().size(), 1u);
        EXPECT_NE(Log::Captured()[0].find(name), std::string::npos);
    }
    source("no_such_clip").Play();
    EXPECT_TRUE(audio().played().empty());
}

TEST_F(Audio, ClipFieldsRejectNamesWithoutAFile) {
    auto& s = source("");
    std::string error;
    EXPECT_TRUE(SetField(s, "clip", Data("success"), &error)) << error;
    EXPECT_EQ(s.clip.name, "success");
    // One letter short of a real clip: a typo is refused when the field is set, and the message
    // must quote it.
    EXPECT_FALSE(SetField(s, "clip", Data("succes"), &error));
    EXPECT_NE(error.find("succes"), std::string::npos);
    EXPECT_FALSE(SetField(s, "clip", Data("../x"), &error));
    EXPECT_EQ(s.clip.name, "success") << "a rejected value leaves the field alone";
}

TEST_F(Audio, BrokenWavFilesAreReportedNotPlayed) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The explicit length keeps the zero bytes, as the literal would otherwise end after "RIFF".
    // The size field stays zero even in the accepted case below, so the parser must not insist on
    // it.
    const std::string header = std::string("RIFF\0\0\0\0WAVE", 12);
    // Builds a 16-byte format chunk in little-endian order: one channel, 0x5622 = 22050 Hz, 0xAC44
    // = 44100 bytes per second and 2 bytes per frame. Only the format code and the bit depth vary,
    // and each must fit in one byte.
    auto fmt = [](uint16_t format, uint16_t bits) {
        std::string f("fmt \x10\0\0\0", 8);
        const unsigned char body[16] = {
            static_cast<unsigned char>(format), 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0,
            static_cast<unsigned char>(bits),   0};
        return f + std::string(reinterpret_cast<const char*>(body), 16);
    };
    const Case cases[] = {
        {"empty", ""},
        {"not riff", "hello world, no wave here"},
        {"no format", header},
        {"float samples", header + fmt(3, 32) + std::string("data\4\0\0\0\0\0\0\0", 12)},
        {"24-bit", header + fmt(1, 24) + std::string("data\3\0\0\0\0\0\0", 11)},
        {"no data", header + fmt(1, 16)},
    };
    for (const auto& c : cases) {
        // A fresh string per case, so a message left by an earlier one cannot satisfy the check.
        std::string error;
        EXPECT_EQ(ParseWav(c.bytes, "x", error), nullptr) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    std::string error;
    // Eight data bytes give four signed 16-bit samples, low byte first: 01 00 is 1, ff 7f is
    // 32767, 00 80 is -32768 and 02 00 is 2. The two extremes show that the sign survives.
    auto ok = ParseWav(header + fmt(1, 16) + std::string("data\x08\0\0\0\x01\0\xff\x7f\0\x80\x02\0", 16), "x", error);
    ASSERT_NE(ok, nullptr) << error;
    EXPECT_EQ(ok->samples, (std::vector<int16_t>{1, 32767, -32768, 2}));
}

TEST_F(Audio, PlayRunsForTheClipLengthAndStopEndsIt) {
    auto& s = source("success");  // about 0.3 s
    s.transform().setPosition(Vector3(1, 2, 3));
    s.volume = 0.5f;
    EXPECT_FALSE(s.isPlaying());
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    ASSERT_EQ(audio().played().size(), 1u);
    // This reference points into the record, so it is read before the next Play adds to it.
    const PlayedSound& p = audio().played()[0];
    EXPECT_EQ(p.clip, "success");
    EXPECT_EQ(p.how, "Play");
    EXPECT_FLOAT_EQ(p.volume, 0.5f);
    EXPECT_EQ(p.source.get(), &s.gameObject());
    EXPECT_EQ(p.sourcePath, "Speaker");
    EXPECT_EQ(p.position, Vector3(1, 2, 3));
    engine.RunSeconds(0.5);
    EXPECT_FALSE(s.isPlaying()) << "over after its length";
    EXPECT_EQ(audio().activeVoices(), 0);

    s.Play();
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(Audio, LoopsPlayUntilStoppedOrDisabledAndOneShotsOverlap) {
    auto& music = source("music_intro", true);
    music.Play();
    music.PlayOneShot(AudioClipRef("click"), 0.3f);
    music.PlayOneShot(AudioClipRef("click"), 0.3f);
    // One loop and two one-shots: a one-shot gets a voice of its own and replaces neither the loop
    // nor the other one-shot.
    EXPECT_EQ(audio().activeVoices(), 3);
    EXPECT_FLOAT_EQ(audio().played()[1].volume, 0.3f);
    EXPECT_EQ(audio().played()[2].how, "PlayOneShot");
    engine.RunSeconds(5.0);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(audio().activeVoices(), 1) << "the one-shots ended";

    // Deactivating the object ends the loop for good; activating it again restarts nothing unless
    // playOnAwake is set.
    music.gameObject().SetActive(false);
    EXPECT_FALSE(music.isPlaying());
    music.gameObject().SetActive(true);
    EXPECT_FALSE(music.isPlaying()) << "playOnAwake is off";

    music.Play();
    engine.Destroy(&music.gameObject());
    // The music reference is no longer touched after Destroy, so the silence is read from the
    // system's voice count.
    engine.RunFrames(2);
    EXPECT_EQ(audio().activeVoices(), 0) << "a destroyed source falls silent";
}

TEST_F(Audio, DisabledSourcesStaySilentAndTheRecordIsBounded) {
    auto& s = source("click");
    s.setEnabled(false);
    s.Play();
    s.PlayOneShot(AudioClipRef("click"));
    EXPECT_TRUE(audio().played().empty());
    s.setEnabled(true);
    // Goes five past the limit. The two bounds below allow old entries to be dropped in batches,
    // as long as more than half the limit remains.
    for (size_t i = 0; i < AudioSystem::kPlayedLimit + 5; ++i) s.PlayOneShot(AudioClipRef("click"));
    EXPECT_LE(audio().played().size(), AudioSystem::kPlayedLimit);
    EXPECT_GT(audio().played().size(), AudioSystem::kPlayedLimit / 2);
}

TEST_F(Audio, PlayOnAwakeStartsWhenTheSourceIsEnabled) {
    GameObject* o = engine.CreateGameObject("Radio");
    // Inactive while the component is added, so the clip and loop are in place before activation
    // starts it. playOnAwake is left alone, which also checks that it is on by default.
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = AudioClipRef("wind2");
    s->loop = true;
    o->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(Audio, ClipAtPointIsRecordedWithItsPositionAndVolume) {
    audio().PlayClipAtPoint(AudioClipRef("yes"), Vector3(4, 0, -2), 0.7f);
    audio().PlayClipAtPoint(AudioClipRef(), Vector3(0, 0, 0));  // no clip: nothing
    ASSERT_EQ(audio().played().size(), 1u);
    const PlayedSound& p = audio().played()[0];
    EXPECT_EQ(p.clip, "yes");
    EXPECT_TRUE(p.atPoint);
    EXPECT_EQ(p.how, "PlayClipAtPoint");
    EXPECT_EQ(p.position, Vector3(4, 0, -2));
    EXPECT_FLOAT_EQ(p.volume, 0.7f);
    // A sound at a point has no source object; its position in the record is the one passed in.
    EXPECT_EQ(p.source.get(), nullptr);
    EXPECT_EQ(audio().activeVoices(), 1);
}

TEST_F(Audio, StaysSilentUnlessTheDeviceIsAskedFor) {
    EXPECT_STREQ(audio().backendName(), "silent");
    Settings::Set("AUDIO", "silent");
    EXPECT_FALSE(audio().OpenDevice());
    EXPECT_STREQ(audio().backendName(), "silent");
    // An unknown value must not open a device, and the last log message has to name the setting.
    Settings::Set("AUDIO", "loud");
    EXPECT_FALSE(audio().OpenDevice());
    EXPECT_NE(Log::Captured().back().find("AUDIO"), std::string::npos);
    // Overrides are static and would otherwise carry over into later tests.
    Settings::ClearOverrides();
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

// SDL's "disk" driver runs the real mixing callback on its audio thread and
// writes what it mixes to a file instead of a sound card.
TEST(AudioDevice, MixesThroughTheDeviceBackEnd) {
    // The process id keeps test runs that go on side by side from writing to the same file.
    const auto out = std::filesystem::temp_directory_path() / ("vexmoor-mix-" + std::to_string(::getpid()) + ".raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    {
        // The inner block ends the engine's life, and with it the device, before the file is read.
        Engine engine;
        auto& audio = engine.system<AudioSystem>();
        Settings::Set("AUDIO", "device");
        if (!audio.OpenDevice()) GTEST_SKIP() << "no SDL disk audio driver here";
        EXPECT_STREQ(audio.backendName(), "device");
        GameObject* o = engine.CreateGameObject("AudioManager");
        auto* s = o->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = AudioClipRef("music_intro");
        s->loop = true;
        s->Play();
        s->PlayOneShot(AudioClipRef("rifle_shot"), 0.3f);
        audio.PlayClipAtPoint(AudioClipRef("nice_shot"), Vector3(0, 0, 30));
        // The volume switches between 1.0 and 0.2 while the callback is mixing. The sleeps add up
        // to at least 200 ms of real time, which the audio thread needs because it does not follow
        // engine time.
        for (int i = 0; i < 20; ++i) {
            engine.Frame();
            s->volume = i % 2 ? 0.2f : 1.0f;
            // Let the audio thread run its callback between frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(s->isPlaying());
        s->Stop();
        Settings::ClearOverrides();
    }  // the device closes with the engine
    const auto bytes = Files::Read(out.string());
    // Removed before the assertions, so a failing one leaves no file behind.
    std::filesystem::remove(out);
    ASSERT_TRUE(bytes.has_value());
    ASSERT_GE(bytes->size(), 4096u) << "the callback ran";
    float loudest = 0.0f;
    // The file is read as raw 32-bit floats. The condition leaves out an incomplete sample at the
    // end, and memcpy avoids reading a float through a pointer that may not be aligned for it.
    for (size_t i = 0; i + sizeof(float) <= bytes->size(); i += sizeof(float)) {
        float v;
        std::memcpy(&v, bytes->data() + i, sizeof(float));
        loudest = std::max(loudest, std::abs(v));
    }
    EXPECT_GT(loudest, 0.05f) << "the mix carries the clips";
    EXPECT_LE(loudest, 1.0f) << "and is clipped to full scale";
}

}  // namespace
}  // namespace vex

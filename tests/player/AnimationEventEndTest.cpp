// The player's animation-event sounds, driven through the animator's events
// and called directly for the counters.
#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "platform/audio/AudioSystem.h"
#include "player/AnimationEventEnd.h"

using namespace vex;

namespace {
// Checks which clips the sound component plays by reading the audio system's log of played clips.
// Each test gets a fresh engine with one player, whose animator runs the "Player" controller
// beside the sound component. Tests either call the sound methods directly, so that the counters
// advance call by call, or run the engine and let the controller's events make the calls. The log
// grows through a test, so counts are running totals until a test clears it.
struct SoundsFixture : ::testing::Test {
    Engine engine;
    AnimationEventEnd* sounds = nullptr;
    Animator* animator = nullptr;
    void SetUp() override {
        GameObject* o = engine.CreateGameObject("Player");
        animator = o->AddComponent<Animator>();
        ASSERT_TRUE(animator->setController("Player"));
        sounds = o->AddComponent<AnimationEventEnd>();
        sounds->foodStepSound = AudioClipRef("footstep");
        sounds->lightBreathing = AudioClipRef("light_breathing");
        sounds->jumpSoundEffect = AudioClipRef("jump");
        o->transform().setPosition(Vector3(1, 0, 2));
    }
    std::vector<std::string> played() {
        std::vector<std::string> out;
        for (auto& p : engine.system<AudioSystem>().played()) out.push_back(p.clip);
        return out;
    }
    size_t count(const std::string& clip) {
        size_t n = 0;
        for (auto& c : played()) n += c == clip;
        return n;
    }
};
}  // namespace

TEST_F(SoundsFixture, BreathingOnTheSeventhAndThirteenthCall) {
    for (int call = 1; call <= 13; ++call) {
        sounds->DoLightBreathing();
        // Calls 1 to 6 expect no sound, 7 to 12 one and 13 two: after the first breath the next
        // comes six calls later, not seven.
        const size_t expected = call >= 13 ? 2 : call >= 7 ? 1 : 0;
        EXPECT_EQ(count("light_breathing"), expected) << "after call " << call;
    }
    const auto& p = engine.system<AudioSystem>().played().front();
    EXPECT_TRUE(p.atPoint);
    EXPECT_FLOAT_EQ(p.position.z, 2.0f);
}

TEST_F(SoundsFixture, IdleBreathingAfterThreeWalkingCalls) {
    sounds->DoLightBreathingWhenIdle();
    EXPECT_EQ(count("light_breathing"), 0u);
    // Three calls stay short of the seventh, so the one breath counted below comes from the idle
    // call. That call puts its counter back to 0, which keeps the next idle call silent.
    for (int i = 0; i < 3; ++i) sounds->DoLightBreathing();
    sounds->DoLightBreathingWhenIdle();
    EXPECT_EQ(count("light_breathing"), 1u);
    EXPECT_EQ(sounds->miniCounterForIdle, 0);
    sounds->DoLightBreathingWhenIdle();
    EXPECT_EQ(count("light_breathing"), 1u);
}

TEST_F(SoundsFixture, FootstepsOnlyWhileWalkingAndJumpOnlyByName) {
    struct Case {
        float forward;
        // The limit is inclusive: 0.09 is silent and 0.1 already plays.
        size_t steps;
    } cases[] = {{0.0f, 0}, {0.09f, 0}, {0.1f, 1}, {0.8f, 1}};
    for (const Case& c : cases) {
        engine.system<AudioSystem>().clearPlayed();
        animator->SetFloat("Forward", c.forward);
        sounds->DoFootStepsSound(0.25f);
        EXPECT_EQ(count("footstep"), c.steps) << c.forward;
    }
    engine.system<AudioSystem>().clearPlayed();
    // The name must match exactly: the clip's own lower-case name and a trailing space are both
    // refused.
    sounds->playClipAtPlayerSPosition("jump");
    sounds->playClipAtPlayerSPosition("JUMP ");
    EXPECT_TRUE(played().empty());
    sounds->playClipAtPlayerSPosition("JUMP");
    EXPECT_EQ(played(), std::vector<std::string>{"jump"});
}

TEST_F(SoundsFixture, WalkCycleEventsOfThePlayerControllerPlayFootsteps) {
    animator->SetFloat("Forward", 1.0f);
    engine.RunSeconds(2.0);  // two walk cycles of 1 s, two footsteps each
    EXPECT_GE(count("footstep"), 3u);
    EXPECT_LE(count("footstep"), 4u);
    EXPECT_EQ(sounds->miniCounter, 2);
}

// The legacy clip player: play, reverse from a point, queue, cross-fade, stop,
// and the transform curve that moves a door leaf.
#include <gtest/gtest.h>

#include "platform/animation/Animation.h"
#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"

using namespace vex;

namespace {
// A door object with a child leaf and two clips. "Take 001" turns the leaf from 0 to 90 degrees in
// 1 s, so yaw divided by 90 is the normalised time; "Shake" has no curve and matters only for its
// 0.5 s of play time.
struct AnimationFixture : ::testing::Test {
    Engine engine;
    GameObject* door = nullptr;
    GameObject* leaf = nullptr;
    Animation* anim = nullptr;
    void SetUp() override {
        door = engine.CreateGameObject("locker01");
        leaf = engine.CreateGameObject("Leaf", &door->transform());
        anim = door->AddComponent<Animation>();
        // Off, so that a clip runs only once a test asks for it.
        anim->playAutomatically = false;
        AnimationClipData open;
        open.name = "Take 001";
        open.length = 1.0f;
        // Names the animated child relative to the object that holds the Animation.
        open.path = "Leaf";
        open.hasRotation = true;
        open.fromRotation = Vector3(0, 0, 0);
        open.toRotation = Vector3(0, 90, 0);
        anim->AddClip(open);
        AnimationClipData shake;
        shake.name = "Shake";
        shake.length = 0.5f;
        anim->AddClip(shake);
    }
    float leafYaw() { return math::EulerAngles(leaf->transform().localRotation()).y; }
};
}  // namespace

TEST_F(AnimationFixture, OnceClipRunsToItsEndStopsAndHoldsThePose) {
    ASSERT_TRUE(anim->Play("Take 001"));
    EXPECT_TRUE(anim->isPlaying());
    engine.RunSeconds(0.5);
    // At 90 degrees per second, 3 degrees of tolerance is 1/30 s of play, room for frame rounding.
    EXPECT_NEAR(leafYaw(), 45.0f, 3.0f);
    EXPECT_NEAR(anim->state("Take 001")->normalizedTime(), 0.5f, 0.05f);
    // 1.1 s in total, past the clip's 1 s.
    engine.RunSeconds(0.6);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(anim->IsPlaying("Take 001"));
    EXPECT_NEAR(leafYaw(), 90.0f, 0.01f);  // the door stays open
    // The state's time is back at 0 while the leaf keeps 90 degrees: rewinding does not resample
    // the pose.
    EXPECT_FLOAT_EQ(anim->state("Take 001")->normalizedTime(), 0.0f);
}

TEST_F(AnimationFixture, ReversePlaysBackFromTheCurrentPointOrFromTheEnd) {
    anim->Play("Take 001");
    engine.RunSeconds(0.4);
    AnimationState* s = anim->state("Take 001");
    const float nt = s->normalizedTime();
    // Swinging back from where it is: speed -1, time kept.
    s->speed = -1.0f;
    anim->Play("Take 001");
    // From about 0.4 s, 0.2 s backwards leaves about 0.2 s; the next 0.4 s then runs past the
    // start, where a reversed clip ends.
    engine.RunSeconds(0.2);
    EXPECT_LT(s->normalizedTime(), nt);
    engine.RunSeconds(0.4);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(leafYaw(), 0.0f, 0.01f);

    // A full closing run from normalised time 1.
    s->speed = -1.0f;
    // The finished run left the leaf at 0 degrees, so the time is put at the end first. One frame
    // back is 1/60 of the clip, or 1.5 degrees, which gives 88.5.
    s->setNormalizedTime(1.0f);
    anim->Play("Take 001");
    engine.Frame(1.0f / 60.0f);
    EXPECT_NEAR(leafYaw(), 89.0f, 1.5f);
}

TEST_F(AnimationFixture, QueuedClipWaitsForTheOthers) {
    anim->Play("Shake");
    anim->PlayQueued("Take 001");
    EXPECT_TRUE(anim->IsPlaying("Shake"));
    EXPECT_FALSE(anim->IsPlaying("Take 001"));
    // Outlasts the 0.5 s "Shake" but leaves "Take 001" only about 0.1 s in, so it is still
    // playing.
    engine.RunSeconds(0.6);
    EXPECT_FALSE(anim->IsPlaying("Shake"));
    EXPECT_TRUE(anim->IsPlaying("Take 001"));
    // With nothing playing it starts at once.
    anim->Stop();
    anim->PlayQueued("Shake");
    EXPECT_TRUE(anim->IsPlaying("Shake"));
}

TEST_F(AnimationFixture, CrossFadeFadesOthersOutAndStopsThem) {
    // A looping clip has no end of its own, so only the fade can stop it.
    anim->state("Shake")->wrapMode = WrapMode::Loop;
    anim->Play("Shake");
    anim->CrossFade("Take 001", 0.2f);
    engine.RunSeconds(0.1);
    EXPECT_TRUE(anim->IsPlaying("Shake"));
    // Half of the 0.2 s fade has passed, so the weight is near 0.5; the wide bounds only rule out
    // a jump to either end.
    EXPECT_GT(anim->state("Take 001")->weight, 0.2f);
    EXPECT_LT(anim->state("Take 001")->weight, 0.8f);
    engine.RunSeconds(0.2);
    EXPECT_FALSE(anim->IsPlaying("Shake"));
    EXPECT_FLOAT_EQ(anim->state("Take 001")->weight, 1.0f);
}

TEST_F(AnimationFixture, UnknownClipIsRefusedAndStopRewinds) {
    EXPECT_FALSE(anim->Play("Take 002"));
    // An unknown name gives null rather than a new state, so look-ups by an uncertain name need a
    // check.
    EXPECT_EQ(anim->state("Take 002"), nullptr);
    anim->Play("Take 001");
    engine.RunSeconds(0.3);
    anim->Stop("Take 001");
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(anim->state("Take 001")->time, 0.0f);
}

TEST(AnimationContentTest, ClipsLoadFromSceneDataWithClearErrors) {
    Engine engine;
    auto* a = engine.CreateGameObject("Door")->AddComponent<Animation>();
    std::string err;
    Data clips(Data::Array{Data(Data::Object{{"name", Data("Take 001")},
                                             {"length", Data(2.0)},
                                             {"wrapMode", Data("Loop")},
                                             {"toPosition", Data(Data::Array{1, 0, 0})}})});
    ASSERT_TRUE(SetField(*a, "clips", clips, &err)) << err;
    EXPECT_FLOAT_EQ(a->state("Take 001")->length, 2.0f);
    EXPECT_EQ(a->state("Take 001")->wrapMode, WrapMode::Loop);

    // The misspelt key is intended: an unknown key must fail the load and be quoted in the error,
    // not be skipped with the length left at its default.
    Data bad(Data::Array{Data(Data::Object{{"name", Data("X")}, {"lenght", Data(2.0)}})});
    EXPECT_FALSE(SetField(*a, "clips", bad, &err));
    EXPECT_NE(err.find("unknown clip key 'lenght'"), std::string::npos) << err;
}

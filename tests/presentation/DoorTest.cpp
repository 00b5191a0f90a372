// Doors: animator doors with their start states and sounds, clip doors that
// reverse mid-swing, and the easy-lock marker.
#include <gtest/gtest.h>

#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "presentation/AnimationsDynamic.h"
#include "presentation/AudioManagerArchive.h"
#include "presentation/DoorSliding.h"
#include "presentation/DoorSlidingActualDoorNoParent.h"

namespace vex {
namespace {

class Doors : public ::testing::Test {
protected:
    void SetUp() override {
        // The capture is shared by the whole process, and the clip door tests read its last lines,
        // so each test starts with an empty one.
        Log::ClearCapture();
        GameObject* m = engine.CreateGameObject("AudioManager");
        // The source must stay silent at start, since the tests compare the exact list of clips
        // played.
        m->AddComponent<AudioSource>()->playOnAwake = false;
        m->AddComponent<AudioManagerArchive>();
    }
    // The name has to be right at creation and the controller set before the door is added,
    // because the frame that follows runs the door's start, which chooses its flags from the name
    // and passes them to the animator.
    DoorSliding& slidingDoor(const std::string& name) {
        GameObject* o = engine.CreateGameObject(name);
        o->AddComponent<Animator>()->setController("DoorSliding");
        auto* d = o->AddComponent<DoorSliding>();
        engine.Frame();
        return *d;
    }
    // The clip turns the door from 0 to 90 degrees in 2 s, which is 45 degrees per second; the
    // angles expected in the tests follow from that. It does not play by itself, so a door that
    // starts closed rests at 0.
    AnimationsDynamic& clipDoor(const std::string& name) {
        GameObject* o = engine.CreateGameObject(name);
        auto* anim = o->AddComponent<Animation>();
        anim->playAutomatically = false;
        AnimationClipData clip;
        clip.name = "Take 001";
        clip.length = 2.0f;
        clip.hasRotation = true;
        clip.toRotation = Vector3(0, 90, 0);
        anim->AddClip(clip);
        auto* d = o->AddComponent<AnimationsDynamic>();
        engine.Frame();
        return *d;
    }
    // Holds what was played since the last clearPlayed, including sounds a door makes while it
    // starts.
    std::vector<std::string> clipsPlayed() {
        std::vector<std::string> out;
        for (auto& p : engine.system<AudioSystem>().played()) out.push_back(p.clip);
        return out;
    }
    Engine engine;
};

TEST_F(Doors, ToggleTwiceReturnsBothFlagsAndTheAnimatorToTheStart) {
    for (const char* name : {"SlidingDoorFloor1Room1Door1", "SlidingDoor"}) {
        SCOPED_TRACE(name);
        DoorSliding& d = slidingDoor(name);
        // The start state is read from the door rather than assumed, so the same checks serve
        // either start. The two flags must be opposites and flip together, with the animator's
        // parameters in step.
        const bool open = d.m_DoorOpen, close = d.m_DoorClose;
        EXPECT_NE(open, close);
        d.toggleDoor("SlidingDoor");
        EXPECT_EQ(d.m_DoorOpen, !open);
        EXPECT_EQ(d.m_DoorClose, !close);
        EXPECT_EQ(d.m_Animator->GetBool("opening"), !open);
        EXPECT_EQ(d.m_Animator->GetBool("closing"), !close);
        d.toggleDoor("SlidingDoor");
        EXPECT_EQ(d.m_DoorOpen, open);
        EXPECT_EQ(d.m_DoorClose, close);
        EXPECT_EQ(d.m_Animator->GetBool("opening"), open);
    }
}

TEST_F(Doors, StartStatesFollowTheDoorName) {
    struct Case {
        const char* name;
        bool open;
        bool canBeOpened;
    };
    // Open and can-be-opened are separate: "locker01" starts closed but may be opened, while
    // "BasementDoor" starts closed and may not.
    const Case cases[] = {
        {"locker01_opened", true, true},
        {"counter_opened", true, true},
        {"SlidingDoorOpen1", true, true},
        {"SlidingDoor", true, true},
        {"SlidingDoorFloor2Room1Door2", false, false},
        {"BasementDoor", false, false},
        {"locker01", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the door is built, since an open start already plays its sound during
        // the first frame.
        engine.system<AudioSystem>().clearPlayed();
        DoorSliding& d = slidingDoor(c.name);
        EXPECT_EQ(d.m_DoorOpen, c.open);
        EXPECT_EQ(d.m_DoorClose, !c.open);
        EXPECT_EQ(d.m_DoorCanBeOpened, c.canBeOpened);
        EXPECT_EQ(d.m_Animator->GetBool("opening"), c.open);
        // An open start runs changeAnim with an empty door type: the opening sound.
        EXPECT_EQ(clipsPlayed(), c.open ? std::vector<std::string>{"opening_door"} : std::vector<std::string>{});
    }
}

// This door starts with m_DoorCanBeOpened false, and openDoor works all the same. The flag does
// not block the call, so code that wants the lock respected has to check it first.
TEST_F(Doors, ALockedDoorStillAnimatesWhenTold) {
    DoorSliding& d = slidingDoor("BasementDoor");
    d.openDoor("LockerDoor");
    EXPECT_TRUE(d.m_DoorOpen);
    engine.RunSeconds(1.2);
    // Either state will do, so the test does not depend on the exact length of the opening
    // animation.
    EXPECT_TRUE(d.m_Animator->GetCurrentAnimatorStateInfo(0).IsName("Open") ||
                d.m_Animator->GetCurrentAnimatorStateInfo(0).IsName("Opening"));
    // The flags change within the call itself; no frame is needed before they are read.
    d.closeDoor("LockerDoor");
    EXPECT_FALSE(d.m_DoorOpen);
    EXPECT_TRUE(d.m_DoorClose);
}

// The argument picks the sound, not the object's name, which stays "door" throughout. Each case
// toggles the same door, so openings and closings alternate without affecting the choice. Sliding
// types play at volume 1.0 and the others at 0.7, and the lower-case "slidingdoor" counts as
// another type because the match is case-sensitive.
TEST_F(Doors, DoorTypeChoosesSlidingOrOpeningSound) {
    DoorSliding& d = slidingDoor("door");
    struct Case {
        const char* type;
        const char* clip;
        float volume;
    };
    const Case cases[] = {
        {"SlidingDoorFloor1Room1Door1", "sliding_door", 1.0f},
        {"SlidingDoorFloor2Room2Door2", "sliding_door", 1.0f},
        {"SlidingDoor", "sliding_door", 1.0f},
        {"LockerDoor", "opening_door", 0.7f},
        {"ToiletDoorClosing1", "opening_door", 0.7f},
        {"", "opening_door", 0.7f},
        {"slidingdoor", "opening_door", 0.7f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        engine.system<AudioSystem>().clearPlayed();
        d.toggleDoor(c.type);
        const auto& played = engine.system<AudioSystem>().played();
        // Stops the test before the first entry is read from an empty list, and also catches a
        // toggle that plays two sounds.
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].clip, c.clip);
        EXPECT_FLOAT_EQ(played[0].volume, c.volume);
    }
    engine.system<AudioSystem>().clearPlayed();
    bool found = false;
    // Goes through the lookup by component and method name, so it also fails if the method is no
    // longer registered under that name.
    CallMethod(&d.gameObject(), "DoorSliding", "itIsLocked", Data(), &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(clipsPlayed(), std::vector<std::string>{"door_locked"});
}

TEST_F(Doors, ClipDoorOpensForwardsAndClosesBackwards) {
    AnimationsDynamic& d = clipDoor("cupboard");
    EXPECT_FALSE(d.Opened);
    d.toggleDoor(&d.transform());
    EXPECT_TRUE(d.Opened);
    EXPECT_EQ(Log::Captured().back(), "OpenDoor");
    // Opened flips at once, but the swing takes 2 s; the extra half second makes sure that the
    // clip has ended, which decides how the next close runs.
    engine.RunSeconds(2.5);
    EXPECT_NEAR(d.transform().localEulerAngles().y, 90.0f, 0.5f) << "fully open";
    EXPECT_FALSE(d.doorAnimation->isPlaying());

    d.toggleDoor(&d.transform());
    EXPECT_FALSE(d.Opened);
    const auto& log = Log::Captured();
    // The size is unsigned, so subtracting 2 from a shorter log would wrap round to a huge index.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "CloseDoor");
    EXPECT_EQ(log.back(), "Else") << "a finished clip closes with a full backwards run";
    EXPECT_FLOAT_EQ(d.doorAnimation->state("Take 001")->speed, -1.0f);
    // One second backwards from 90 degrees at 45 per second leaves 45. The further 1.5 s covers
    // the remaining second with time to spare.
    engine.RunSeconds(1.0);
    EXPECT_NEAR(d.transform().localEulerAngles().y, 45.0f, 3.0f);
    engine.RunSeconds(1.5);
    EXPECT_NEAR(d.transform().localEulerAngles().y, 0.0f, 0.5f) << "closed";
}

// Closing has two branches, told apart by the log: "Else" runs a finished clip back from its end,
// "If" only reverses one that is still playing. Here 0.8 s of 2 s is a normalised time of 0.4, or
// about 36 degrees.
TEST_F(Doors, ClosingAHalfOpenClipDoorReversesFromWhereItIs) {
    AnimationsDynamic& d = clipDoor("cupboard");
    d.OpenDoor();
    engine.RunSeconds(0.8);  // 40 % open
    AnimationState* s = d.doorAnimation->state("Take 001");
    const float nt = s->normalizedTime();
    ASSERT_GT(nt, 0.3f);
    ASSERT_LT(nt, 0.5f);
    const float angle = d.transform().localEulerAngles().y;

    d.CloseDoor();
    EXPECT_EQ(Log::Captured().back(), "If");
    EXPECT_FLOAT_EQ(s->normalizedTime(), nt) << "keeps its place";
    EXPECT_FLOAT_EQ(s->speed, -1.0f);
    // One frame at 45 degrees per second moves the door only slightly, so a drop of under 5
    // degrees shows a reversal in place. A restart from the end would give an angle near 90
    // instead.
    engine.Frame();
    EXPECT_LT(d.transform().localEulerAngles().y, angle) << "swings back, no jump to fully open";
    EXPECT_GT(d.transform().localEulerAngles().y, angle - 5.0f);
    engine.RunSeconds(1.0);
    EXPECT_NEAR(d.transform().localEulerAngles().y, 0.0f, 0.5f);

    // The state keeps its speed between runs, so opening has to set it back to 1 or the door would
    // go on running backwards.
    d.OpenDoor();
    EXPECT_FLOAT_EQ(s->speed, 1.0f);
}

// The start depends on the particular name, not just on an ending: "counter_right_door" starts
// open without one, while "counter_left_door" stays closed until "_open" is added.
TEST_F(Doors, ClipDoorsStartOpenByNameAndPlayTheirSound) {
    for (const char* name :
         {"counter_left_door_open", "counter_right_door", "PrisonGateSingleDoor", "MyPrefabLockDownWindowSliding"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(clipDoor(name).Opened);
    }
    EXPECT_FALSE(clipDoor("counter_left_door").Opened);

    // Drops whatever the doors built above may have played, so the list holds the gate's toggle
    // alone.
    engine.system<AudioSystem>().clearPlayed();
    bool found = false;
    CallMethod(engine.Find("PrisonGateSingleDoor"), "AnimationsDynamic", "toggleDoor", Data(""), &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(clipsPlayed(), std::vector<std::string>{"sliding_door_gate"});
    // The gate started open, so a single toggle closes it.
    EXPECT_FALSE(engine.Find("PrisonGateSingleDoor")->GetComponent<AnimationsDynamic>()->Opened);
}

TEST_F(Doors, OnlyTheLockedLockerStartsEasyLocked) {
    // The two names differ only in the "_locked" ending, which ties the marker to the name; it is
    // read after a frame, once the component has started.
    for (auto [name, locked] : {std::pair{"locker_door_locked", true}, std::pair{"locker_door", false}}) {
        GameObject* o = engine.CreateGameObject(name);
        auto* m = o->AddComponent<DoorSlidingActualDoorNoParent>();
        engine.Frame();
        EXPECT_EQ(m->easyLocked, locked) << name;
    }
}

}  // namespace
}  // namespace vex

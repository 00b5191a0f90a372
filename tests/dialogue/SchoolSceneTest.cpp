// The story-mode school as shipped: who is there once it opens, each NPC built
// once with its talk and barks, chairs taken by the seated ones, the doors and
// lockers, the clock, the quest log behind its button, the late arrivals, and
// an execution at the guillotine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "common/AllStaticMemberVariable.h"
#include "common/InputFlags.h"
#include "common/LoadingScene.h"
#include "dialogue/MyLuaFunctions.h"
#include "npc/AI.h"
#include "npc/AICharacterControl.h"
#include "npc/InitStuffRoutineStorymodeOnly.h"
#include "npc/NpcTriggers.h"
#include "npc/SchoolSchedule.h"
#include "platform/animation/Animator.h"
#include "platform/conversation/ConversationEngine.h"
#include "platform/conversation/ConversationTrigger.h"
#include "platform/conversation/IdleBarks.h"
#include "platform/conversation/QuestLogWindow.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "player/ThirdPersonCharacter.h"
#include "presentation/AnimationsDynamic.h"
#include "presentation/DoorSliding.h"
#include "presentation/DoorSlidingActualDoorNoParent.h"
#include "presentation/HQDoorKit.h"
#include "save/SaveDocument.h"
#include "state/SaveGame.h"

using namespace vex;
using S = AllStaticMemberVariable;

namespace {

const char* const kSchool = "SceneFinalOutputSelectionReal";
constexpr int64_t kFixedNowMs = 1767225600000;  // 2026-01-01 00:00:00.000

struct SchoolScene : ::testing::Test {
    Engine engine;
    void SetUp() override {
        // The new save document reseeds the shared generator from the clock, and the
        // walking NPCs' spawn points come from it: a fixed clock keeps them where the
        // tests expect (one of them stood in front of the staff-room door now and then).
        Clock::SetSource([] { return kFixedNowMs; });
        S::STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE = false;
        S::STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE_ROUTINE = false;
        S::blockNewUIDialogueForFewSeconds = false;
        LoadingScene::LoadingSceneName = "NothingLoaded";  // opened directly, as with --scene
        ASSERT_TRUE(engine.scenes().LoadScene(kSchool)) << engine.scenes().lastError();
        engine.RunSeconds(1.0);  // brought in after 0.3 s, chairs taken after 0.5 s
    }
    void TearDown() override {
        Clock::SetSource(nullptr);
        S::STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE = false;
        S::STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE_ROUTINE = false;
        S::blockNewUIDialogueForFewSeconds = false;
        InputFlags::gameIsPausedExtern = false;
    }
    template <class T>
    static int count(GameObject* o) {
        int n = 0;
        for (auto& c : o->components())
            if (dynamic_cast<T*>(c.get())) ++n;
        return n;
    }
};

}  // namespace

TEST_F(SchoolScene, ItsPeopleAreBuiltOnceWithTalkAndBarksAndTheSeatedOnesHoldTheirChairs) {
    EXPECT_EQ(LoadingScene::LoadingSceneName, kSchool);
    // A late one must exist but be inactive after the first second, and a seated one goes through
    // the extra chair checks at the end of the loop.
    struct Case {
        const char* name;
        bool seated;
        bool late;  // "SPAWN": away until she arrives
        const char* talk;
    };
    const Case cases[] = {
        {"Juna Pell 1", true, false, "Schoolgirl Talk"},      {"Juna Pell 4", true, false, "Schoolgirl Talk"},
        {"Ilse Marrow", true, false, "Teacher Talk"},         {"Teacher_1_AI", true, false, "Teacher Talk"},
        {"Schoolgirl_1_AI", false, false, "Schoolgirl Talk"}, {"Nela Vost", false, false, "Nela Vost Talk"},
        {"VeyaDunmore", false, false, "Schoolgirl Talk"},     {"Mira Solk", false, true, "Schoolgirl Talk"},
        {"Oda Kestrel", false, true, "Schoolgirl Talk"},      {"Tessa Quill", false, true, "Schoolgirl Talk"},
        {"Brina Holm", false, true, "Schoolgirl Talk"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject* o = engine.FindAny(k.name);
        // A missing NPC ends the whole test here, since everything below works through this
        // pointer. FindAny is needed because the late ones are found while still inactive.
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->CompareTag("Respawn"));
        // Exactly one of each: 0 would mean a part was not added, 2 that the set-up ran twice over
        // the same NPC.
        EXPECT_EQ(count<AI>(o), 1);
        EXPECT_EQ(count<ThirdPersonCharacter>(o), 1);
        EXPECT_EQ(count<NavMeshAgent>(o), 1);
        EXPECT_EQ(count<ConversationTrigger>(o), 1);
        EXPECT_EQ(count<IdleBarks>(o), 1);
        EXPECT_EQ(count<TriggerBarking>(o), 1);
        auto* trigger = o->GetComponent<ConversationTrigger>();
        EXPECT_EQ(trigger->conversation, k.talk);
        EXPECT_TRUE(trigger->hasSomethingToPlay());
        // A trigger waits disabled until its NPC talks. The execution test relies on this when it
        // enables one girl's trigger to make her the current speaker.
        EXPECT_FALSE(trigger->enabled());
        EXPECT_EQ(o->activeSelf(), !k.late);
        // The dressing table leaves some pupils without body hair: their hair is pieces
        // on the head, so none of them goes about bald.
        const Transform* mesh = o->transform().Find("mesh_body");
        // An NPC without a mesh_body child or without a renderer on it gives a null body and skips
        // the check, as does one who is still away.
        if (MeshRenderer* body = mesh ? mesh->gameObject().GetComponent<MeshRenderer>() : nullptr;
            body && o->activeSelf()) {
            const bool hairless = std::any_of(body->materials.begin(), body->materials.end(),
                                              [](const Material& m) { return m.mainTexture == "transparent"; });
            const Transform* pieces = o->transform().Find("SuperParent");
            if (hairless) {
                EXPECT_TRUE(pieces && !pieces->children().empty()) << "bald: no hair pieces";
            }
        }
        // Sitting shows in two places: the pose flag on the character, and an object named after
        // her, which for "Juna Pell 1" is "untaggedJuna Pell 1".
        if (k.seated) {
            EXPECT_TRUE(o->GetComponent<ThirdPersonCharacter>()->m_SitPose1);
            EXPECT_NE(engine.FindAny(std::string("untagged") + k.name), nullptr);
        }
    }
    EXPECT_GE(engine.FindGameObjectsWithTag("SchoolChair").size(), 12u);
    // Only the existence and type of the variable are checked here, not its value. The storeroom
    // test later sets it to true to release the combination lock.
    EXPECT_TRUE(engine.system<ConversationEngine>().GetVariable("KirelKnowsLockerCodeNelaVost").isBool());
}

TEST_F(SchoolScene, DoorsLockersAndTheNote) {
    EXPECT_TRUE(engine.FindAny("locker_door_locked")->GetComponent<DoorSlidingActualDoorNoParent>()->easyLocked);
    EXPECT_FALSE(engine.FindAny("locker_door")->GetComponent<DoorSlidingActualDoorNoParent>()->easyLocked);
    EXPECT_FALSE(engine.FindAny("BasementDoor")->GetComponent<DoorSliding>()->m_DoorCanBeOpened);
    EXPECT_TRUE(engine.FindAny("SlidingDoor")->GetComponent<DoorSliding>()->m_DoorOpen);  // starts open
    GameObject* combination = engine.FindAny("LockedByLockerCodeNelaVost");
    EXPECT_TRUE(combination->CompareTag("ToggleDoor"));
    EXPECT_NE(combination->GetComponent<AnimationsDynamic>(), nullptr);
    GameObject* leaf = engine.FindAny("StaffRoomDoorLeaf");
    EXPECT_TRUE(leaf->CompareTag("HQDoor"));
    // The leaf carries the tag, but the kit that moves it is searched for upwards from the leaf,
    // so the door has to keep this parent relation.
    auto* kit = leaf->GetComponentInParent<HQDoorKit>();
    ASSERT_NE(kit, nullptr);
    kit->ToggleDoor();
    engine.RunSeconds(1.0);
    // The comparison is exact, so after one second the swing must have ended on 1.0 and not merely
    // come near it.
    EXPECT_EQ(kit->openAmount(), 1.0f);
    GameObject* note = engine.FindAny("LockerNote");
    EXPECT_TRUE(note->CompareTag("Information_Item"));
    EXPECT_TRUE(note->GetComponent<ConversationTrigger>()->hasSomethingToPlay());
    EXPECT_TRUE(engine.FindAny("CuCat")->GetComponent<ConversationTrigger>()->hasSomethingToPlay());
}

TEST_F(SchoolScene, TheClockRunsAndTheLateOnesArriveOneAGameMinute) {
    Text* clock = engine.FindAny("StoryModeClock")->GetComponent<Text>();
    // The extra tenth of a second puts the reading past a tick, so a small rounding in the summed
    // frame times cannot change the text.
    engine.RunSeconds(1.1);  // 2.1 s since the start
    EXPECT_EQ(clock->text, "CLOCK 7:45:06 a.m. (before School)");
    int arrived = 0;
    for (const char* name : {"Mira Solk", "Oda Kestrel", "Tessa Quill", "Brina Holm"})
        arrived += engine.FindAny(name)->activeSelf() ? 1 : 0;
    EXPECT_EQ(arrived, 0);
    // Nine more ticks: from 7:45:06 to 7:46:00 are 54 game seconds in 9 real ones, so each tick
    // adds 6.
    engine.RunSeconds(9.0);  // the tenth tick turns the minute
    EXPECT_EQ(clock->text, "CLOCK 7:46:00 a.m. (before School)");
    // Only the first arrival is followed. Oda still being away at 7:46 shows that the four do not
    // come together.
    EXPECT_TRUE(engine.FindAny("Mira Solk")->activeSelf());
    EXPECT_FALSE(engine.FindAny("Oda Kestrel")->activeSelf());
}

namespace {
// The clock set to the minute before `hour`:00, then one tick turns it.
void ClockTo(InitStuffRoutineStorymodeOnly& clock, int hour) {
    clock.hour = hour - 1;
    clock.minute = 59;
    clock.second = 9;
    clock.tick();
}

bool IsSpotOf(GameObject* spot, const std::string& room) {
    return spot && spot->transform().parent() &&
           ObjectPath(spot->transform().parent()->gameObject()) == "SchoolRooms/" + room;
}
}  // namespace

// At 8:00 a pupil standing in the corridor walks into classroom 1: along the navigation mesh,
// through the corridor's doorways and not through a wall; at lunch she is sent to the hall.
// Seated and following people stay where they are.
TEST_F(SchoolScene, TheTimetableWalksAPupilFromTheCorridorIntoHerClassroomAndOutAtLunch) {
    GameObject* routine = engine.FindAny("AI_InitStuffRoutine");
    auto* clock = routine->GetComponent<InitStuffRoutineStorymodeOnly>();
    ASSERT_NE(routine->GetComponent<SchoolSchedule>(), nullptr);
    GameObject* girl = engine.FindAny("Schoolgirl_1_AI");
    auto* driver = girl->GetComponent<AICharacterControl>();
    auto* agent = girl->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(agent->isActiveAndEnabled());
    EXPECT_TRUE(IsSpotOf(driver->target.get(), "Corridor"));  // before school
    agent->Warp(Vector3(125.0f, 0.0f, 111.0f));
    GameObject* seated = engine.FindAny("Juna Pell 1");
    GameObject* follower = engine.FindAny("VeyaDunmore");
    follower->GetComponent<ThirdPersonCharacter>()->aiVariables.isFollwoing = true;
    follower->GetComponent<AICharacterControl>()->SetTarget(engine.Find("Player"));

    ClockTo(*clock, 8);
    engine.RunFrames(1);
    GameObject* spot = driver->target.get();
    ASSERT_TRUE(IsSpotOf(spot, "Classroom1"));
    EXPECT_EQ(seated->GetComponent<AICharacterControl>()->target.get(), nullptr);
    EXPECT_EQ(follower->GetComponent<AICharacterControl>()->target.get(), engine.Find("Player"));
    // The openings of the corridor's north wall (z 114): classroom 1's door, the hall's entrance.
    const auto inOpening = [](float x) { return (x > 104.9f && x < 106.7f) || (x > 117.4f && x < 121.6f); };
    Vector3 last = girl->transform().position();
    bool arrived = false;
    for (int i = 0; i < 60 * 40 && !arrived; ++i) {
        engine.RunFrames(1);
        const Vector3 now = girl->transform().position();
        ASSERT_LT(math::Distance(now, last), 0.2f) << "she jumped at frame " << i;
        if ((last.z - 114.0f) * (now.z - 114.0f) <= 0.0f && last.z != now.z) {
            EXPECT_TRUE(inOpening(now.x)) << "she crossed the corridor wall at x " << now.x;
        }
        last = now;
        const Vector3 d = now - spot->transform().position();
        arrived = std::hypot(d.x, d.z) < 1.6f;
    }
    EXPECT_TRUE(arrived) << "she stopped at " << last.x << ", " << last.z;
    EXPECT_GT(last.z, 114.5f);
    EXPECT_LT(last.x, 112.0f);  // in classroom 1

    ClockTo(*clock, 12);
    engine.RunFrames(1);
    EXPECT_TRUE(IsSpotOf(driver->target.get(), "Hall"));
}

// Every place the timetable sends anybody is reachable over the navigation mesh from where the
// player starts.
TEST_F(SchoolScene, EveryRoomOfTheTimetableIsReachableFromThePlayersStart) {
    auto* schedule = engine.FindAny("AI_InitStuffRoutine")->GetComponent<SchoolSchedule>();
    ASSERT_NE(schedule, nullptr);
    ASSERT_GE(schedule->startMinutes.size(), 4u);
    const Vector3 start = engine.Find("Player")->transform().position();
    std::vector<std::string> places = schedule->pupilPlaces;
    places.insert(places.end(), schedule->teacherPlaces.begin(), schedule->teacherPlaces.end());
    for (const std::string& place : places) {
        GameObject* room = engine.Find(place);
        ASSERT_NE(room, nullptr) << place;
        ASSERT_GT(room->transform().childCount(), 0) << place;
        for (Transform* spot : room->transform().children()) {
            NavMeshPath path;
            ASSERT_TRUE(NavMesh::CalculatePath(engine, start, spot->position(), path))
                << ObjectPath(spot->gameObject());
            EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete) << ObjectPath(spot->gameObject());
            const Vector3 d = path.corners.back() - spot->position();
            EXPECT_LT(std::hypot(d.x, d.z), 0.3f) << ObjectPath(spot->gameObject());
        }
    }
    // The timetable follows the clock's periods.
    EXPECT_EQ(schedule->entryAt(7, 45), 0);
    EXPECT_EQ(schedule->entryAt(7, 44), -1);
    EXPECT_NE(schedule->pupilPlaces[static_cast<size_t>(schedule->entryAt(9, 30))],
              schedule->pupilPlaces[static_cast<size_t>(schedule->entryAt(12, 30))]);
    EXPECT_EQ(schedule->entryAt(25, 0), static_cast<int>(schedule->startMinutes.size()) - 1);
}

TEST_F(SchoolScene, TheQuestButtonOpensTheQuestLogAndClosingItFreesThePlayer) {
    // Find is itself part of the check, as a result is taken to mean that the group is active. The
    // window is still inactive at this point and is fetched with FindAny.
    GameObject* button = engine.Find("HUD/StoryModeOnlyStuff/ButtonQuestLog");
    ASSERT_NE(button, nullptr);  // the story-mode group is up
    GameObject* window = engine.FindAny("QuestLog");
    ASSERT_FALSE(window->activeSelf());
    button->GetComponent<Button>()->Press();
    engine.RunFrames(2);
    auto* log = window->GetComponent<QuestLogWindow>();
    ASSERT_TRUE(log->isOpen());
    EXPECT_NE(log->listText().find("The storeroom"), std::string::npos) << log->listText();
    // The flag has to rise with the window and fall with it. If it stayed set after closing, the
    // game would remain paused for the player.
    EXPECT_TRUE(InputFlags::gameIsPausedExtern);
    log->closeButton()->Press();
    engine.RunFrames(2);
    EXPECT_FALSE(log->isOpen());
    EXPECT_FALSE(InputFlags::gameIsPausedExtern);
}

TEST_F(SchoolScene, AHandcuffedGirlBroughtToTheStageIsExecuted) {
    GameObject* girl = engine.FindAny("Schoolgirl_2_AI");
    auto* registry = engine.FindAny("Dialogue Manager")->GetComponent<MyLuaFunctions>();
    // The agent is switched off before she is placed, so that it cannot steer her away from the
    // spot.
    girl->GetComponent<NavMeshAgent>()->setEnabled(false);
    girl->transform().setPosition(Vector3(120.7f, 0, 125.8f));    // in front of the stage step
    girl->GetComponent<ConversationTrigger>()->setEnabled(true);  // she is the one talking
    engine.RunFrames(1);
    // The registry's calls below name no NPC: they act on whoever is talking, so the test cannot
    // go on unless that is this girl.
    ASSERT_EQ(registry->getCurrentNPCTalkingToPlayer(), girl);
    EXPECT_FALSE(registry->CanAIGetExecuted());  // not handcuffed yet
    registry->AIShouldGetHandcuffedByPlayer();
    // Agent and position are set a second time so that the next check does not depend on what the
    // handcuffing did to either. With the place and the speaker unchanged, the handcuffs are what
    // turns the answer from false to true.
    girl->GetComponent<NavMeshAgent>()->setEnabled(false);
    girl->transform().setPosition(Vector3(120.7f, 0, 125.8f));
    ASSERT_TRUE(registry->CanAIGetExecuted());
    GameObject* blade = engine.FindAny("bigCuttter");
    const float bladeUp = blade->transform().position().y;
    registry->AIShouldGetExecuted();
    engine.system<ConversationEngine>().StopConversation();
    // No frame has run since the execution was called, so she is put on the stage at once, from
    // height 0 up to about 1.54, and does not walk there.
    EXPECT_NEAR(glm::distance(girl->transform().position(), Vector3(120.7025f, 1.541f, 127.8981f)), 0.0f, 0.05f);
    // The two waits bracket the moment: after 5 s she must still be unharmed, after 6 s it must
    // have happened.
    engine.RunSeconds(5.0);
    EXPECT_FALSE(girl->GetComponent<AI>()->iAmKnockedOut);
    engine.RunSeconds(1.0);
    EXPECT_TRUE(girl->GetComponent<AI>()->iAmKnockedOut);
    EXPECT_TRUE(blade->GetComponent<Animator>()->GetBool("Cut"));
    EXPECT_LT(blade->transform().position().y, bladeUp - 1.0f);     // the blade came down
    // A null pointer means that the component is gone altogether, whereas a disabled one could be
    // enabled again.
    EXPECT_EQ(girl->GetComponent<ConversationTrigger>(), nullptr);  // she can no longer be talked to
}

// Works on the text of the file alone and needs no engine, hence the plain TEST instead of the
// fixture.
TEST(SchoolDatabase, ItsTalksCallEveryHostFunctionThatHasAnOperation) {
    std::ifstream in(Settings::Get("ASSETS_DIR") + "/conversations/School.json");
    ASSERT_TRUE(in.good());
    // The extra parentheses round the first iterator are needed: without them the line would
    // declare a function instead of a string.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The five names without an operation are left out: they only answer false.
    for (const char* name : MyLuaFunctions::RegisteredNames()) {
        // As a std::string the name compares by content with the literals below; two char pointers
        // would compare by address.
        const std::string n = name;
        if (n == "IsTibuDead" || n == "EnoughMoneyToReviveTibu" || n == "EasterEggChallengeAccomplished" ||
            n == "AddCatFoodAmount" || n == "HasPlayerFlirtAbility")
            continue;
        // The opening bracket is part of the search, so a name that is only mentioned does not
        // count as a call.
        EXPECT_NE(text.find(n + "("), std::string::npos) << n;
    }
}

TEST_F(SchoolScene, LookingAtTheStaffRoomDoorOffersItAndADoubleTapSwingsItOpen) {
    // Kirel in the corridor, turned to the staff-room door behind her.
    engine.Find("Player")->transform().setPosition(Vector3(117.6f, 0.05f, 110.6f));
    engine.Find("FINAL_Camera/GameObjectPivot")->transform().setLocalEulerAngles(Vector3(0, 180, 0));
    engine.RunSeconds(0.5);
    Text* prompt = engine.Find("HUD/CanvasCrosshair/TextInformationCrosshair")->GetComponent<Text>();
    // Without this prompt the taps would have nothing to act on, so the test stops here rather
    // than blame the door.
    ASSERT_EQ(prompt->text, "Handle Door");
    auto* kit = engine.FindAny("StaffRoomDoor")->GetComponent<HQDoorKit>();
    ASSERT_FALSE(kit->isOpen);
    Input& in = engine.system<Input>();
    // Press and release each get a frame of their own, so that the input sees both changes. The
    // double tap takes four frames in all.
    for (int tap = 0; tap < 2; ++tap) {
        in.PointerDown(1, Vector2(1000, 360));
        engine.RunFrames(1);
        in.PointerUp(1, Vector2(1000, 360));
        engine.RunFrames(1);
    }
    // The state flips with the second tap, while openAmount follows over time and is read only
    // after another second.
    EXPECT_TRUE(kit->isOpen);
    engine.RunSeconds(1.0);
    EXPECT_EQ(kit->openAmount(), 1.0f);
}

namespace {
// Kirel at (x, z) with the camera turned to `yaw`, then a double tap on the right half.
void lookAt(Engine& engine, float x, float z, float yaw) {
    engine.Find("Player")->transform().setPosition(Vector3(x, 0.05f, z));
    engine.Find("FINAL_Camera/GameObjectPivot")->transform().setLocalEulerAngles(Vector3(0, yaw, 0));
    engine.RunSeconds(0.6);  // past a double tap's window, too
}
// Leave about 0.6 s between two calls, as the tests do, or the first tap of one could pair with
// the last tap of the other.
void doubleTap(Engine& engine) {
    Input& in = engine.system<Input>();
    for (int tap = 0; tap < 2; ++tap) {
        in.PointerDown(1, Vector2(1000, 360));
        engine.RunFrames(1);
        in.PointerUp(1, Vector2(1000, 360));
        engine.RunFrames(1);
    }
}
}  // namespace

// The storeroom and the locker are first tried without what they need and must stay shut, then
// with it. Everything happens in one scene, so the order of the steps matters.
TEST_F(SchoolScene, TheStoreroomOpensWithTheCodeTheLockerWithABobbyPinTheBasementNever) {
    Text* extra = engine.Find("HUD/CanvasCrosshair/TextInformationCrosshairExtra")->GetComponent<Text>();
    ConversationEngine& c = engine.system<ConversationEngine>();
    // The storeroom: the combination lock holds until Nela's code is known.
    auto* storeroom = engine.FindAny("LockedByLockerCodeNelaVost")->GetComponent<AnimationsDynamic>();
    lookAt(engine, 134.6f, 112.0f, 0);
    EXPECT_EQ(extra->text, "It's locked by a combination lock (001)");
    doubleTap(engine);
    EXPECT_FALSE(storeroom->Opened);
    // The code is made known by setting the variable directly, in place of the talk with Nela.
    // Nothing else changes between the refused double tap and the successful one.
    c.SetVariable("KirelKnowsLockerCodeNelaVost", Data(true));
    engine.RunSeconds(0.6);
    doubleTap(engine);
    EXPECT_TRUE(storeroom->Opened);

    // The easy lock: no pin, no luck; one pin opens it and is used up.
    auto* save = FindComponent<SaveGame>(engine, "SaveGame");
    ASSERT_NE(save, nullptr);
    // The count is set on the document held in memory, so the result does not depend on how many
    // pins the loaded save happens to have.
    save->newJSON->jsonPossession.kirelsBobbyPins = 0;
    GameObject* locker = engine.FindAny("locker_door_locked");
    lookAt(engine, 126.86f, 110.6f, 180);
    EXPECT_TRUE(engine.FindAny("LockCrosshairParent")->activeSelf());
    doubleTap(engine);
    EXPECT_TRUE(locker->GetComponent<DoorSlidingActualDoorNoParent>()->easyLocked);
    save->newJSON->jsonPossession.kirelsBobbyPins = 1;
    engine.RunSeconds(0.6);
    doubleTap(engine);
    EXPECT_FALSE(locker->GetComponent<DoorSlidingActualDoorNoParent>()->easyLocked);
    EXPECT_EQ(save->newJSON->jsonPossession.kirelsBobbyPins, 0);
    // No further tap came in between: the double tap that uses up the pin also slides the door
    // open. The lock and the movement are two components on the same object.
    EXPECT_TRUE(locker->GetComponent<DoorSliding>()->m_DoorOpen);

    // The basement door refuses to open.
    auto* basement = engine.FindAny("BasementDoor")->GetComponent<DoorSliding>();
    lookAt(engine, 136.6f, 110.6f, 180);
    doubleTap(engine);
    EXPECT_FALSE(basement->m_DoorOpen);
}

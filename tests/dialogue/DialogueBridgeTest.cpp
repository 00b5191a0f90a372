// The dialogue bridge: the registry's names and current-NPC rule, squared
// distances, chairs taken and freed, the conversation handler's restore and
// 2.5-second block, and one conversation played end to end in a fixture
// scene (double tap -> subtitle panel -> response button -> host function).
#include <gtest/gtest.h>

#include <cmath>

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "dialogue/DialogueReader.h"
#include "dialogue/DialogueSystemConversationStartEndHandler.h"
#include "dialogue/MyLuaFunctions.h"
#include "flow/InitStuffForLoadingScene.h"
#include "npc/AI.h"
#include "npc/AICharacterControl.h"
#include "npc/NpcTriggers.h"
#include "npc/SittingColliderLogic.h"
#include "platform/conversation/ConversationEngine.h"
#include "platform/conversation/ConversationPanel.h"
#include "platform/conversation/ConversationTrigger.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Renderables.h"
#include "player/ThirdPersonCharacter.h"
#include "player/UIOptions.h"
#include "presentation/AnimationsDynamic.h"
#include "presentation/DoorMarkers.h"
#include "presentation/DoorSliding.h"
#include "presentation/DoorSlidingActualDoorNoParent.h"
#include "save/SaveDocument.h"
#include "state/SaveGame.h"

using namespace vex;
using S = AllStaticMemberVariable;

namespace {

// Each test builds its own small world in a bare engine. The captured log and the static flags
// live outside the engine, so they outlast a test. The log and the dialogue block are therefore
// reset here, and a test that changes another static has to put it back itself.
struct Bridge : ::testing::Test {
    Engine engine;
    void SetUp() override {
        Log::ClearCapture();
        S::blockNewUIDialogueForFewSeconds = false;
    }
    // An NPC as the registry looks for one: tagged "Respawn" and carrying a conversation trigger,
    // whose enabled state stands for "is talking to the player". startOnEnable is turned off so
    // that switching the trigger on marks her as talking without starting a conversation.
    GameObject* npc(const std::string& name, Vector3 at, bool talking) {
        GameObject* o = engine.CreateGameObject(name);
        o->setTag("Respawn");
        o->transform().setPosition(at);
        o->AddComponent<ThirdPersonCharacter>();
        o->AddComponent<NavMeshAgent>();
        o->AddComponent<AICharacterControl>();
        o->AddComponent<ConversationTrigger>()->startOnEnable = false;
        o->GetComponent<ConversationTrigger>()->setEnabled(talking);
        return o;
    }
    GameObject* tagged(const std::string& name, const std::string& tag, Vector3 at) {
        GameObject* o = engine.CreateGameObject(name);
        o->setTag(tag);
        o->transform().setPosition(at);
        return o;
    }
    // Her agent with its restraint models (below child 0: child 1 is the vision cube an unarmed agent drops).
    AI* withAgent(GameObject* npc) {
        // The body must be made before the vision cube, since the agent reaches them by child
        // position. The agent component comes last, so its models already exist whenever it looks
        // for them.
        GameObject* body = engine.CreateGameObject("Body", &npc->transform());
        engine.CreateGameObject("VisionCube", &npc->transform());
        for (const char* part : {"Handcuffs", "HandcuffsLegLeft", "HandcuffsLegRight"})
            engine.CreateGameObject(part, &body->transform());
        return npc->AddComponent<AI>();
    }
    // A missing model also counts as not shown, so a negative check says nothing about whether the
    // model exists. activeSelf reads the part's own switch and ignores inactive parents.
    bool shown(GameObject* npc, const char* part) {
        Transform* t = npc->transform().Find(std::string("Body/") + part);
        return t && t->gameObject().activeSelf();
    }
    GameObject* target(GameObject* npc) { return npc->GetComponent<AICharacterControl>()->target.get(); }
    // The component is enabled as it is added, which registers the function names with the
    // conversation engine. A test that needs an engine without these names simply does not call
    // this first.
    MyLuaFunctions* registry() { return engine.CreateGameObject("Dialogue Manager")->AddComponent<MyLuaFunctions>(); }
    // Compares whole lines, not parts of them, against what was captured since the last clear. A
    // message with a variable tail needs its own prefix search, as in the failing-script test.
    bool logged(const std::string& line) const {
        const auto& l = Log::Captured();
        return std::find(l.begin(), l.end(), line) != l.end();
    }
};

}  // namespace

TEST_F(Bridge, RegistersAllNamesInOrderAndHandsThemOverOnDisable) {
    ConversationEngine& c = engine.system<ConversationEngine>();
    MyLuaFunctions* first = registry();
    const auto& names = MyLuaFunctions::RegisteredNames();
    // The count and both end names pin the list, so adding, removing or reordering a registration
    // means changing these lines too.
    ASSERT_EQ(names.size(), 21u);
    EXPECT_STREQ(names.front(), "IsTibuDead");
    EXPECT_STREQ(names.back(), "AIShouldGetExecuted");
    for (const char* n : names) EXPECT_TRUE(c.IsRegistered(n)) << n;
    // The five names without an operation answer false.
    for (const char* n : {"IsTibuDead", "EnoughMoneyToReviveTibu", "EasterEggChallengeAccomplished", "AddCatFoodAmount",
                          "HasPlayerFlirtAbility"}) {
        // Two separate results are checked: the call has to succeed, and the condition has to
        // hold. Comparing with false turns the expected answer round, so a function that answers
        // false leaves ok true.
        bool ok = true;
        std::string error;
        ASSERT_TRUE(c.EvaluateCondition(std::string(n) + "() == false", ok, error)) << error;
        EXPECT_TRUE(ok) << n;
    }

    // A second registry (the next scene's) is refused while the first is enabled ...
    GameObject* next = engine.CreateGameObject("Dialogue Manager 2");
    // The object is inactive while the component is added, so the attempt to register happens at
    // the SetActive(true) below, when the first registry already holds the names.
    next->SetActive(false);
    auto* second = next->AddComponent<MyLuaFunctions>();
    next->SetActive(true);
    EXPECT_TRUE(
        logged("Conversation function 'AIShouldFollowPlayer' is already registered; the new registration is ignored"));
    // ... and takes the names once the first is disabled and it is enabled again.
    first->setEnabled(false);
    // Disabling the holder drops the names at once, and the second registry does not step in
    // although it is enabled. Registration happens on enabling, so it has to be switched off and
    // on again.
    for (const char* n : names) EXPECT_FALSE(c.IsRegistered(n)) << n;
    second->setEnabled(false);
    second->setEnabled(true);
    for (const char* n : names) EXPECT_TRUE(c.IsRegistered(n)) << n;
}

// Creation order matters here. The first NPC has its trigger off and must be skipped, and of the
// two that are talking the one created earlier wins. Switching the triggers off one by one moves
// the answer along and finally to null.
TEST_F(Bridge, TheCurrentNpcIsTheFirstRespawnWithAnEnabledTrigger) {
    MyLuaFunctions* r = registry();
    npc("Quiet", {0, 0, 0}, false);
    GameObject* talking = npc("Talking", {0, 0, 0}, true);
    npc("AlsoTalking", {0, 0, 0}, true);
    EXPECT_EQ(r->getCurrentNPCTalkingToPlayer(), talking);
    talking->GetComponent<ConversationTrigger>()->setEnabled(false);
    EXPECT_EQ(r->getCurrentNPCTalkingToPlayer()->name(), "AlsoTalking");
    engine.Find("AlsoTalking")->GetComponent<ConversationTrigger>()->setEnabled(false);
    EXPECT_EQ(r->getCurrentNPCTalkingToPlayer(), nullptr);
    EXPECT_TRUE(logged("NO NPC FOUND"));
    // Queries answer false without an NPC.
    EXPECT_FALSE(r->IsNextChairCloseEnough());
    EXPECT_FALSE(r->CanAIGetExecuted());
    EXPECT_FALSE(r->IsCurrentPlayerArrested("nobody"));

    // A talking cat is nobody's NPC, also beside a talking girl; a girl made inactive talks no more.
    GameObject* cat = engine.CreateGameObject("CuCat");
    // The cat's trigger is enabled just like a talking girl's, so the tag alone keeps it from
    // being taken for the current NPC.
    cat->setTag("Cat");
    cat->AddComponent<ConversationTrigger>()->startOnEnable = false;
    EXPECT_EQ(r->getCurrentNPCTalkingToPlayer(), nullptr);
    GameObject* also = engine.Find("AlsoTalking");
    also->GetComponent<ConversationTrigger>()->setEnabled(true);
    EXPECT_EQ(r->getCurrentNPCTalkingToPlayer(), also);
    cat->GetComponent<ConversationTrigger>()->setEnabled(false);
    EXPECT_EQ(r->getCurrentNPCTalkingToPlayer(), also);
    // Her trigger component stays enabled and only the object goes inactive, so the lookup has to
    // consider both.
    also->SetActive(false);
    EXPECT_EQ(r->getCurrentNPCTalkingToPlayer(), nullptr);
}

// The limit of 10 applies to the squared distance, which is about 3.16 units. Each object is
// placed at the square root of the wanted value: for 9.9 that is x = 3.146, which counts as close,
// and exactly 10 still does.
TEST_F(Bridge, ChairsAndTheGuillotineCountWithinTenSquared) {
    struct Case {
        float squared;
        bool close;
    };
    for (const Case k : {Case{9.9f, true}, Case{10.0f, true}, Case{10.1f, false}}) {
        // A fresh engine for each case keeps the chair and guillotine of the case before from
        // being measured as well.
        Engine e;
        GameObject* girl = e.CreateGameObject("Girl");
        girl->setTag("Respawn");
        // The arrest and the cut-head object are the same in all three cases, so distance is the
        // only thing that can change the answers.
        girl->AddComponent<ThirdPersonCharacter>()->aiVariables.isArrested = true;
        girl->AddComponent<ConversationTrigger>()->startOnEnable = false;
        for (const char* tag : {"SchoolChair", "Guillotine"}) {
            GameObject* o = e.CreateGameObject(tag);
            o->setTag(tag);
            o->transform().setPosition(Vector3(std::sqrt(k.squared), 0, 0));
        }
        e.CreateGameObject("MyPrefabGuillotineCutHead");
        auto* r = e.CreateGameObject("Dialogue Manager")->AddComponent<MyLuaFunctions>();
        // Taking the root and squaring it again rounds in float, hence a tolerance instead of an
        // exact comparison.
        EXPECT_NEAR(r->getDistanceToNextChair(girl), k.squared, 1e-4) << k.squared;
        EXPECT_EQ(r->IsNextChairCloseEnough(), k.close) << k.squared;
        EXPECT_EQ(r->CanAIGetExecuted(), k.close) << k.squared;
    }
    // No chair at all: infinitely far.
    MyLuaFunctions* r = registry();
    GameObject* alone = npc("Alone", {0, 0, 0}, true);
    // Infinity lets the closeness test fail by plain comparison, with no special value for "no
    // chair" that a caller could mistake for a distance.
    EXPECT_TRUE(std::isinf(r->getDistanceToNextChair(alone)));
    EXPECT_FALSE(r->IsNextChairCloseEnough());
}

TEST_F(Bridge, SittingTakesTheNearestChairAndFollowingFreesIt) {
    MyLuaFunctions* r = registry();
    engine.CreateGameObject("SittingColliderLogic")->AddComponent<SittingColliderLogic>();
    tagged("Player", "Player", {0, 0, 0});
    GameObject* girl = npc("Schoolgirl_12_AI", {0, 0, 0}, true);
    // The farther chair is created first, so taking the first one found would fail the test. The
    // squared distances are 9 and 1, so both chairs are within reach and only nearness decides.
    GameObject* far = tagged("chair", "SchoolChair", {3, 0, 0});
    GameObject* near = tagged("chair", "SchoolChair", {1, 0, 0});
    auto* m = girl->GetComponent<ThirdPersonCharacter>();

    r->AIShouldSitDown();
    // A taken chair is marked on the object itself: its name becomes "untagged" plus the sitter's
    // name, and it loses the "SchoolChair" tag that chair searches go by.
    EXPECT_EQ(near->name(), "untaggedSchoolgirl_12_AI");
    EXPECT_EQ(near->tag(), "Untagged");
    EXPECT_EQ(far->tag(), "SchoolChair");
    EXPECT_TRUE(m->m_SitPose1);  // seated by "SittingColliderLogic"
    EXPECT_TRUE(m->aiVariables.aiMustNotWalkAutomatically);
    EXPECT_FALSE(girl->GetComponent<NavMeshAgent>()->enabled());

    // Already seated: nothing changes, the other chair stays free.
    r->AIShouldSitDown();
    EXPECT_EQ(far->tag(), "SchoolChair");
    EXPECT_TRUE(r->IsAISitting());

    r->AIShouldFollowPlayer();
    // Following undoes the whole seating: the chair gets its name and tag back and can be found
    // again, her pose is cleared, and the agent is switched on at the faster speed of 0.6 with the
    // player as target.
    EXPECT_EQ(near->name(), "chair");
    EXPECT_EQ(near->tag(), "SchoolChair");
    EXPECT_FALSE(m->m_SitPose1);
    EXPECT_TRUE(m->aiVariables.isFollwoing);
    EXPECT_TRUE(girl->GetComponent<NavMeshAgent>()->enabled());
    EXPECT_FLOAT_EQ(girl->GetComponent<NavMeshAgent>()->speed, 0.6f);
    EXPECT_EQ(target(girl), engine.Find("Player"));

    r->AIShouldStopFollowPlayerDynamic();
    // Stopping is more than clearing the flag. The agent goes off, its speed returns to 0.4 and
    // the target is emptied, so nothing of the following is left behind for the next time the
    // agent is enabled.
    EXPECT_FALSE(m->aiVariables.isFollwoing);
    EXPECT_FALSE(girl->GetComponent<NavMeshAgent>()->enabled());
    EXPECT_FLOAT_EQ(girl->GetComponent<NavMeshAgent>()->speed, 0.4f);
    EXPECT_EQ(target(girl), nullptr);
}

TEST_F(Bridge, RestraintsAndTheTapedLegsRule) {
    MyLuaFunctions* r = registry();
    GameObject* girl = npc("Girl", {0, 0, 0}, true);
    withAgent(girl);
    // One frame lets the newly added components start before the restraint functions use them.
    engine.Frame();
    auto* m = girl->GetComponent<ThirdPersonCharacter>();
    // The pose flag is set by hand, so this test needs neither a chair nor the seating logic. It
    // is the state from which the leg cuffs can be put on.
    m->aiVariables.sitPoseTiedUpOnChair = true;
    EXPECT_TRUE(r->CanAIGetLegcuffedByPlayer());
    // The return value does not tell whether the cuffs went on. The leg-spread flag and the two
    // leg models do.
    EXPECT_FALSE(r->AIGetLegcuffedByPlayer());  // always false
    EXPECT_TRUE(m->aiVariables.sitPoseTiedUpOnChairLegSpread);
    EXPECT_TRUE(shown(girl, "HandcuffsLegLeft"));
    EXPECT_TRUE(shown(girl, "HandcuffsLegRight"));

    // Taped legs: she cannot be made to follow, but the handcuffs still go on.
    r->AIShouldGetHandcuffedByPlayer();
    EXPECT_FALSE(m->aiVariables.isFollwoing);
    EXPECT_TRUE(m->aiVariables.isArrested);
    EXPECT_FALSE(m->aiVariables.isNormal);
    EXPECT_TRUE(shown(girl, "Handcuffs"));
    EXPECT_TRUE(r->IsCurrentPlayerArrested("Girl"));
    EXPECT_FALSE(r->IsCurrentPlayerNormalState("Girl"));

    // Release undoes the arrest and the leg cuffs in one call: the flags go back to normal and all
    // three models are hidden, not just the one for the hands.
    r->AIShouldGetReleasedByPlayer();
    EXPECT_FALSE(m->aiVariables.isArrested);
    EXPECT_TRUE(m->aiVariables.isNormal);
    EXPECT_FALSE(m->aiVariables.sitPoseTiedUpOnChairLegSpread);
    EXPECT_FALSE(shown(girl, "Handcuffs"));
    EXPECT_FALSE(shown(girl, "HandcuffsLegLeft"));
    EXPECT_FALSE(shown(girl, "HandcuffsLegRight"));
}

TEST_F(Bridge, ExecutionPlacesHerUnderTheBladeAndKillsHer55SecondsLater) {
    MyLuaFunctions* r = registry();
    GameObject* girl = npc("Girl", {0, 0, 0}, true);
    girl->AddComponent<TriggerBarking>();
    AI* ai = withAgent(girl);
    engine.Frame();
    r->AIShouldGetExecuted();
    EXPECT_TRUE(girl->GetComponent<ThirdPersonCharacter>()->m_TiedUpStanding);
    // The place is a fixed point in the world and is not derived from any object, as this scene
    // has no guillotine at all. Starting her at the origin makes the move plain to see.
    EXPECT_NEAR(girl->transform().position().x, 120.7025f, 1e-4);
    EXPECT_NEAR(girl->transform().position().z, 127.8981f, 1e-4);
    // The barking component is gone as soon as the call returns, while the conversation trigger is
    // checked only after a frame has run. Code that follows the call in the same frame should not
    // count on the trigger being gone.
    EXPECT_EQ(girl->GetComponent<TriggerBarking>(), nullptr);
    engine.RunFrames(1);
    EXPECT_EQ(girl->GetComponent<ConversationTrigger>(), nullptr);  // she cannot be talked to any more
    // The death is due after 5.5 seconds. One frame plus 5.3 seconds stays just short of that, and
    // another 0.3 seconds goes past it.
    engine.RunSeconds(5.3);
    EXPECT_FALSE(ai->iAmKnockedOut);
    engine.RunSeconds(0.3);
    EXPECT_TRUE(ai->iAmKnockedOut);
    EXPECT_TRUE(S::doBeheadingGuillotine);
    // This static would otherwise stay true for the tests that follow, since SetUp resets only the
    // dialogue block.
    S::doBeheadingGuillotine = false;
}

TEST_F(Bridge, TheEndOfAConversationFreesTheNpcsAndBlocksTheNextFor25Seconds) {
    tagged("MainCamera", "MainCamera", {0, 0, 0})->AddComponent<Camera>()->setEnabled(false);
    GameObject* seq = tagged("SequenceCamera", "Untagged", {0, 0, 0});
    seq->AddComponent<Camera>();
    auto* handler = engine.CreateGameObject("Handler")->AddComponent<DialogueSystemConversationStartEndHandler>();
    // A null flag means standing, the one pose here whose agent must come back. In the other poses
    // she would walk out of her chair or her bonds if the end of the talk switched the agent on.
    struct Pose {
        const char* name;
        bool ThirdPersonCharacter::*flag;
        bool agentBack;
    };
    const Pose poses[] = {{"Standing", nullptr, true},
                          {"Sit1", &ThirdPersonCharacter::m_SitPose1, false},
                          {"Sit2", &ThirdPersonCharacter::m_SitPose2, false},
                          {"Sit3", &ThirdPersonCharacter::m_SitPose3, false},
                          {"TiedStanding", &ThirdPersonCharacter::m_TiedUpStanding, false}};
    for (const Pose& p : poses) {
        GameObject* o = npc(p.name, {0, 0, 0}, true);
        // The agent is off before the handler runs, as it is during a talk, so an enabled agent
        // afterwards can only be the handler's work.
        o->GetComponent<NavMeshAgent>()->setEnabled(false);
        if (p.flag) o->GetComponent<ThirdPersonCharacter>()->*p.flag = true;
    }
    // This case stands outside the table because its flag sits inside aiVariables, and a pointer
    // to a bool member of ThirdPersonCharacter cannot name a member of a nested struct.
    GameObject* tied = npc("TiedOnChair", {0, 0, 0}, true);
    tied->GetComponent<NavMeshAgent>()->setEnabled(false);
    tied->GetComponent<ThirdPersonCharacter>()->aiVariables.sitPoseTiedUpOnChair = true;

    handler->setCorectUISystem("Respawn");
    handler->myStartTest();
    EXPECT_TRUE(seq->GetComponent<Camera>()->enabled());
    handler->myEndTest();
    EXPECT_TRUE(engine.Find("MainCamera")->GetComponent<Camera>()->enabled());
    EXPECT_FALSE(seq->GetComponent<Camera>()->enabled());
    // The two results differ on purpose: the agent returns by pose, but the trigger is switched
    // off for every NPC. An enabled trigger would leave someone counted as the current NPC after
    // the talk.
    for (const Pose& p : poses) {
        GameObject* o = engine.Find(p.name);
        EXPECT_EQ(o->GetComponent<NavMeshAgent>()->enabled(), p.agentBack) << p.name;
        EXPECT_FALSE(o->GetComponent<ConversationTrigger>()->enabled()) << p.name;
    }
    EXPECT_FALSE(tied->GetComponent<NavMeshAgent>()->enabled());
    EXPECT_TRUE(handler->skipSequenceCameraOnce);

    EXPECT_TRUE(S::blockNewUIDialogueForFewSeconds);
    // The block lasts 2.5 seconds. It is still up at 2.4 and gone at 2.6, which brackets the limit
    // without relying on the exact frame.
    engine.RunSeconds(2.4);
    EXPECT_TRUE(S::blockNewUIDialogueForFewSeconds);
    engine.RunSeconds(0.2);
    EXPECT_FALSE(S::blockNewUIDialogueForFewSeconds);
    EXPECT_TRUE(logged("WaitToActivateNavMeshAgent"));
}

/* [SECTION] end to end */

namespace {
// Adds a loaded scene to the bare world, so taps, prompt, panel, cameras and handler run together
// as in play. The assets directory is a global setting. It is saved before anything in SetUp can
// fail, and since googletest still calls TearDown after a failed SetUp, it is put back in that
// case too.
struct TalkScene : Bridge {
    std::string assets;
    void SetUp() override {
        Bridge::SetUp();
        assets = Settings::Get("ASSETS_DIR");
        Settings::Set("ASSETS_DIR", VEX_TEST_FIXTURES);
        ASSERT_TRUE(engine.scenes().LoadScene("DialogueTalkTest")) << engine.scenes().lastError();
        engine.RunSeconds(1.0);  // a first tap within 0.4 s of the start would already count as a second one
    }
    void TearDown() override {
        Settings::Set("ASSETS_DIR", assets);
        S::blockNewUIDialogueForFewSeconds = false;
        Bridge::TearDown();
    }
    // Each press and release gets a frame of its own so the input code sees them as separate
    // events. The second press comes two frames after the first, far inside the 0.4 second limit,
    // and x = 1000 is on the right half, away from the stick. After the last frame the result can
    // be checked at once.
    void doubleTap() {
        Input& in = engine.system<Input>();
        in.PointerDown(1, Vector2(1000, 360));
        engine.RunFrames(1);
        in.PointerUp(1, Vector2(1000, 360));
        engine.RunFrames(1);
        in.PointerDown(1, Vector2(1000, 360));
        engine.RunFrames(1);
        in.PointerUp(1, Vector2(1000, 360));
        engine.RunFrames(1);
    }
    ConversationPanel* panel() { return engine.FindObjectOfType<ConversationPanel>(); }
    Text* prompt() { return engine.Find("Canvas/Prompt")->GetComponent<Text>(); }
};
}  // namespace

TEST_F(TalkScene, TalksASchoolgirlIntoFollowingThroughThePanel) {
    ConversationEngine& c = engine.system<ConversationEngine>();
    GameObject* girl = engine.Find("Schoolgirl_1_AI");
    auto* m = girl->GetComponent<ThirdPersonCharacter>();
    EXPECT_EQ(prompt()->text, "Start Dialogue");
    // She looks aside when spoken to.
    girl->transform().setRotation(math::Euler(0.0f, girl->transform().eulerAngles().y + 120.0f, 0.0f));

    doubleTap();
    ASSERT_TRUE(c.isConversationActive());
    EXPECT_TRUE(girl->GetComponent<ConversationTrigger>()->enabled());
    EXPECT_FALSE(girl->GetComponent<NavMeshAgent>()->enabled());  // she stops while she talks
    {
        // ...and turns to face the player.
        Vector3 toPlayer = engine.Find("Player")->transform().position() - girl->transform().position();
        // Height is left out so that only the turn about the vertical axis counts. A dot product
        // above 0.99 means she faces the player to within about 8 degrees, which the 120 degree
        // turn given to her above would otherwise have spoiled.
        toPlayer.y = 0.0f;
        EXPECT_GT(glm::dot(girl->transform().forward(), math::Normalized(toPlayer)), 0.99f);
    }
    EXPECT_TRUE(logged("myStartTest"));
    EXPECT_TRUE(engine.Find("SequenceCamera")->GetComponent<Camera>()->enabled());
    EXPECT_FALSE(engine.Find("MainCamera")->GetComponent<Camera>()->enabled());

    ConversationPanel* p = panel();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->canvas()->activeInHierarchy());
    EXPECT_EQ(p->speakerText()->text, "Schoolgirl_1_AI");  // the one talked to, not the generic actor
    EXPECT_EQ(p->subtitleText()->text, "Hi, Kirel.");
    // The line before the responses needs no continue button; the four responses show at once.
    EXPECT_FALSE(p->continueButton()->gameObject().activeSelf());
    ASSERT_EQ(p->shownResponses(), 4);

    // Pressing runs the response's script, and one frame later both its effect on the girl and the
    // next subtitle can be seen.
    p->responseButton(0)->Press();  // "Follow me."
    engine.RunFrames(1);
    EXPECT_TRUE(m->aiVariables.isFollwoing);
    EXPECT_EQ(girl->GetComponent<AICharacterControl>()->target.get(), engine.Find("Player"));
    EXPECT_EQ(p->subtitleText()->text, "Okay, I'm coming.");
    EXPECT_EQ(p->shownResponses(), 0);
    // This line has no responses after it, so the button has to appear, or the player could not
    // get past it.
    ASSERT_TRUE(p->continueButton()->gameObject().activeSelf());

    p->subtitleBox()->Press();  // a tap on the box continues like the button
    engine.RunFrames(1);
    EXPECT_FALSE(c.isConversationActive());
    EXPECT_FALSE(p->canvas()->activeSelf());
    EXPECT_TRUE(logged("myEndTest"));
    EXPECT_TRUE(engine.Find("MainCamera")->GetComponent<Camera>()->enabled());
    EXPECT_FALSE(girl->GetComponent<ConversationTrigger>()->enabled());
    EXPECT_TRUE(girl->GetComponent<NavMeshAgent>()->enabled());
    // The girl who was not spoken to is checked as well, because the end of a talk deals with all
    // NPCs and must not leave a bystander standing still.
    EXPECT_TRUE(engine.Find("Schoolgirl_2_AI")->GetComponent<NavMeshAgent>()->enabled());

    // Blocked for 2.5 seconds: no prompt and a double tap starts nothing.
    engine.RunFrames(1);
    EXPECT_EQ(prompt()->text, "");
    doubleTap();
    EXPECT_FALSE(c.isConversationActive());
    // Slightly longer than the block, so the prompt has to return by itself without another tap or
    // a reload.
    engine.RunSeconds(2.6);
    EXPECT_EQ(prompt()->text, "Start Dialogue");

    // Second talk: she sits on the chair beside her, which is then taken.
    doubleTap();
    ASSERT_TRUE(c.isConversationActive());
    ASSERT_EQ(p->shownResponses(), 4);
    p->responseButton(1)->Press();  // "Sit down there."
    engine.RunFrames(1);
    EXPECT_TRUE(m->m_SitPose1);  // seated by "SittingColliderLogic"
    EXPECT_NE(engine.Find("untaggedSchoolgirl_1_AI"), nullptr);
    EXPECT_EQ(p->subtitleText()->text, "Fine.");
    p->continueButton()->Press();
    engine.RunFrames(1);
    EXPECT_FALSE(c.isConversationActive());
    // The same ending gave her the agent back after the first talk. Here the pose decides: an
    // enabled agent would pull her off the chair.
    EXPECT_FALSE(girl->GetComponent<NavMeshAgent>()->enabled());  // seated: stays put
}

TEST_F(TalkScene, ATriggerWithNothingToPlayLeavesTheScreenAlone) {
    GameObject* girl = engine.Find("Schoolgirl_1_AI");
    girl->GetComponent<ConversationTrigger>()->conversation = "Missing Talk";
    // The name is changed after the scene has loaded, so a frame passes before the tap for the
    // prompt logic to see the new value.
    engine.RunFrames(1);
    doubleTap();
    EXPECT_FALSE(engine.system<ConversationEngine>().isConversationActive());
    // A talk that cannot start must be undone completely. If her trigger stayed on she would count
    // as the current NPC, and if her agent stayed off she would never walk again, as no
    // conversation end follows to restore them.
    EXPECT_TRUE(girl->GetComponent<NavMeshAgent>()->enabled());
    EXPECT_FALSE(girl->GetComponent<ConversationTrigger>()->enabled());
    EXPECT_TRUE(
        logged("Conversation trigger on 'Schoolgirl_1_AI' has nothing to play ('Missing Talk' is not in a "
               "loaded database)"));
    EXPECT_TRUE(engine.Find("MainCamera")->GetComponent<Camera>()->enabled());
}

TEST_F(Bridge, TheShippedSchoolDatabaseLoadsAgainstTheRegisteredNames) {
    ConversationEngine& c = engine.system<ConversationEngine>();
    std::string error;
    // Without the registry its scripts call unknown functions and it is refused.
    EXPECT_FALSE(c.LoadDatabase("School", &error));
    EXPECT_NE(error.find("calls unknown function"), std::string::npos) << error;
    registry();
    ASSERT_TRUE(c.LoadDatabase("School", &error)) << error;
    for (const char* title : {"Schoolgirl Talk", "Teacher Talk", "Cat Talk", "Locker Note", "Schoolgirl Barks"})
        EXPECT_TRUE(c.HasConversation(title)) << title;
}

TEST_F(TalkScene, ADoubleTapIsTwoTapsOnTheRightHalfWithin04Seconds) {
    // The gap runs from press to press and includes the frame in which the first finger is down.
    // For the swipe row it is only a description, as that branch spells out its own times.
    struct Case {
        const char* what;
        float gap;   // seconds between the two taps
        float x;     // window x of both taps
        bool swipe;  // a swipe on the right half between them
        bool starts;
    };
    const Case cases[] = {
        {"0.39 s apart", 0.39f, 1000, false, true},
        {"0.41 s apart", 0.41f, 1000, false, false},
        {"on the stick's half", 0.2f, 300, false, false},
        // The swipe begins 0.5 s after the first tap and the tap follows 0.2 s after the swipe began.
        {"a swipe in between", 0.7f, 1000, true, false},
    };
    for (const Case& k : cases) {
        // Reloading clears the memory of the last tap along with the block, so no case can borrow
        // a tap from the one before.
        ASSERT_TRUE(engine.scenes().LoadScene("DialogueTalkTest"));
        engine.RunSeconds(1.0);
        Input& in = engine.system<Input>();
        const float frame = 1.0f / 60.0f;
        in.PointerDown(1, Vector2(k.x, 360));
        engine.Frame(frame);
        in.PointerUp(1, Vector2(k.x, 360));
        if (k.swipe) {
            // One frame has passed since the first press, so these two bring the time to exactly
            // 0.5 seconds. The swipe then takes two frames and the rest fills up 0.2 seconds. Were
            // the swipe's own press counted as a first tap, the next tap would fall within 0.4
            // seconds and wrongly start a talk.
            engine.Frame(0.25f);
            engine.Frame(0.25f - frame);
            in.PointerDown(2, Vector2(900, 500));
            engine.Frame(frame);
            in.PointerMove(2, Vector2(1100, 500));
            engine.Frame(frame);
            in.PointerUp(2, Vector2(1100, 500));
            engine.Frame(0.2f - 2 * frame);
        } else {
            // With a gap of 0.39 the first frame uses about 0.017 and the two halves share the
            // remaining 0.373, so the second press comes at 0.39 seconds.
            const float rest = k.gap - frame;
            engine.Frame(rest / 2);
            engine.Frame(rest / 2);
        }
        in.PointerDown(1, Vector2(k.x, 360));
        engine.Frame(frame);
        in.PointerUp(1, Vector2(k.x, 360));
        engine.Frame(frame);
        EXPECT_EQ(engine.system<ConversationEngine>().isConversationActive(), k.starts) << k.what;
        // Ending it blocks conversations for 2.5 s; the next scene load lifts the block with the handler.
        engine.system<ConversationEngine>().StopConversation();
        // Stopping when nothing is running must not raise the block, so the flag has to match
        // whether a talk had started.
        EXPECT_EQ(S::blockNewUIDialogueForFewSeconds, k.starts) << k.what;
    }
}

TEST_F(TalkScene, StartDialogueIsOfferedWithin35Units) {
    // The girl's collider starts 2.2 units in front of the camera's start.
    for (auto [distance, offered] : {std::pair{3.4f, true}, std::pair{3.6f, false}}) {
        // Moving the camera to z = 2.2 - distance puts the collider exactly that far away. For 3.4
        // the camera is at -1.2 and the prompt shows. For 3.6 it is at -1.4, beyond the limit of
        // 3.5.
        engine.Find("MainCamera")->transform().setPosition(Vector3(0, 1, 2.2f - distance));
        engine.RunFrames(1);
        EXPECT_EQ(prompt()->text == "Start Dialogue", offered) << distance;
    }
}

TEST_F(Bridge, CatFoodAndMercenariesLevelOnlyTestTheSaveDocument) {
    auto* save = engine.CreateGameObject("SaveGame")->AddComponent<SaveGame>();
    MyLuaFunctions* r = registry();
    // The save document exists only after the store has started, hence the frame before it is
    // read.
    engine.RunFrames(1);
    ASSERT_NE(save->newJSON, nullptr);
    JSON& doc = *save->newJSON;
    // The cases fix the price at 10 for each whole can, with fractions dropped. 2.7 cans count as
    // 2 and cost 20, so 20 is enough and 19 is not, and 0.9 cans cost nothing. At the top,
    // 214748364 cans cost 2147483640, which fits an int, while one more can does not and is
    // refused. One negative can passes even with no money.
    struct Food {
        int money;
        double cans;
        bool affordable;
    };
    for (const Food k :
         {Food{20, 2.7, true}, Food{19, 2.7, false}, Food{0, 0, true}, Food{0, 0.9, true}, Food{9, 1, false},
          // Numbers a script may pass: the price is never computed past the int range (no overflow).
          Food{2147483647, 214748364, true}, Food{2147483647, 214748365, false}, Food{2147483647, -2147483648.0, false},
          Food{2147483647, 1e300, false}, Food{2147483647, std::nan(""), false}, Food{0, -1, true}}) {
        doc.jsonPossession.kirelsMoney = k.money;
        EXPECT_EQ(r->BuyCatFoodAmount(k.cans), k.affordable) << k.money << " money, " << k.cans << " cans";
        EXPECT_EQ(doc.jsonPossession.kirelsMoney, k.money);  // charges nothing
    }
    struct Level {
        int reached;
        double needed;
        bool accomplished;
    };
    // Reaching the level exactly is enough. Numbers outside the int range and NaN answer false
    // even where a plain comparison would say yes: 3 is greater than -3e9, yet the expected answer
    // is false.
    for (const Level k : {Level{3, 3, true}, Level{4, 3.9, true}, Level{2, 3, false}, Level{3, -3e9, false},
                          Level{3, std::nan(""), false}, Level{2147483647, 1e300, false}}) {
        doc.jsonChallenge.highestLevelReached = k.reached;
        EXPECT_EQ(r->MercenariesAccomplishedLevel(k.needed), k.accomplished) << k.reached << " vs " << k.needed;
        EXPECT_EQ(doc.jsonChallenge.highestLevelReached, k.reached);
    }
    EXPECT_TRUE(logged("########################## BuyCatFoodAmount ##########################"));
    EXPECT_TRUE(logged("########################## MercenariesAccomplishedLevel ##########################"));
}

TEST_F(TalkScene, AFailingScriptEndsTheConversationAndThePlayScreenComesBack) {
    struct Case {
        const char* talk;
        const char* logLine;
    };
    const Case cases[] = {
        {"Spin Talk",
         "Conversation 'Spin Talk' entry 2: script stopped: instruction budget of 100000 exceeded "
         "(instruction budget exceeded); the conversation ends"},
        {"Broken Talk", "Conversation 'Broken Talk' entry 2: script stopped: "},
    };
    ConversationEngine& c = engine.system<ConversationEngine>();
    GameObject* girl = engine.Find("Schoolgirl_1_AI");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.talk);
        // Without clearing, the "myEndTest" line of the first case would satisfy the check in the
        // second.
        Log::ClearCapture();
        girl->GetComponent<ConversationTrigger>()->conversation = k.talk;
        doubleTap();
        ASSERT_TRUE(c.isConversationActive());
        ConversationPanel* p = panel();
        ASSERT_EQ(p->shownResponses(), 1);
        p->responseButton(0)->Press();  // its script fails
        engine.RunFrames(1);
        EXPECT_FALSE(c.isConversationActive());
        const auto& log = Log::Captured();
        // A search of its own, because the tail of the message differs between the cases. rfind
        // with position 0 tests whether the line begins with the text, and the second condition
        // makes sure the same line also reports the end of the talk.
        const bool reported = std::any_of(log.begin(), log.end(), [&](const std::string& l) {
            return l.rfind(k.logLine, 0) == 0 && l.find("the conversation ends") != std::string::npos;
        });
        EXPECT_TRUE(reported) << "no line starting '" << k.logLine << "'";
        EXPECT_TRUE(logged("myEndTest"));
        EXPECT_FALSE(p->canvas()->activeSelf());
        EXPECT_TRUE(engine.Find("MainCamera")->GetComponent<Camera>()->enabled());
        EXPECT_FALSE(engine.Find("SequenceCamera")->GetComponent<Camera>()->enabled());
        // A script error has to leave the same state as a normal ending, with the trigger off, the
        // agent on and the main camera back. Otherwise the player would be stuck in a talk that no
        // longer exists.
        EXPECT_FALSE(girl->GetComponent<ConversationTrigger>()->enabled());
        EXPECT_TRUE(girl->GetComponent<NavMeshAgent>()->enabled());
        engine.RunSeconds(2.6);  // past the block after a conversation
    }
}

TEST_F(TalkScene, TheTreasureBoxNeedsABobbyPinAndCountsOnlyWhileItIsToDo) {
    auto* save = engine.CreateGameObject("SaveGame")->AddComponent<SaveGame>();
    engine.RunFrames(1);
    ASSERT_NE(save->newJSON, nullptr);
    struct Case {
        int pins;
        const char* treasure;  // before
        bool opens;
        const char* after;
    };
    // Without a pin the box stays shut and the quest does not move. With one it opens and "to-do"
    // becomes "done". A quest that has already failed stays "failed", though the box still opens
    // and the pin is still spent.
    for (const Case k :
         {Case{0, "to-do", false, "to-do"}, Case{1, "to-do", true, "done"}, Case{1, "failed", true, "failed"}}) {
        save->newJSON->jsonPossession.kirelsBobbyPins = k.pins;
        S::treasureState = k.treasure;
        // A chest in front of the girl: the lid is the part the ray meets.
        GameObject* chest = engine.CreateGameObject("Treassure1");
        chest->transform().setPosition(Vector3(0, 0, 1.5f));
        chest->AddComponent<DoorSliding>();
        auto* lock = chest->AddComponent<DoorSlidingActualDoorNoParent>();
        lock->easyLocked = true;
        GameObject* lid = engine.CreateGameObject("Lid", &chest->transform());
        lid->setTag("Treasure Box");
        lid->transform().setLocalPosition(Vector3(0, 1, 0));
        lid->AddComponent<DoorSlidingOneParentUp>();
        // The lid's centre is at height 1 and z = 1.5, so with a depth of 0.5 its near face is at
        // 1.25. That is closer than the girl's collider at 2.2, and the camera's ray meets the box
        // first.
        lid->AddComponent<BoxCollider>()->size = Vector3(1, 0.5f, 0.5f);
        engine.RunFrames(2);
        // The prompt appears even without a pin. Whether the box can be opened is decided at the
        // tap, not when it is offered.
        EXPECT_EQ(prompt()->text, "Open Treasure Box") << k.pins;

        doubleTap();
        EXPECT_EQ(!lock->easyLocked, k.opens) << k.pins << " " << k.treasure;
        EXPECT_EQ(chest->GetComponent<DoorSliding>()->m_DoorOpen, k.opens);
        EXPECT_EQ(save->newJSON->jsonPossession.kirelsBobbyPins, k.opens ? k.pins - 1 : k.pins);
        EXPECT_EQ(S::treasureState, k.after) << k.pins << " " << k.treasure;
        EXPECT_EQ(lid->GetComponent<BoxCollider>() == nullptr, k.opens);  // an open box is no target any more
        EXPECT_FALSE(engine.system<ConversationEngine>().isConversationActive());
        // The box must be gone at once, or the next case would build a second one in the same
        // place and the ray could meet the old lid.
        engine.DestroyImmediate(chest);
        engine.RunSeconds(0.5);  // the next case's first tap is a first tap
    }
    // The quest state is static and TearDown does not touch it, so the last case's "failed" would
    // carry over into later tests.
    S::treasureState = "to-do";
}

TEST_F(Bridge, TheLoadingSceneResetsTheEasterEggQuest) {
    ConversationEngine& c = engine.system<ConversationEngine>();
    // Set to something else first, so that "unassigned" afterwards can only come from the loading
    // scene's start.
    c.SetQuestState("EasterEggQuestReal", "active");
    engine.CreateGameObject("LoadingScene")->AddComponent<InitStuffForLoadingScene>();
    engine.RunFrames(1);
    EXPECT_EQ(c.GetQuestField("EasterEggQuestReal", "State"), "unassigned");
}

TEST_F(TalkScene, TheCombinationLockDoorOpensOnceTheCodeIsKnown) {
    ConversationEngine& c = engine.system<ConversationEngine>();
    // The same door is tried without and with the known code, and an ordinary door shows that the
    // variable matters only for the door with the combination lock.
    for (auto [name, knows, opens] :
         {std::tuple{"LockedByLockerCodeNelaVost", false, false}, std::tuple{"LockedByLockerCodeNelaVost", true, true},
          std::tuple{"ClassroomDoor", false, true}}) {
        c.SetVariable("KirelKnowsLockerCodeNelaVost", knows);
        GameObject* door = engine.CreateGameObject(name);
        door->setTag("ToggleDoor");
        door->transform().setPosition(Vector3(0, 1, 1.2f));
        // At z = 1.2 and 0.1 thick, the door's near face is at 1.15, in front of the girl, so the
        // prompt and the tap go to the door and not to her.
        door->AddComponent<BoxCollider>()->size = Vector3(1, 2, 0.1f);
        auto* anim = door->AddComponent<AnimationsDynamic>();
        engine.RunFrames(2);
        EXPECT_EQ(prompt()->text, "Handle Door") << name;
        // The hint depends on the door's name alone, so it is still shown once the player knows
        // the code and the door will open.
        const bool combination = std::string(name) == "LockedByLockerCodeNelaVost";
        EXPECT_EQ(engine.Find("Canvas/PromptExtra")->GetComponent<Text>()->text,
                  combination ? "It's locked by a combination lock (001)" : "")
            << name;
        doubleTap();
        EXPECT_EQ(anim->Opened, opens) << name << " knows " << knows;
        engine.DestroyImmediate(door);
        engine.RunSeconds(0.5);
    }
}

TEST(SceneNpcAgent, FollowingAndSittingUseTheWalkingTargetAndTheChairSeating) {
    Engine engine;
    engine.CreateGameObject("SittingColliderLogic")->AddComponent<SittingColliderLogic>();
    GameObject* player = engine.CreateGameObject("Player");
    player->setTag("Player");
    auto* r = engine.CreateGameObject("Dialogue Manager")->AddComponent<MyLuaFunctions>();
    // The two seated poses are kept in different structs, so each case fills the member pointer
    // that fits and leaves the other null. The handcuffed girl is expected in the tied pose, the
    // free one in the first sitting pose.
    struct Case {
        bool handcuffed;
        bool ThirdPersonCharacter::*pose;
        bool AIVariables::*tied;
    };
    for (const Case k : {Case{false, &ThirdPersonCharacter::m_SitPose1, nullptr},
                         Case{true, nullptr, &AIVariables::sitPoseTiedUpOnChair}}) {
        GameObject* girl = engine.CreateGameObject("Girl");
        girl->setTag("Respawn");
        auto* m = girl->AddComponent<ThirdPersonCharacter>();
        girl->AddComponent<NavMeshAgent>();
        auto* control = girl->AddComponent<AICharacterControl>();
        girl->AddComponent<ConversationTrigger>()->startOnEnable = false;
        GameObject* chair = engine.CreateGameObject("chair");
        chair->setTag("SchoolChair");
        chair->transform().setPosition(Vector3(1, 0, 0));

        if (k.handcuffed)
            r->AIShouldGetHandcuffedByPlayer();
        else
            r->AIShouldFollowPlayer();
        // Handcuffing makes her follow as well, so both ways lead to the player as target, and
        // sitting down must then clear it. A target left behind would still be there for the
        // seated girl.
        EXPECT_EQ(control->target.get(), player) << k.handcuffed;
        r->AIShouldSitDown();
        EXPECT_EQ(control->target.get(), nullptr) << k.handcuffed;
        if (k.pose) {
            EXPECT_TRUE(m->*k.pose);
        }
        if (k.tied) {
            EXPECT_TRUE(m->aiVariables.*k.tied);
        }
        EXPECT_EQ(m->m_SitPose1, !k.handcuffed);  // a handcuffed girl is tied to the chair instead
        EXPECT_FALSE(girl->GetComponent<NavMeshAgent>()->enabled());
        EXPECT_EQ(chair->name(), "untaggedGirl");
        // The registry takes the first girl with an enabled trigger, so this one has to go before
        // the next case creates hers.
        engine.DestroyImmediate(girl);
        engine.DestroyImmediate(chair);
    }
}

TEST_F(TalkScene, ADoubleTapWhileTheCrossbowViewIsUpIsDropped) {
    auto* save = engine.CreateGameObject("SaveGame")->AddComponent<SaveGame>();
    GameObject* crossbow = engine.CreateGameObject("CrossbowOnCamera");
    // The store's reference to an active object is what marks the view as up. Deactivating the
    // object below is enough to let taps through again, and the reference itself stays.
    save->crossbowOnCamera = crossbow;
    engine.RunSeconds(0.5);
    doubleTap();
    EXPECT_FALSE(engine.system<ConversationEngine>().isConversationActive());
    EXPECT_TRUE(logged("DOUBLE TAB MANUALLY OVERWRITTEN"));
    crossbow->SetActive(false);  // the view is down again
    // Longer than the 0.4 second limit, so the taps that were dropped cannot pair with the first
    // tap of the next try.
    engine.RunSeconds(0.5);
    doubleTap();
    EXPECT_TRUE(engine.system<ConversationEngine>().isConversationActive());
}

TEST_F(TalkScene, TheKillCaptionArmsOnlyForALivingNpcInAMercenariesMap) {
    GameObject* girl = engine.Find("Schoolgirl_1_AI");
    AI* ai = girl->AddComponent<AI>();
    auto* options = engine.CreateGameObject("OptionsWithScript")->AddComponent<UIOptions>();
    engine.RunFrames(1);  // its start takes its widgets from the scene
    Text* caption = engine.CreateGameObject("KillCaption")->AddComponent<Text>();
    // Assigned after the frame in which the options start, because that start fetches the widgets
    // from the scene and could replace a caption set earlier.
    options->textButtonKill = caption;
    struct Case {
        const char* scene;
        bool knockedOut, dragging;
        const char* caption;
    };
    // Both the plain Mercenaries scene and a numbered map arm the caption, so the scene name is
    // not compared for equality with a single name. A knocked-out NPC, a body being dragged or any
    // other kind of scene leaves it empty.
    const Case cases[] = {
        {"SceneKirelsMercenaries", false, false, "Kill"},    {"SceneKirelsMercenaries_Map_3", false, false, "Kill"},
        {"SceneKirelsMercenaries", true, false, ""},         {"SceneKirelsMercenaries", false, true, ""},
        {"SceneFinalOutputSelectionReal", false, false, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.scene) + (k.knockedOut ? " knocked out" : "") + (k.dragging ? " dragging" : ""));
        LoadingScene::LoadingSceneName = k.scene;
        ai->iAmKnockedOut = k.knockedOut;
        S::currentlyDragging = k.dragging;
        engine.RunFrames(1);
        EXPECT_EQ(caption->text, k.caption);
    }
    // The dragging flag and the scene name are static and are not restored by TearDown, so the
    // last case's values would reach the tests after this one.
    S::currentlyDragging = false;
    ai->iAmKnockedOut = false;
    LoadingScene::LoadingSceneName = "NothingLoaded";
}

// An empty slot already shows before any tap, as the prompt disappears. A name that no loaded
// database contains is dealt with at the tap instead, with a line in the log.
TEST_F(TalkScene, AnEmptyConversationSlotOffersNoTalk) {
    engine.Find("Schoolgirl_1_AI")->GetComponent<ConversationTrigger>()->conversation.clear();
    engine.RunFrames(1);
    EXPECT_EQ(prompt()->text, "");
}

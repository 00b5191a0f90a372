// The dialogue bridge: the registry's names and current-NPC rule, squared
// distances, chairs taken and freed, the conversation handler's restore and
// 2.5-second block, and one conversation played end to end in a fixture
// scene (double tap -> subtitle panel -> response button -> host function).
#include <gtest/gtest.h>

#include "dialogue/DialogueReader.h"
#include "dialogue/DialogueSystemConversationStartEndHandler.h"
#include "dialogue/MyLuaFunctions.h"
#include "dialogue/NpcAgentBridge.h"
#include "flow/AllStaticMemberVariable.h"
#include "platform/conversation/ConversationEngine.h"
#include "platform/conversation/ConversationPanel.h"
#include "platform/conversation/ConversationTrigger.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Renderables.h"
#include "player/ThirdPersonCharacter.h"

using namespace vex;
using S = AllStaticMemberVariable;

namespace {

// Records what would go to the NPC agent.
struct RecordingAgent : NpcAgentBridge {
    std::vector<std::string> calls;
    void setTarget(GameObject& npc, Transform* target) override {
        calls.push_back("target " + npc.name() + " " + (target ? target->gameObject().name() : "none"));
    }
    void showHandcuffs(GameObject& npc, bool shown) override {
        calls.push_back("handcuffs " + npc.name() + (shown ? " on" : " off"));
    }
    void showDuckTape(GameObject& npc, bool shown) override {
        calls.push_back("tape " + npc.name() + (shown ? " on" : " off"));
    }
    void seatOnChair(GameObject& npc, GameObject& chair, float) override {
        calls.push_back("seat " + npc.name() + " on " + chair.name());
        if (auto* m = npc.GetComponent<ThirdPersonCharacter>()) m->m_SitPose1 = true;
    }
    void seatPlayerOnChair(GameObject& chair, float) override { calls.push_back("player sits on " + chair.name()); }
    void removeBarkTrigger(GameObject& npc) override { calls.push_back("no barks " + npc.name()); }
    void makeThisDie(GameObject& npc) override { calls.push_back("dies " + npc.name()); }
    bool has(const std::string& c) const { return std::find(calls.begin(), calls.end(), c) != calls.end(); }
};

struct Bridge : ::testing::Test {
    Engine engine;
    RecordingAgent agent;
    void SetUp() override {
        Log::ClearCapture();
        InstallNpcAgentBridge(&agent);
        S::blockNewUIDialogueForFewSeconds = false;
    }
    void TearDown() override { InstallNpcAgentBridge(nullptr); }
    GameObject* npc(const std::string& name, Vector3 at, bool talking) {
        GameObject* o = engine.CreateGameObject(name);
        o->setTag("Respawn");
        o->transform().setPosition(at);
        o->AddComponent<ThirdPersonCharacter>();
        o->AddComponent<NavMeshAgent>();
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
    MyLuaFunctions* registry() { return engine.CreateGameObject("Dialogue Manager")->AddComponent<MyLuaFunctions>(); }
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
    ASSERT_EQ(names.size(), 21u);
    EXPECT_STREQ(names.front(), "IsTibuDead");
    EXPECT_STREQ(names.back(), "AIShouldGetExecuted");
    for (const char* n : names) EXPECT_TRUE(c.IsRegistered(n)) << n;
    // The five names without an operation answer false.
    for (const char* n : {"IsTibuDead", "EnoughMoneyToReviveTibu", "EasterEggChallengeAccomplished", "AddCatFoodAmount",
                          "HasPlayerFlirtAbility"}) {
        bool ok = true;
        std::string error;
        ASSERT_TRUE(c.EvaluateCondition(std::string(n) + "() == false", ok, error)) << error;
        EXPECT_TRUE(ok) << n;
    }

    // A second registry (the next scene's) is refused while the first is enabled ...
    GameObject* next = engine.CreateGameObject("Dialogue Manager 2");
    next->SetActive(false);
    auto* second = next->AddComponent<MyLuaFunctions>();
    next->SetActive(true);
    EXPECT_TRUE(
        logged("Conversation function 'AIShouldFollowPlayer' is already registered; the new registration is ignored"));
    // ... and takes the names once the first is disabled and it is enabled again.
    first->setEnabled(false);
    for (const char* n : names) EXPECT_FALSE(c.IsRegistered(n)) << n;
    second->setEnabled(false);
    second->setEnabled(true);
    for (const char* n : names) EXPECT_TRUE(c.IsRegistered(n)) << n;
}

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
}

TEST_F(Bridge, ChairsAndTheGuillotineCountWithinTenSquared) {
    struct Case {
        float squared;
        bool close;
    };
    for (const Case k : {Case{9.9f, true}, Case{10.0f, true}, Case{10.1f, false}}) {
        Engine e;
        GameObject* girl = e.CreateGameObject("Girl");
        girl->setTag("Respawn");
        girl->AddComponent<ThirdPersonCharacter>()->aiVariables.isArrested = true;
        girl->AddComponent<ConversationTrigger>()->startOnEnable = false;
        for (const char* tag : {"SchoolChair", "Guillotine"}) {
            GameObject* o = e.CreateGameObject(tag);
            o->setTag(tag);
            o->transform().setPosition(Vector3(std::sqrt(k.squared), 0, 0));
        }
        e.CreateGameObject("MyPrefabGuillotineCutHead");
        auto* r = e.CreateGameObject("Dialogue Manager")->AddComponent<MyLuaFunctions>();
        EXPECT_NEAR(r->getDistanceToNextChair(girl), k.squared, 1e-4) << k.squared;
        EXPECT_EQ(r->IsNextChairCloseEnough(), k.close) << k.squared;
        EXPECT_EQ(r->CanAIGetExecuted(), k.close) << k.squared;
    }
    // No chair at all: infinitely far.
    MyLuaFunctions* r = registry();
    GameObject* alone = npc("Alone", {0, 0, 0}, true);
    EXPECT_TRUE(std::isinf(r->getDistanceToNextChair(alone)));
    EXPECT_FALSE(r->IsNextChairCloseEnough());
}

TEST_F(Bridge, SittingTakesTheNearestChairAndFollowingFreesIt) {
    MyLuaFunctions* r = registry();
    tagged("Player", "Player", {0, 0, 0});
    GameObject* girl = npc("Schoolgirl_12_AI", {0, 0, 0}, true);
    GameObject* far = tagged("chair", "SchoolChair", {3, 0, 0});
    GameObject* near = tagged("chair", "SchoolChair", {1, 0, 0});
    auto* m = girl->GetComponent<ThirdPersonCharacter>();

    r->AIShouldSitDown();
    EXPECT_EQ(near->name(), "untaggedSchoolgirl_12_AI");
    EXPECT_EQ(near->tag(), "Untagged");
    EXPECT_EQ(far->tag(), "SchoolChair");
    EXPECT_TRUE(agent.has("seat Schoolgirl_12_AI on chair"));
    EXPECT_TRUE(m->aiVariables.aiMustNotWalkAutomatically);
    EXPECT_FALSE(girl->GetComponent<NavMeshAgent>()->enabled());

    // Already seated: nothing changes, the other chair stays free.
    agent.calls.clear();
    r->AIShouldSitDown();
    EXPECT_TRUE(agent.calls.empty());
    EXPECT_EQ(far->tag(), "SchoolChair");
    EXPECT_TRUE(r->IsAISitting());

    r->AIShouldFollowPlayer();
    EXPECT_EQ(near->name(), "chair");
    EXPECT_EQ(near->tag(), "SchoolChair");
    EXPECT_FALSE(m->m_SitPose1);
    EXPECT_TRUE(m->aiVariables.isFollwoing);
    EXPECT_TRUE(girl->GetComponent<NavMeshAgent>()->enabled());
    EXPECT_FLOAT_EQ(girl->GetComponent<NavMeshAgent>()->speed, 0.6f);
    EXPECT_TRUE(agent.has("target Schoolgirl_12_AI Player"));

    r->AIShouldStopFollowPlayerDynamic();
    EXPECT_FALSE(m->aiVariables.isFollwoing);
    EXPECT_FALSE(girl->GetComponent<NavMeshAgent>()->enabled());
    EXPECT_FLOAT_EQ(girl->GetComponent<NavMeshAgent>()->speed, 0.4f);
    EXPECT_TRUE(agent.has("target Schoolgirl_12_AI none"));
}

TEST_F(Bridge, RestraintsAndTheTapedLegsRule) {
    MyLuaFunctions* r = registry();
    GameObject* girl = npc("Girl", {0, 0, 0}, true);
    auto* m = girl->GetComponent<ThirdPersonCharacter>();
    m->aiVariables.sitPoseTiedUpOnChair = true;
    EXPECT_TRUE(r->CanAIGetLegcuffedByPlayer());
    EXPECT_FALSE(r->AIGetLegcuffedByPlayer());  // always false
    EXPECT_TRUE(m->aiVariables.sitPoseTiedUpOnChairLegSpread);
    EXPECT_TRUE(agent.has("tape Girl on"));

    // Taped legs: she cannot be made to follow, but the handcuffs still go on.
    r->AIShouldGetHandcuffedByPlayer();
    EXPECT_FALSE(m->aiVariables.isFollwoing);
    EXPECT_TRUE(m->aiVariables.isArrested);
    EXPECT_FALSE(m->aiVariables.isNormal);
    EXPECT_TRUE(agent.has("handcuffs Girl on"));
    EXPECT_TRUE(r->IsCurrentPlayerArrested("Girl"));
    EXPECT_FALSE(r->IsCurrentPlayerNormalState("Girl"));

    r->AIShouldGetReleasedByPlayer();
    EXPECT_FALSE(m->aiVariables.isArrested);
    EXPECT_TRUE(m->aiVariables.isNormal);
    EXPECT_FALSE(m->aiVariables.sitPoseTiedUpOnChairLegSpread);
    EXPECT_TRUE(agent.has("handcuffs Girl off"));
    EXPECT_TRUE(agent.has("tape Girl off"));
}

TEST_F(Bridge, ExecutionPlacesHerUnderTheBladeAndKillsHer55SecondsLater) {
    MyLuaFunctions* r = registry();
    GameObject* girl = npc("Girl", {0, 0, 0}, true);
    r->AIShouldGetExecuted();
    EXPECT_TRUE(girl->GetComponent<ThirdPersonCharacter>()->m_TiedUpStanding);
    EXPECT_NEAR(girl->transform().position().x, 120.7025f, 1e-4);
    EXPECT_NEAR(girl->transform().position().z, 127.8981f, 1e-4);
    EXPECT_TRUE(agent.has("no barks Girl"));
    engine.RunFrames(1);
    EXPECT_EQ(girl->GetComponent<ConversationTrigger>(), nullptr);  // she cannot be talked to any more
    engine.RunSeconds(5.3);
    EXPECT_FALSE(agent.has("dies Girl"));
    engine.RunSeconds(0.3);
    EXPECT_TRUE(agent.has("dies Girl"));
    EXPECT_TRUE(S::doBeheadingGuillotine);
    S::doBeheadingGuillotine = false;
}

TEST_F(Bridge, TheEndOfAConversationFreesTheNpcsAndBlocksTheNextFor25Seconds) {
    tagged("MainCamera", "MainCamera", {0, 0, 0})->AddComponent<Camera>()->setEnabled(false);
    GameObject* seq = tagged("SequenceCamera", "Untagged", {0, 0, 0});
    seq->AddComponent<Camera>();
    auto* handler = engine.CreateGameObject("Handler")->AddComponent<DialogueSystemConversationStartEndHandler>();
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
        o->GetComponent<NavMeshAgent>()->setEnabled(false);
        if (p.flag) o->GetComponent<ThirdPersonCharacter>()->*p.flag = true;
    }
    GameObject* tied = npc("TiedOnChair", {0, 0, 0}, true);
    tied->GetComponent<NavMeshAgent>()->setEnabled(false);
    tied->GetComponent<ThirdPersonCharacter>()->aiVariables.sitPoseTiedUpOnChair = true;

    handler->setCorectUISystem("Respawn");
    handler->myStartTest();
    EXPECT_TRUE(seq->GetComponent<Camera>()->enabled());
    handler->myEndTest();
    EXPECT_TRUE(engine.Find("MainCamera")->GetComponent<Camera>()->enabled());
    EXPECT_FALSE(seq->GetComponent<Camera>()->enabled());
    for (const Pose& p : poses) {
        GameObject* o = engine.Find(p.name);
        EXPECT_EQ(o->GetComponent<NavMeshAgent>()->enabled(), p.agentBack) << p.name;
        EXPECT_FALSE(o->GetComponent<ConversationTrigger>()->enabled()) << p.name;
    }
    EXPECT_FALSE(tied->GetComponent<NavMeshAgent>()->enabled());
    EXPECT_TRUE(handler->skipSequenceCameraOnce);

    EXPECT_TRUE(S::blockNewUIDialogueForFewSeconds);
    engine.RunSeconds(2.4);
    EXPECT_TRUE(S::blockNewUIDialogueForFewSeconds);
    engine.RunSeconds(0.2);
    EXPECT_FALSE(S::blockNewUIDialogueForFewSeconds);
    EXPECT_TRUE(logged("WaitToActivateNavMeshAgent"));
}

/* [SECTION] end to end */

namespace {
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

    doubleTap();
    ASSERT_TRUE(c.isConversationActive());
    EXPECT_TRUE(girl->GetComponent<ConversationTrigger>()->enabled());
    EXPECT_FALSE(girl->GetComponent<NavMeshAgent>()->enabled());  // she stops while she talks
    EXPECT_TRUE(logged("myStartTest"));
    EXPECT_TRUE(engine.Find("SequenceCamera")->GetComponent<Camera>()->enabled());
    EXPECT_FALSE(engine.Find("MainCamera")->GetComponent<Camera>()->enabled());

    ConversationPanel* p = panel();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->canvas()->activeInHierarchy());
    EXPECT_EQ(p->speakerText()->text, "Schoolgirl");
    EXPECT_EQ(p->subtitleText()->text, "Hi, Kirel.");
    // The line before the responses needs no continue button; the four responses show at once.
    EXPECT_FALSE(p->continueButton()->gameObject().activeSelf());
    ASSERT_EQ(p->shownResponses(), 4);

    p->responseButton(0)->Press();  // "Follow me."
    engine.RunFrames(1);
    EXPECT_TRUE(m->aiVariables.isFollwoing);
    EXPECT_TRUE(agent.has("target Schoolgirl_1_AI Player"));
    EXPECT_EQ(p->subtitleText()->text, "Okay, I'm coming.");
    EXPECT_EQ(p->shownResponses(), 0);
    ASSERT_TRUE(p->continueButton()->gameObject().activeSelf());

    p->continueButton()->Press();
    engine.RunFrames(1);
    EXPECT_FALSE(c.isConversationActive());
    EXPECT_FALSE(p->canvas()->activeSelf());
    EXPECT_TRUE(logged("myEndTest"));
    EXPECT_TRUE(engine.Find("MainCamera")->GetComponent<Camera>()->enabled());
    EXPECT_FALSE(girl->GetComponent<ConversationTrigger>()->enabled());
    EXPECT_TRUE(girl->GetComponent<NavMeshAgent>()->enabled());
    EXPECT_TRUE(engine.Find("Schoolgirl_2_AI")->GetComponent<NavMeshAgent>()->enabled());

    // Blocked for 2.5 seconds: no prompt and a double tap starts nothing.
    engine.RunFrames(1);
    EXPECT_EQ(prompt()->text, "");
    doubleTap();
    EXPECT_FALSE(c.isConversationActive());
    engine.RunSeconds(2.6);
    EXPECT_EQ(prompt()->text, "Start Dialogue");

    // Second talk: she sits on the chair beside her, which is then taken.
    doubleTap();
    ASSERT_TRUE(c.isConversationActive());
    ASSERT_EQ(p->shownResponses(), 4);
    p->responseButton(1)->Press();  // "Sit down there."
    engine.RunFrames(1);
    EXPECT_TRUE(agent.has("seat Schoolgirl_1_AI on chair"));
    EXPECT_NE(engine.Find("untaggedSchoolgirl_1_AI"), nullptr);
    EXPECT_EQ(p->subtitleText()->text, "Fine.");
    p->continueButton()->Press();
    engine.RunFrames(1);
    EXPECT_FALSE(c.isConversationActive());
    EXPECT_FALSE(girl->GetComponent<NavMeshAgent>()->enabled());  // seated: stays put
}

TEST_F(TalkScene, ATriggerWithNothingToPlayLeavesTheScreenAlone) {
    GameObject* girl = engine.Find("Schoolgirl_1_AI");
    girl->GetComponent<ConversationTrigger>()->conversation = "Missing Talk";
    engine.RunFrames(1);
    doubleTap();
    EXPECT_FALSE(engine.system<ConversationEngine>().isConversationActive());
    EXPECT_TRUE(girl->GetComponent<NavMeshAgent>()->enabled());
    EXPECT_FALSE(girl->GetComponent<ConversationTrigger>()->enabled());
    EXPECT_TRUE(
        logged("Conversation trigger on 'Schoolgirl_1_AI' has nothing to play ('Missing Talk' is not in a "
               "loaded database)"));
    EXPECT_TRUE(engine.Find("MainCamera")->GetComponent<Camera>()->enabled());
}

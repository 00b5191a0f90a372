/*
 * Gives conversation scripts named functions that question and command the NPC being talked to,
 * and some that ask about the player or the save. OnEnable binds the names in the
 * ConversationEngine and OnDisable withdraws them. Except where a script passes a name, the NPC
 * comes from getCurrentNPCTalkingToPlayer, so those functions need her ConversationTrigger to be
 * enabled. The actions then change flags on her ThirdPersonCharacter, her NavMeshAgent and her
 * walk target, and later queries and actions read the same flags. An execution outlasts its call:
 * a coroutine drops the blade after a wait.
 */
#include "dialogue/MyLuaFunctions.h"

#include <climits>
#include <cmath>
#include <limits>

#include "common/AllStaticMemberVariable.h"
#include "npc/AI.h"
#include "npc/AICharacterControl.h"
#include "npc/NpcTriggers.h"
#include "npc/SittingColliderLogic.h"
#include "platform/animation/Animator.h"
#include "platform/content/TypeRegistry.h"
#include "platform/conversation/ConversationEngine.h"
#include "platform/conversation/ConversationTrigger.h"
#include "platform/conversation/IdleBarks.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/LogOnce.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/scene/Engine.h"
#include "player/ThirdPersonCharacter.h"
#include "presentation/AudioManagerArchive.h"
#include "state/SaveGame.h"

namespace vex {

namespace {

// What the conversation functions ask of an NPC's agent, its walking driver,
// the chairs and the bark check; a missing piece is logged once.
AI* AgentOf(GameObject& npc) {
    // May return null after logging, so callers test the result before using it.
    auto* ai = npc.GetComponent<AI>();
    if (!ai) LogOnce("NPC agent: " + npc.name() + " has no AI");
    return ai;
}

SittingColliderLogic* Chairs(GameObject& any) {
    auto* chairs = FindComponent<SittingColliderLogic>(any.engine(), "SittingColliderLogic");
    if (!chairs) LogOnce("NPC agent: no \"SittingColliderLogic\" in this scene");
    return chairs;
}

// A null target leaves the driver with nothing to walk to, which is how stopFollowing and
// AIShouldGetExecuted halt an NPC. Without a driver the call does nothing.
void SetWalkTarget(GameObject& npc, GameObject* target) {
    if (auto* driver = npc.GetComponent<AICharacterControl>()) driver->SetTarget(target);
}

void ShowHandcuffs(GameObject& npc, bool shown) {
    if (AI* ai = AgentOf(npc)) shown ? ai->showHandcuffs() : ai->hideHandcuffs();
}

void ShowDuckTape(GameObject& npc, bool shown) {
    if (AI* ai = AgentOf(npc)) shown ? ai->showHDuckTape() : ai->hideDuckTape();
}

}  // namespace

namespace {

// Fixed scene coordinates for the victim, not derived from the guillotine object: if that is moved
// in the scene, these must move with it. The 90 about x tips the upright body over to lie flat.
const Vector3 kUnderTheBlade(120.7025f, 1.541f, 127.8981f);
const Vector3 kUnderTheBladeEuler(90.0f, 2.4f, 0.0f);
constexpr float kFollowSpeed = 0.6f;
constexpr float kStandSpeed = 0.4f;
// Time between placing the victim and dropping the blade.
constexpr float kBladeSeconds = 5.5f;

// Accepts null so that a lookup can be passed straight in; a null result then covers both a
// missing object and an object without a motor.
ThirdPersonCharacter* motorOf(GameObject* o) { return o ? o->GetComponent<ThirdPersonCharacter>() : nullptr; }

// A call without an argument counts as 0.
double number(HostArgs a) { return a.empty() ? 0.0 : a[0].asDouble(); }

// A script's number as a whole number of the int range (cut toward zero);
// false for what has none (NaN, infinities, beyond the range).
bool wholeNumber(double v, int& out) {
    // Range and finiteness are tested before the cast, because converting a double that does not
    // fit into int is undefined behaviour in C++.
    if (!std::isfinite(v)) return false;
    // Cutting comes before the range test, so 2147483647.9 becomes 2147483647 and still passes;
    // -3.7 becomes -3. On failure out is left as it was.
    const double cut = std::trunc(v);
    if (cut < static_cast<double>(INT_MIN) || cut > static_cast<double>(INT_MAX)) return false;
    out = static_cast<int>(cut);
    return true;
}
// An argument that is not a string is turned into its describe() text instead of being refused.
std::string text(HostArgs a) { return a.empty() ? "" : (a[0].isString() ? a[0].asString() : a[0].describe()); }

// The member pointer picks which sound to play, so the lookup and its null test are written once.
void playSound(Engine& engine, void (AudioManagerArchive::*play)()) {
    if (auto* audio = FindComponent<AudioManagerArchive>(engine, "AudioManager")) (audio->*play)();
}

// True drops the blade and false raises it. CanAIGetExecuted raises it and doGuillotineExecution
// drops it.
void setCut(Engine& engine, bool down) {
    if (GameObject* cutter = engine.Find("bigCuttter"))
        if (auto* animator = cutter->GetComponent<Animator>()) animator->SetBool("Cut", down);
}

}  // namespace

const std::array<const char*, 21>& MyLuaFunctions::RegisteredNames() {
    // Must list the same names as the bind calls in OnEnable. The array size is fixed too: an
    // added name needs a larger size, and a removed one without a smaller size would leave a null
    // pointer at the end.
    static const std::array<const char*, 21> names = {"IsTibuDead",
                                                      "EnoughMoneyToReviveTibu",
                                                      "EasterEggChallengeAccomplished",
                                                      "MercenariesAccomplishedLevel",
                                                      "BuyCatFoodAmount",
                                                      "AddCatFoodAmount",
                                                      "IsCurrentPlayerArrested",
                                                      "IsCurrentPlayerNormalState",
                                                      "HasPlayerFlirtAbility",
                                                      "AIShouldFollowPlayer",
                                                      "AIShouldStopFollowPlayer",
                                                      "AIShouldStopFollowPlayerDynamic",
                                                      "AIShouldGetHandcuffedByPlayer",
                                                      "AIGetLegcuffedByPlayer",
                                                      "CanAIGetLegcuffedByPlayer",
                                                      "IsNextChairCloseEnough",
                                                      "AIShouldSitDown",
                                                      "AIShouldGetReleasedByPlayer",
                                                      "IsAISitting",
                                                      "CanAIGetExecuted",
                                                      "AIShouldGetExecuted"};
    return names;
}

/* [SECTION] registration */

void MyLuaFunctions::OnEnable() {
    auto& c = engine().system<ConversationEngine>();
    auto bind = [&](const char* name, HostFunction fn) {
        // Only accepted names are remembered, so OnDisable does not withdraw a name whose
        // registration was refused here.
        if (c.RegisterFunction(name, std::move(fn))) registered_.push_back(name);
    };
    auto none = [](HostArgs) { return Data(false); };  // a name without an operation answers false
    // Adapts an action without arguments or result to the host signature: script arguments are
    // ignored and an empty Data goes back. The callable is captured by value because it must
    // outlive this function.
    auto act = [](auto f) {
        return [f](HostArgs) {
            f();
            return Data();
        };
    };
    bind("IsTibuDead", none);
    bind("EnoughMoneyToReviveTibu", none);
    bind("EasterEggChallengeAccomplished", none);
    // This and the other lambdas hold a raw this pointer, which is valid only as long as OnDisable
    // withdraws them before the component goes away.
    bind("MercenariesAccomplishedLevel", [this](HostArgs a) { return Data(MercenariesAccomplishedLevel(number(a))); });
    bind("BuyCatFoodAmount", [this](HostArgs a) { return Data(BuyCatFoodAmount(number(a))); });
    bind("AddCatFoodAmount", none);
    bind("IsCurrentPlayerArrested", [this](HostArgs a) { return Data(IsCurrentPlayerArrested(text(a))); });
    bind("IsCurrentPlayerNormalState", [this](HostArgs a) { return Data(IsCurrentPlayerNormalState(text(a))); });
    bind("HasPlayerFlirtAbility", none);
    bind("AIShouldFollowPlayer", act([this] { AIShouldFollowPlayer(); }));
    bind("AIShouldStopFollowPlayer", [this](HostArgs a) {
        AIShouldStopFollowPlayer(text(a));
        return Data();
    });
    bind("AIShouldStopFollowPlayerDynamic", act([this] { AIShouldStopFollowPlayerDynamic(); }));
    bind("AIShouldGetHandcuffedByPlayer", act([this] { AIShouldGetHandcuffedByPlayer(); }));
    bind("AIGetLegcuffedByPlayer", [this](HostArgs) { return Data(AIGetLegcuffedByPlayer()); });
    bind("CanAIGetLegcuffedByPlayer", [this](HostArgs) { return Data(CanAIGetLegcuffedByPlayer()); });
    bind("IsNextChairCloseEnough", [this](HostArgs) { return Data(IsNextChairCloseEnough()); });
    bind("AIShouldSitDown", act([this] { AIShouldSitDown(); }));
    bind("AIShouldGetReleasedByPlayer", act([this] { AIShouldGetReleasedByPlayer(); }));
    bind("IsAISitting", [this](HostArgs) { return Data(IsAISitting()); });
    bind("CanAIGetExecuted", [this](HostArgs) { return Data(CanAIGetExecuted()); });
    bind("AIShouldGetExecuted", act([this] { AIShouldGetExecuted(); }));
}

void MyLuaFunctions::OnDisable() {
    auto& c = engine().system<ConversationEngine>();
    for (const std::string& name : registered_) c.UnregisterFunction(name);
    // Emptied so that the next OnEnable starts a fresh list and does not collect names twice.
    registered_.clear();
}

void MyLuaFunctions::Start() { savegame = FindComponent<SaveGame>(engine(), "SaveGame"); }

SaveGame* MyLuaFunctions::save() {
    // Looks again when the reference is empty, which covers a script call that comes before Start
    // or a save object that appeared later. The result can still be null.
    if (!savegame) savegame = FindComponent<SaveGame>(engine(), "SaveGame");
    return savegame.get();
}

/* [SECTION] lookups */

GameObject* MyLuaFunctions::getCurrentNPCTalkingToPlayer() {
    // Usually one trigger is enabled: its object is the answer when it is an NPC, and
    // there is none when it is not. With several the first NPC in search order wins.
    const auto& enabled = engine().system<ConversationEngine>().enabledTriggers();
    if (enabled.size() <= 1) {
        GameObject* o = enabled.empty() ? nullptr : &enabled.front()->gameObject();
        // The tag test turns away the cat and information items, whose triggers can also be the
        // enabled one; an inactive NPC is refused as well.
        if (o && o->CompareTag("Respawn") && o->activeInHierarchy()) return o;
        Log::Line("NO NPC FOUND");
        return nullptr;
    }
    for (GameObject* o : engine().FindGameObjectsWithTag("Respawn"))
        if (auto* trigger = o->GetComponent<ConversationTrigger>(); trigger && trigger->enabled()) return o;
    Log::Line("NO NPC FOUND");
    return nullptr;
}

// Returns the squared distance, which orders objects the same way without a square root: an offset
// of (3, 0, 4) gives 25. With no object of that tag the result is infinity and nearest is null.
float MyLuaFunctions::nearestSquared(GameObject& from, const std::string& tag, GameObject** nearest) {
    float best = std::numeric_limits<float>::infinity();
    if (nearest) *nearest = nullptr;
    const Vector3 p = from.transform().position();
    for (GameObject* o : engine().FindGameObjectsWithTag(tag)) {
        const Vector3 d = o->transform().position() - p;
        const float sq = d.x * d.x + d.y * d.y + d.z * d.z;
        if (sq < best) {  // on equal distances the first found stays
            best = sq;
            if (nearest) *nearest = o;
        }
    }
    return best;
}

GameObject* MyLuaFunctions::FindClosestChair(GameObject* curNPC) {
    // The qualifier is needed to reach the free function, as the plain name would find this member
    // instead.
    return curNPC ? ::vex::FindClosestChair(*curNPC) : nullptr;
}

void MyLuaFunctions::untagChair(GameObject* curChair, const std::string& npcName) {
    if (curChair) UntagChair(*curChair, npcName);
}

float MyLuaFunctions::getDistanceToNextChair(GameObject* curNPC) {
    // Squared distance, to be compared with kCloseEnoughSquared. Infinity for a missing NPC makes
    // any "close enough" test fail without a separate check.
    return curNPC ? nearestSquared(*curNPC, "SchoolChair", nullptr) : std::numeric_limits<float>::infinity();
}

float MyLuaFunctions::getDistanceToNextGuillotine(GameObject* curNPC) {
    return curNPC ? nearestSquared(*curNPC, "Guillotine", nullptr) : std::numeric_limits<float>::infinity();
}

/* [SECTION] queries */

bool MyLuaFunctions::MercenariesAccomplishedLevel(double neededLevel) {
    Log::Line("########################## MercenariesAccomplishedLevel ##########################");
    SaveGame* s = save();
    int level = 0;
    // The order matters: wholeNumber fills level before it is passed on, and an unusable number
    // stops the chain. A script's 2.9 asks for level 2.
    const bool reached = s && wholeNumber(neededLevel, level) && s->achievedThisMercenariesLevel(level);
    Log::Line(reached ? "True" : "False");
    return reached;
}

bool MyLuaFunctions::BuyCatFoodAmount(double amountCatFood) {
    Log::Line("########################## BuyCatFoodAmount ##########################");
    SaveGame* s = save();
    // Ten per can; a price beyond the int range is not affordable (and not computed in int).
    int cans = 0;
    // Multiplied as long long so that it cannot overflow: 250000000 cans give 2500000000, which is
    // above INT_MAX and is refused below. LLONG_MAX for an unusable amount fails the same test.
    const long long price = wholeNumber(amountCatFood, cans) ? 10LL * cans : LLONG_MAX;
    const bool affordable =
        s && price >= INT_MIN && price <= INT_MAX && s->doTestPurchaseTransaction(static_cast<int>(price), 0);
    Log::Line(affordable ? "True" : "False");
    return affordable;
}

bool MyLuaFunctions::IsCurrentPlayerArrested(const std::string& curPlayer) {
    // An unknown name answers false here and in IsCurrentPlayerNormalState, so a false from one
    // does not imply a true from the other.
    auto* m = motorOf(engine().Find(curPlayer));
    return m && m->aiVariables.isArrested;
}

bool MyLuaFunctions::IsCurrentPlayerNormalState(const std::string& curPlayer) {
    auto* m = motorOf(engine().Find(curPlayer));
    return m && m->aiVariables.isNormal;
}

bool MyLuaFunctions::CanAIGetLegcuffedByPlayer() {
    auto* m = motorOf(getCurrentNPCTalkingToPlayer());
    // Legs can be taped only once she is tied to a chair.
    return m && m->aiVariables.sitPoseTiedUpOnChair;
}

bool MyLuaFunctions::IsNextChairCloseEnough() {
    GameObject* npc = getCurrentNPCTalkingToPlayer();
    if (!npc) return false;
    const float d = getDistanceToNextChair(npc);
    // The logged figure is the squared distance, not metres.
    Log::Line(FormatFloat(d));
    return d <= kCloseEnoughSquared;
}

bool MyLuaFunctions::IsAISitting() {
    GameObject* npc = getCurrentNPCTalkingToPlayer();
    auto* m = motorOf(npc);
    if (!m || !(m->aiVariables.sitPoseTiedUpOnChair || m->m_SitPose1 || m->m_TiedSitPoseLegSpread)) return false;
    // A query with a side effect: when the answer is true, the player is also turned to face her.
    if (GameObject* player = engine().Find("Player")) player->transform().LookAt(npc->transform().position());
    return true;
}

bool MyLuaFunctions::CanAIGetExecuted() {
    GameObject* npc = getCurrentNPCTalkingToPlayer();
    auto* m = motorOf(npc);
    // The null test on m must stand before its flags are read. She must already be arrested, which
    // AIShouldGetHandcuffedByPlayer sets.
    if (!engine().Find("MyPrefabGuillotineCutHead") || !m || !m->aiVariables.isArrested) return false;
    if (getDistanceToNextGuillotine(npc) > kCloseEnoughSquared) return false;
    // Raised only once every condition holds, so that a following AIShouldGetExecuted has a raised
    // blade to drop.
    setCut(engine(), false);  // blade up
    return true;
}

/* [SECTION] actions */

void MyLuaFunctions::followPlayer(GameObject& npc) {
    auto* m = motorOf(&npc);
    // Leaves before anything changes, so an NPC with taped legs also keeps her seat and her chair
    // until AIShouldGetReleasedByPlayer clears the flag.
    if (!m || m->aiVariables.sitPoseTiedUpOnChairLegSpread) return;  // legs taped to the chair
    m->aiVariables.isFollwoing = true;
    m->aiVariables.aiMustNotWalkAutomatically = true;
    // All seat flags are cleared together, because AIShouldSitDown refuses an NPC with any of them
    // set and activateMainCamera leaves the agent of a seated one off.
    m->m_SitPose1 = m->m_SitPose2 = m->m_SitPose3 = false;
    m->aiVariables.sitPoseTiedUpOnChair = false;
    if (auto* agent = npc.GetComponent<NavMeshAgent>()) {
        agent->setEnabled(true);
        agent->speed = kFollowSpeed;
    }
    // Gives back the chair she occupied, found by a name built from hers: for an NPC named "Mia"
    // the object "untaggedMia" becomes "chair" again. With the SchoolChair tag restored,
    // getDistanceToNextChair counts it once more.
    if (GameObject* chair = engine().Find("untagged" + npc.name())) {
        chair->setTag("SchoolChair");
        chair->setName("chair");
    }
    GameObject* player = engine().Find("Player");
    SetWalkTarget(npc, player);
}

void MyLuaFunctions::stopFollowing(GameObject& npc) {
    // Motor, agent and walk target are handled separately, so a missing one does not keep the
    // others from stopping.
    if (auto* m = motorOf(&npc)) m->aiVariables.isFollwoing = false;
    if (auto* agent = npc.GetComponent<NavMeshAgent>()) {
        agent->setEnabled(false);
        agent->speed = kStandSpeed;
    }
    SetWalkTarget(npc, nullptr);
}

void MyLuaFunctions::AIShouldFollowPlayer() {
    if (GameObject* npc = getCurrentNPCTalkingToPlayer()) followPlayer(*npc);
}

void MyLuaFunctions::AIShouldStopFollowPlayer(const std::string& curAI) {
    // Works on the named object whether or not it is in a conversation; AIShouldSitDown relies on
    // this by passing the NPC's own name.
    if (GameObject* npc = engine().Find(curAI)) stopFollowing(*npc);
}

void MyLuaFunctions::AIShouldStopFollowPlayerDynamic() {
    if (GameObject* npc = getCurrentNPCTalkingToPlayer()) stopFollowing(*npc);
}

void MyLuaFunctions::AIShouldGetHandcuffedByPlayer() {
    GameObject* npc = getCurrentNPCTalkingToPlayer();
    if (!npc) return;
    // An arrested NPC is led along, so following is set up first. If her legs are taped she stays
    // seated but is still arrested below.
    followPlayer(*npc);
    playSound(engine(), &AudioManagerArchive::playAudioHandcuffs);
    if (auto* m = motorOf(npc)) {
        // isArrested and isNormal are separate flags that scripts can query one by one, so both
        // are switched here and switched back in AIShouldGetReleasedByPlayer.
        m->aiVariables.isArrested = true;
        m->aiVariables.isNormal = false;
    }
    ShowHandcuffs(*npc, true);
}

bool MyLuaFunctions::AIGetLegcuffedByPlayer() {
    GameObject* npc = getCurrentNPCTalkingToPlayer();
    auto* m = motorOf(npc);
    if (!m) return false;
    // From here on followPlayer and AIShouldSitDown return early for her, until she is released.
    m->aiVariables.sitPoseTiedUpOnChairLegSpread = true;
    ShowDuckTape(*npc, true);
    return false;
}

void MyLuaFunctions::AIShouldGetReleasedByPlayer() {
    GameObject* npc = getCurrentNPCTalkingToPlayer();
    auto* m = motorOf(npc);
    if (!m) return;
    m->aiVariables.isArrested = false;
    m->aiVariables.isNormal = true;
    // Lets followPlayer work on her again. The seat flags are not touched, so a released NPC
    // remains seated until she is told to follow.
    m->aiVariables.sitPoseTiedUpOnChairLegSpread = false;
    ShowHandcuffs(*npc, false);
    ShowDuckTape(*npc, false);
}

void MyLuaFunctions::AIShouldSitDown() {
    GameObject* npc = getCurrentNPCTalkingToPlayer();
    auto* m = motorOf(npc);
    if (!m) return;
    if (m->m_SitPose1 || m->m_SitPose2 || m->m_SitPose3 || m->aiVariables.sitPoseTiedUpOnChair ||
        m->aiVariables.sitPoseTiedUpOnChairLegSpread)
        return;  // she already sits
    const std::string name = npc->name();
    // She stops before a chair is looked for, so when none is found she no longer follows the
    // player either.
    AIShouldStopFollowPlayer(name);
    GameObject* chair = FindClosestChair(npc);
    if (!chair) return;  // no free chair: she stays standing
    // Keeps the same flag set that followPlayer uses against walking off by herself.
    m->aiVariables.aiMustNotWalkAutomatically = true;
    if (auto* chairs = Chairs(*npc)) chairs->activateSittingLogicForNPC(npc, chair, 0.5f);
    // Done last, after the chair has been handed to the sitting logic. The NPC's name goes along
    // so that the chair can be tied to her.
    untagChair(chair, name);
}

void MyLuaFunctions::AIShouldGetExecuted() {
    GameObject* npc = getCurrentNPCTalkingToPlayer();
    auto* m = motorOf(npc);
    if (!m) return;
    // activateMainCamera skips NPCs with this flag, so the end of this conversation does not
    // switch her agent back on and she stays under the blade.
    m->m_TiedUpStanding = true;
    // Switched off before she is moved, so that navigation does not steer her while she is being
    // placed.
    if (auto* agent = npc->GetComponent<NavMeshAgent>()) agent->setEnabled(false);
    npc->transform().setPosition(kUnderTheBlade);
    npc->transform().setEulerAngles(kUnderTheBladeEuler);
    SetWalkTarget(*npc, nullptr);
    // She can no longer be talked to or bark.
    if (auto* trigger = npc->GetComponent<ConversationTrigger>()) Destroy(trigger);
    if (auto* barks = npc->GetComponent<IdleBarks>()) Destroy(barks);
    if (auto* bark = npc->GetComponent<TriggerBarking>()) Destroy(bark);
    // Started last, when she already lies in position; the script gets its answer at once and does
    // not wait for the blade.
    StartCoroutine(doGuillotineExecution(npc));
}

Routine MyLuaFunctions::doGuillotineExecution(GameObject* tmpAI) {
    // Held as a Ref because the object may be destroyed during the wait, when the raw pointer
    // could no longer be used.
    Ref<GameObject> victim(tmpAI);
    co_await WaitSeconds(kBladeSeconds);
    // The blade, the flag and the sound do not depend on the victim, so they happen even if she is
    // gone by now.
    setCut(engine(), true);
    AllStaticMemberVariable::doBeheadingGuillotine = true;
    playSound(engine(), &AudioManagerArchive::playAudioGuillotine);
    // makeThisDie is called only on an NPC that still exists, has an AI and is not marked knocked
    // out.
    if (GameObject* v = victim.get())
        if (AI* ai = AgentOf(*v); ai && !ai->iAmKnockedOut) ai->makeThisDie();
}

VEX_COMPONENT(MyLuaFunctions, Component) {
    // Unlike the script names bound in OnEnable, these strings belong to the component's type
    // registration. The methods listed take no arguments.
    t.field("savegame", &MyLuaFunctions::savegame);
    t.method("AIShouldFollowPlayer", &MyLuaFunctions::AIShouldFollowPlayer);
    t.method("AIShouldStopFollowPlayerDynamic", &MyLuaFunctions::AIShouldStopFollowPlayerDynamic);
    t.method("AIShouldSitDown", &MyLuaFunctions::AIShouldSitDown);
    t.method("AIShouldGetHandcuffedByPlayer", &MyLuaFunctions::AIShouldGetHandcuffedByPlayer);
    t.method("AIShouldGetReleasedByPlayer", &MyLuaFunctions::AIShouldGetReleasedByPlayer);
    t.method("AIGetLegcuffedByPlayer", &MyLuaFunctions::AIGetLegcuffedByPlayer);
    t.method("CanAIGetExecuted", &MyLuaFunctions::CanAIGetExecuted);
    t.method("AIShouldGetExecuted", &MyLuaFunctions::AIShouldGetExecuted);
}

}  // namespace vex

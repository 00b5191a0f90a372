/*
 * Runs the school day and decides which NPCs are present in the current scene. A coroutine started
 * in Start calls tick, which advances the time, rewrites the clock text and, on each full game
 * minute in a story scene, lets one waiting NPC arrive. Separately, refreshMe switches the
 * navigation agents off, moves followers to the player and schedules two delayed steps that
 * activate NPCs and then handle chairs. Both paths share the NPC list and compare or update each
 * AI's LAST_ACTIVE_SCENE against the loading scene's name. Two small components beside it keep
 * persistent objects single and call the cat.
 */
#include "npc/InitStuffRoutineStorymodeOnly.h"

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "npc/AI.h"
#include "npc/SittingColliderLogic.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "player/ThirdPersonCharacter.h"
#include "player/UIOptions.h"

namespace vex {

namespace {
constexpr float kFirstTickSeconds = 2.0f;
constexpr float kTickSeconds = 1.0f;
constexpr float kCopyRemovalSeconds = 0.001f;
constexpr float kActivationSeconds = 0.3f;
constexpr float kChairSeconds = 0.5f;
constexpr float kFollowerAhead = 0.6f;
constexpr float kCatAhead = 0.2f;
constexpr float kSpawnSpread = 3.0f;
const char* const kSpawnMark = "SPAWN";

// A seated NPC keeps her chair when she is brought in.
bool seatedForActivation(const ThirdPersonCharacter& m) {
    // This list differs from seatedForChair: it has sitPoseTiedUpOnChair and lacks m_TiedSitPose.
    // A pose added to one is not picked up by the other.
    return m.m_SitPose1 || m.m_SitPose2 || m.m_SitPose3 || m.m_TiedSitPoseLegSpread ||
           m.aiVariables.sitPoseTiedUpOnChair;
}

bool seatedForChair(const ThirdPersonCharacter& m) {
    return m.m_SitPose1 || m.m_SitPose2 || m.m_SitPose3 || m.m_TiedSitPose || m.m_TiedSitPoseLegSpread;
}

// Callers place and activate the NPC first, because Warp takes the position the transform has at
// this moment. An NPC without an agent is left alone.
void enableAgent(GameObject& npc) {
    if (auto* agent = npc.GetComponent<NavMeshAgent>()) {
        agent->setEnabled(true);
        agent->Warp(npc.transform().position());
    }
}

}  // namespace

void CallCatToPlayer(Engine& engine) {
    GameObject* player = engine.Find("Player");
    GameObject* cat = engine.Find("CuCat");
    // Both objects are needed to place the cat. The options object is not: without it the cat is
    // still moved but gets no command.
    if (!player || !cat) return;
    const Transform& p = player->transform();
    cat->transform().setPosition(p.position() + p.forward() * kCatAhead);
    if (auto* options = FindComponent<UIOptions>(engine, "OptionsWithScript"))
        options->uiButtonDynamicOptionsCat("CAT_CALL_NOWHISTLE");
}

bool InitStuffRoutineStorymodeOnly::IsStoryModeScene(const std::string& scene) {
    return scene == AllStaticMemberVariable::SCENE_NAME_STORY_MODE ||
           scene == AllStaticMemberVariable::SCENE_NAME_STORY_MODE_SELECTION;
}

void InitStuffRoutineStorymodeOnly::Start() {
    clockObject = engine().Find("StoryModeClock");
    StartCoroutine(clockRoutine(kFirstTickSeconds));
}

Routine InitStuffRoutineStorymodeOnly::clockRoutine(float firstWait) {
    co_await WaitSeconds(firstWait);
    for (;;) {
        tick();
        co_await WaitSeconds(kTickSeconds);
    }
}

// The tests run in ascending order, so each needs only its upper bound: 7 is before school, 8 to
// 11 the start, 12 lunch, 13 to 17 the afternoon. Everything from 18 up counts as finished.
std::string InitStuffRoutineStorymodeOnly::PeriodOf(int h) {
    if (h < 8) return "(before School)";
    if (h < 12) return "(School starts)";
    if (h == 12) return "(Lunch Break)";
    if (h < 18) return "(School continues)";
    return "(School finished)";
}

std::string InitStuffRoutineStorymodeOnly::clockText() const {
    // A tick is six game seconds, so the counter values 0 to 9 show as 00 to 54.
    const int seconds = 6 * second;
    return "CLOCK " + std::to_string(hour - minues) + ":" + (minute <= 9 ? "0" : "") + std::to_string(minute) + ":" +
           (seconds <= 9 ? "0" : "") + std::to_string(seconds) + " " + spacingAMPM + " " + PeriodOf(hour);
}

void InitStuffRoutineStorymodeOnly::tick() {
    // Ten ticks carry into a minute and sixty minutes into an hour. From 7:45 with the counter at
    // 9, the next tick gives 7:46:00.
    if (++second == 10) {
        second = 0;
        if (++minute == 60) {
            minute = 0;
            ++hour;  // the day does not wrap at midnight
        }
    }
    // The offset is set during hour 13 and tick never takes it back, so 13 shows as 1 and 14 as 2.
    // Hour 12 keeps an offset of zero and shows as 12, with only the suffix changed below.
    if (hour == 13) {
        minues = 12;
        spacingAMPM = "p.m.";
    }
    // The lookup is repeated while the reference is empty, so a clock object that appears after
    // Start is still found.
    if (!clockObject) clockObject = engine().Find("StoryModeClock");
    if (hour >= 12) spacingAMPM = "p.m.";
    if (GameObject* o = clockObject.get())
        if (auto* text = o->GetComponent<Text>()) text->text = clockText();
    // Once a game minute one of the late "SPAWN" NPCs walks in.
    if (second == 0 && IsStoryModeScene(LoadingScene::LoadingSceneName)) arriveOneSpawnNpc();
}

// At most one NPC arrives per call, the first in list order that still carries the mark. Without
// spawn points the function returns before touching a mark, so the NPC stays available for a later
// call.
bool InitStuffRoutineStorymodeOnly::arriveOneSpawnNpc() {
    GameObject* points = engine().Find("AI_Checkpoints");
    if (!points) return false;
    Transform* first = points->transform().GetChild(0);
    if (!first) return false;
    for (const auto& r : respawns) {
        GameObject* npc = r.get();
        if (!npc) continue;
        auto* ai = npc->GetComponent<AI>();
        if (!ai || ai->LAST_ACTIVE_SCENE != kSpawnMark) continue;
        // Overwriting the mark uses it up, so the next call moves on to another NPC. It also makes
        // this one belong to the current scene when activationStep runs later.
        ai->LAST_ACTIVE_SCENE = LoadingScene::LoadingSceneName;
        const Transform& at = points->transform();
        const float a = Random::Range(0.0f, kSpawnSpread);
        const float b = Random::Range(0.0f, kSpawnSpread);
        // The offset starts at the first child but follows the axes of the parent object. Draws of
        // 1 and 2 put the NPC one unit forward and two to the right.
        npc->transform().setPosition(first->position() + at.forward() * a + at.right() * b);
        npc->SetActive(true);
        enableAgent(*npc);
        return true;
    }
    return false;
}

void InitStuffRoutineStorymodeOnly::refreshMe() {
    Engine& e = engine();
    // Agents go off before any position is set, since an enabled agent steers the transform
    // itself. enableAgent turns them on again in the activation step.
    deactivateALlNavMeshAgent();
    if (GameObject* player = e.Find("Player")) {
        const Transform& p = player->transform();
        for (const auto& r : respawns)
            if (GameObject* npc = r.get())
                if (auto* m = npc->GetComponent<ThirdPersonCharacter>(); m && m->aiVariables.isFollwoing)
                    npc->transform().setPosition(p.position() + p.forward() * kFollowerAhead);
    }
    // The order of the two delays matters: activation may move NPCs to spawn points, and the chair
    // step then searches from where they ended up.
    StartCoroutine(afterSeconds(kActivationSeconds, &InitStuffRoutineStorymodeOnly::activationStep));
    StartCoroutine(afterSeconds(kChairSeconds, &InitStuffRoutineStorymodeOnly::chairStep));
    CallCatToPlayer(e);
}

Routine InitStuffRoutineStorymodeOnly::afterSeconds(float seconds, void (InitStuffRoutineStorymodeOnly::*step)()) {
    co_await WaitSeconds(seconds);
    (this->*step)();
}

void InitStuffRoutineStorymodeOnly::activationStep() {
    Log::Line("WaitToActivateNavMeshAgent");
    for (const auto& r : respawns) {
        GameObject* npc = r.get();
        if (!npc) continue;
        // Everyone is switched off first, so an NPC that neither follows nor belongs to this scene
        // simply stays inactive.
        npc->SetActive(false);
        auto* m = npc->GetComponent<ThirdPersonCharacter>();
        if (m && m->aiVariables.isFollwoing) {
            // A follower takes on the scene it was led into, so it still belongs there if it has
            // stopped following by the next refresh.
            if (auto* ai = npc->GetComponent<AI>()) ai->LAST_ACTIVE_SCENE = LoadingScene::LoadingSceneName;
            npc->SetActive(true);
            enableAgent(*npc);
        } else {
            activateNPCsinArea(npc);
        }
    }
}

void InitStuffRoutineStorymodeOnly::activateNPCsinArea(GameObject* respawn) {
    if (!respawn) return;
    auto* ai = respawn->GetComponent<AI>();
    // An NPC still marked "SPAWN" fails this comparison and waits for arriveOneSpawnNpc.
    if (!ai || ai->LAST_ACTIVE_SCENE != LoadingScene::LoadingSceneName) return;
    auto* m = respawn->GetComponent<ThirdPersonCharacter>();
    // Seated NPCs are activated where they are and their agent stays off. The same goes for an NPC
    // without a ThirdPersonCharacter.
    const bool walks = m && !seatedForActivation(*m);
    // The new position must be set before enableAgent, which warps the agent to it.
    if (walks) setRandomeSpawn(respawn);
    respawn->SetActive(true);
    if (walks) enableAgent(*respawn);
}

void InitStuffRoutineStorymodeOnly::setRandomeSpawn(GameObject* curRespawn) {
    GameObject* points = engine().Find("AI_Checkpoints");
    // With no checkpoints there is nothing to draw from, and the NPC keeps its position. Draws are
    // independent, so two NPCs can get the same point.
    if (!curRespawn || !points || points->transform().childCount() == 0) return;
    Transform* point = points->transform().GetChild(Random::Range(0, points->transform().childCount()));
    curRespawn->transform().setPosition(point->position());
}

void InitStuffRoutineStorymodeOnly::chairStep() {
    // Only where the conversations run (the scene has a "Dialogue Manager").
    if (!engine().Find("Dialogue Manager")) return;
    for (const auto& r : respawns) {
        GameObject* npc = r.get();
        auto* m = npc ? npc->GetComponent<ThirdPersonCharacter>() : nullptr;
        if (!m || !seatedForChair(*m)) continue;
        if (GameObject* chair = FindClosestChair(*npc)) UntagChair(*chair, npc->name());
    }
}

void InitStuffRoutineStorymodeOnly::deactivateALlNavMeshAgent() {
    for (const auto& r : respawns)
        if (GameObject* npc = r.get())
            if (auto* agent = npc->GetComponent<NavMeshAgent>()) agent->setEnabled(false);
}

void InitStuffRoutineStorymodeOnly::deactivateInAdvanceAllDeadNPCS() {
    for (const auto& r : respawns)
        if (GameObject* npc = r.get(); npc && !npc->GetComponent<ThirdPersonCharacter>()) npc->SetActive(false);
}

// The flags are static and outlive a scene, which is how a newly loaded copy learns that an
// instance exists. Objects with any other name are left alone.
void OnlyKeepOneInstance::Awake() {
    using S = AllStaticMemberVariable;
    bool* flag = nullptr;
    if (gameObject().name() == "MyPrefab_All_AI_Characters")
        flag = &S::STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE;
    else if (gameObject().name() == "AI_InitStuffRoutine")
        flag = &S::STORY_MODE_INSTANTIATED_ALREADY_ONE_INSTANCE_ROUTINE;
    if (!flag) return;
    if (!*flag) {
        *flag = true;
        // Only the first instance remembers its flag. A rejected copy keeps a null pointer, so its
        // own OnDestroy cannot clear the flag while the first instance is still alive.
        owned_ = flag;
        return;
    }
    // The copy goes quiet at once and is removed with the next frame's
    // destruction (never from inside its own creation).
    gameObject().SetActive(false);
    engine().Destroy(&gameObject(), kCopyRemovalSeconds);
}

void OnlyKeepOneInstance::OnDestroy() {
    if (owned_) *owned_ = false;
}

void InitStuffRoutine::Awake() { CallCatToPlayer(engine()); }

VEX_COMPONENT(InitStuffRoutineStorymodeOnly, Component) {
    t.field("respawns", &InitStuffRoutineStorymodeOnly::respawns);
    t.field("hour", &InitStuffRoutineStorymodeOnly::hour);
    t.field("minute", &InitStuffRoutineStorymodeOnly::minute);
    t.field("second", &InitStuffRoutineStorymodeOnly::second);
    // The registered strings are separate from the C++ names, so renaming a method does not change
    // the name it is registered under.
    t.method("deactivateALlNavMeshAgent", &InitStuffRoutineStorymodeOnly::deactivateALlNavMeshAgent);
    t.method("deactivateInAdvanceAllDeadNPCS", &InitStuffRoutineStorymodeOnly::deactivateInAdvanceAllDeadNPCS);
    t.method("refreshMe", &InitStuffRoutineStorymodeOnly::refreshMe);
}

VEX_COMPONENT(OnlyKeepOneInstance, Component) {}

VEX_COMPONENT(InitStuffRoutine, Component) {}

}  // namespace vex

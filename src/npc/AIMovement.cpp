// The patrol rhythm and the nearest-enemy hint.
#include "npc/AIMovement.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "common/AllStaticMemberVariable.h"
#include "npc/AI.h"
#include "npc/AICharacterControl.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/LogOnce.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"

namespace vex {

VEX_COMPONENT(AIMovement, Component) {
    // These are the fields set from scene data. The player is not among them, because Start looks
    // it up by name.
    t.field("synchronousTimer", &AIMovement::synchronousTimer);
    t.field("arArrays", &AIMovement::arArrays);
    t.field("arArraysCheckPoint", &AIMovement::arArraysCheckPoint);
    t.field("textCloestEnemy", &AIMovement::textCloestEnemy);
}

namespace {
constexpr float kFirstPatrolWait = 5.0f;
constexpr float kPatrolWait = 2.0f;
constexpr float kHintWait = 3.0f;
// Soldiers whose index is the counter plus one of these move on a tick.
constexpr int kTurnStride = 10;
// With a stride of 10 and six turns, a counter of 3 picks indexes 3, 13, 23, 33, 43 and 53. The
// highest index reached is 60, at counter 10.
constexpr int kTurnsPerTick = 6;

bool EndsInX(const std::string& name) { return !name.empty() && name.back() == 'X'; }
}  // namespace

void AIMovement::Start() {
    // A text already assigned in the scene wins over the lookup by name.
    if (!textCloestEnemy) {
        // The hint text lives on the Mercenaries HUD of "SaveGame" as "closestNPCS".
        if (GameObject* hint = engine().Find("closestNPCS")) textCloestEnemy = hint->GetComponent<Text>();
    }
    player = engine().Find("Player");
    StartCoroutine(patrolLoop(kFirstPatrolWait));
    StartCoroutine(hintLoop(kHintWait));
}

Routine AIMovement::patrolLoop(float firstWait) {
    co_await WaitSeconds(firstWait);
    for (;;) {
        patrolTick();
        co_await WaitSeconds(kPatrolWait);
    }
}

Routine AIMovement::hintLoop(float firstWait) {
    co_await WaitSeconds(firstWait);
    for (;;) {
        hintTick();
        co_await WaitSeconds(kHintWait);
    }
}

// The route keeps its state in the object names alone: the first child whose name ends in X is the
// current waypoint. The modulo wraps the last child to the first, so a route of three goes 0, 1,
// 2, 0. With one child, that child loses the X, gets it back and is returned.
GameObject* AIMovement::AdvanceRoute(GameObject& route) {
    Transform& r = route.transform();
    for (int i = 0; i < r.childCount(); ++i) {
        GameObject& current = r.GetChild(i)->gameObject();
        if (!EndsInX(current.name())) continue;
        current.setName("Dummy_");
        // The marker moves on: the next waypoint takes the new name of this one and the X.
        GameObject& next = r.GetChild((i + 1) % r.childCount())->gameObject();
        // The rename to "Dummy_" has to come first, because this name is built from it and becomes
        // "Dummy_X".
        next.setName(current.name() + "X");
        return &next;
    }
    return nullptr;
}

void AIMovement::patrolTick() {
    synchronousTimer += 1;
    // The index decides both the turn and the route, so empty entries are skipped in place.
    // Removing them would shift the later soldiers to other turns and other routes.
    for (size_t i = 0; i < arArrays.size(); ++i) {
        GameObject* npc = arArrays[i].get();
        if (!npc) continue;
        // The counter runs from -1 to 10, so a full round takes twelve ticks, or 24 s. At -1 the
        // turn falls to indexes 9, 19, 29, 39 and 49.
        if (synchronousTimer >= 11) synchronousTimer = -1;
        auto* ai = npc->GetComponent<AI>();
        auto* driver = npc->GetComponent<AICharacterControl>();
        if (!ai || !driver || ai->aiHasSeenKirel) continue;
        bool turn = false;
        for (int k = 0; k < kTurnsPerTick; ++k)
            turn = turn || static_cast<int>(i) == synchronousTimer + k * kTurnStride;
        if (!turn) continue;
        GameObject* route = i < arArraysCheckPoint.size() ? arArraysCheckPoint[i].get() : nullptr;
        if (!route) {
            LogOnce("AIMovement: " + npc->name() + " has no patrol route");
            continue;
        }
        if (GameObject* next = AdvanceRoute(*route)) driver->SetTarget(next);
    }
}

// With 14 left the text counts down "4 Enemies left"; from 10 on it shows the distance value
// instead. A nearest soldier 6 units away arrives here as 36 / 3 and reads "12.00m".
std::string AIMovement::HintText(int remaining, float nearest) {
    if (remaining > 10) return std::to_string(remaining - 10) + " Enemies left to see nearest enemy";
    char value[64];
    if (std::isinf(nearest))
        std::snprintf(value, sizeof value, "Infinity");
    else
        std::snprintf(value, sizeof value, "%.2f", static_cast<double>(nearest));
    return std::string("Nearest Enemey: ") + value + "m";
}

void AIMovement::hintTick() {
    // Infinity survives the division below, so without a player or a standing soldier the hint
    // reads "Infinity". An entry without an AI counts as standing.
    float nearest = std::numeric_limits<float>::infinity();
    if (GameObject* p = player.get()) {
        const Vector3 at = p->transform().position();
        for (const Ref<GameObject>& entry : arArrays) {
            GameObject* npc = entry.get();
            auto* ai = npc ? npc->GetComponent<AI>() : nullptr;
            if (!npc || (ai && ai->iAmKnockedOut)) continue;
            const Vector3 d = npc->transform().position() - at;
            nearest = std::min(nearest, glm::dot(d, d));
        }
    }
    nearest /= 3.0f;
    Text* text = textCloestEnemy.get();
    if (!text) {
        LogOnce("AIMovement: no nearest-enemy hint text");
        return;
    }
    text->text = HintText(AllStaticMemberVariable::getRemainingNumberOfNPCs, nearest);
}

}  // namespace vex

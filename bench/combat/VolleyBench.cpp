// One headless frame of a Mercenaries map with 51 armed soldiers patrolling
// and watching (as bench_npc builds it), with a volley of 10 crossbow bolts in
// flight over them: each a trigger box on a body, with its impact rules,
// crossing the map and coming round again. The row compares that frame with
// the same world's frame while the bolts are put away, so the ratio is what
// the volley adds to the 51-soldier frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "npc/AI.h"
#include "npc/AICharacterControl.h"
#include "npc/AIMovement.h"
#include "npc/RaycastCube.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "player/CrossbowArrow.h"
#include "player/ThirdPersonCharacter.h"
#include "presentation/BarManager.h"

using namespace vex;

namespace {

constexpr int kSoldiers = 51;
constexpr int kBolts = 10;
constexpr float kSpacing = 7.0f;
constexpr float kBoltSpeed = 16.0f;  // a shot of the crossbow's force on a bolt of mass 5

// Moves the player round the middle, so soldiers keep coming within sight range.
class Circle : public Component {
public:
    void Update() override {
        const float a = static_cast<float>(time().time) * 0.3f;
        transform().setPosition(Vector3(std::sin(a) * 12.0f, 0, std::cos(a) * 12.0f));
    }
};

// Keeps a bolt in flight: past the far wall it starts again from the near one.
class BoltLoop : public Component {
public:
    float from = 0.0f, to = 0.0f;
    void FixedUpdate() override {
        auto* body = GetComponent<Rigidbody>();
        if (!body) return;
        Vector3 p = transform().position();
        if (p.x > to) {
            p.x = from;
            transform().setPosition(p);
        }
        body->setVelocity(Vector3(kBoltSpeed, 0, 0));
    }
};

GameObject* Child(Engine& engine, const std::string& name, GameObject* parent, Vector3 local = Vector3(0.0f)) {
    GameObject* o = engine.CreateGameObject(name, &parent->transform());
    o->transform().setLocalPosition(local);
    return o;
}

struct World {
    Engine engine;
    std::vector<Ref<GameObject>> bolts;

    World() {
        LoadingScene::LoadingSceneName = AllStaticMemberVariable::SCENE_NAME_MERCENARIES;
        AllStaticMemberVariable::treasureState = "to-do";
        GameObject* floor = engine.CreateGameObject("Floor");
        floor->transform().setPosition(Vector3(0, -0.5f, 0));
        floor->AddComponent<BoxCollider>()->size = Vector3(120, 1, 120);
        engine.system<NavMesh>().Ensure();
        GameObject* player = engine.CreateGameObject("Player");
        player->setTag("Player");
        player->setLayer(Physics::IgnoreRaycastLayer);
        player->AddComponent<CapsuleCollider>()->radius = 0.2f;
        player->AddComponent<Circle>();

        auto* movement = engine.CreateGameObject("AIMovement")->AddComponent<AIMovement>();
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(kSoldiers))));
        const float span = static_cast<float>(columns) * kSpacing;
        for (int i = 0; i < kSoldiers; ++i) {
            const float x = static_cast<float>(i % columns) * kSpacing - span * 0.5f;
            const float z = static_cast<float>(i / columns) * kSpacing - span * 0.5f;
            GameObject* npc = engine.CreateGameObject("Schoolgirl_" + std::to_string(10 + i) + "_AI");
            npc->setTag("Respawn");
            npc->transform().setPosition(Vector3(x, 0, z));
            Child(engine, "Mesh", Child(engine, "Body", Child(engine, "Model", npc)));
            GameObject* cube = Child(engine, "VisionCube", npc, Vector3(0, 1.5f, 0));
            cube->AddComponent<RaycastCube>();
            GameObject* bars = Child(engine, "Bars", cube);
            for (const char* b : {"HealthBar", "CooldownBar", "Alert"}) Child(engine, b, bars);
            bars->AddComponent<BarManager>();
            for (int e = 1; e <= 8; ++e) {
                GameObject* eye = Child(engine, "Eye" + std::to_string(e), cube);
                eye->transform().setLocalEulerAngles(Vector3(0, -45.0f + 12.0f * static_cast<float>(e), 0));
            }
            Child(engine, "RightHand", Child(engine, "RightArm", npc, Vector3(0.2f, 1.3f, 0)));
            Child(engine, "PrefabKatana", npc);
            npc->AddComponent<Animator>()->setController("NPC");
            npc->AddComponent<Rigidbody>()->mass = 60.0f;
            auto* capsule = npc->AddComponent<CapsuleCollider>();
            capsule->center = Vector3(0, 0.8f, 0);
            capsule->height = 1.6f;
            capsule->radius = 0.2f;
            auto* agent = npc->AddComponent<NavMeshAgent>();
            agent->stoppingDistance = 0.5f;
            npc->AddComponent<ThirdPersonCharacter>();
            npc->AddComponent<AICharacterControl>();
            npc->AddComponent<AI>();
            GameObject* route = engine.CreateGameObject("Route" + std::to_string(i));
            engine.CreateGameObject("PostX", &route->transform())->transform().setPosition(Vector3(x, 0, z));
            engine.CreateGameObject("Post", &route->transform())->transform().setPosition(Vector3(x + 4, 0, z + 3));
            movement->arArrays.emplace_back(npc);
            movement->arArraysCheckPoint.emplace_back(route);
        }

        // The volley flies over the soldiers' heads, one bolt per lane across the map.
        for (int b = 0; b < kBolts; ++b) {
            GameObject* bolt = engine.CreateGameObject("CrossbowBoltTemplate(Clone)");
            const float lane = -span * 0.5f + static_cast<float>(b) * span / kBolts;
            bolt->transform().setPosition(Vector3(-span * 0.5f - 5.0f + static_cast<float>(b) * 3.0f, 2.6f, lane));
            auto* box = bolt->AddComponent<BoxCollider>();
            box->isTrigger = true;
            box->size = Vector3(0.02f, 0.02f, 0.4f);
            auto* body = bolt->AddComponent<Rigidbody>();
            body->mass = 5.0f;
            body->useGravity = false;
            bolt->AddComponent<CrossbowArrow>();
            auto* loop = bolt->AddComponent<BoltLoop>();
            loop->from = -span * 0.5f - 5.0f;
            loop->to = span * 0.5f + 5.0f;
            bolts.emplace_back(bolt);
        }
        engine.RunSeconds(8.0);  // the first patrol ticks have sent soldiers walking, the bolts are on their way
    }

    void volley(bool inFlight) {
        for (auto& b : bolts)
            if (GameObject* o = b.get()) o->SetActive(inFlight);
    }
    int boltsLeft() const {
        int n = 0;
        for (const auto& b : bolts) n += b.get() != nullptr ? 1 : 0;
        return n;
    }
};

World& TheWorld() {
    static std::unique_ptr<World> world = std::make_unique<World>();
    return *world;
}

void Frames(benchmark::State& state, bool inFlight) {
    World& world = TheWorld();
    world.volley(inFlight);
    world.engine.RunSeconds(0.1);  // settle the change outside the timing
    for (auto _ : state) world.engine.Frame(1.0f / 60.0f);
    state.counters["bolts"] = inFlight ? world.boltsLeft() : 0;
    int alive = 0;
    for (GameObject* npc : world.engine.FindGameObjectsWithTag("Respawn"))
        alive += npc->GetComponent<AI>() && !npc->GetComponent<AI>()->iAmKnockedOut ? 1 : 0;
    state.counters["soldiers"] = alive;
    if (inFlight) {
        state.counters["goal"] = 1.1;
        state.SetLabel("bare: the same 51-soldier frame with the volley put away");
    }
}

void WithVolley(benchmark::State& state) { Frames(state, true); }
void WithoutVolley(benchmark::State& state) { Frames(state, false); }

}  // namespace

BENCHMARK(WithVolley)
    ->Name("mercenaries frame, 10 bolts in flight over 51 soldiers/ours")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(WithoutVolley)
    ->Name("mercenaries frame, 10 bolts in flight over 51 soldiers/bare")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();

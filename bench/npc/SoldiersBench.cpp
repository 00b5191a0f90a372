// One headless frame of a Mercenaries map with 51 armed soldiers: each walks
// its patrol route (AIMovement, AICharacterControl, navigation agent, motor,
// animator), its vision cube watches with volleys of eye rays against the
// physics world, and the player walks a circle among them. The figure is the
// cost of the whole frame, with the path plans and re-plans per game second.
//
// Beside it, the soldiers' vision rays against bare Bullet on the same world:
// every cube's volley of seven eye rays through the game's ray cast, and the
// same rays (from the same eye points) given to the world's own rayTest.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "npc/AI.h"
#include "npc/AICharacterControl.h"
#include "npc/AIMovement.h"
#include "npc/RaycastCube.h"
#include "platform/animation/Animator.h"
#include "platform/content/SceneFile.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "player/ThirdPersonCharacter.h"
#include "presentation/BarManager.h"

using namespace vex;

namespace {

constexpr int kSoldiers = 51;
constexpr float kSpacing = 7.0f;

// Moves the player round the middle, so soldiers keep coming within sight range.
class Circle : public Component {
public:
    void Update() override {
        const float a = static_cast<float>(time().time) * 0.3f;
        transform().setPosition(Vector3(std::sin(a) * 12.0f, 0, std::cos(a) * 12.0f));
    }
};

GameObject* Child(Engine& engine, const std::string& name, GameObject* parent, Vector3 local = Vector3(0.0f)) {
    GameObject* o = engine.CreateGameObject(name, &parent->transform());
    o->transform().setLocalPosition(local);
    return o;
}

struct World {
    Engine engine;
    std::vector<RaycastCube*> cubes;

    World() {
        LoadingScene::LoadingSceneName = AllStaticMemberVariable::SCENE_NAME_MERCENARIES;
        AllStaticMemberVariable::treasureState = "to-do";
        GameObject* floor = engine.CreateGameObject("Floor");
        floor->transform().setPosition(Vector3(0, -0.5f, 0));
        floor->AddComponent<BoxCollider>()->size = Vector3(120, 1, 120);
        engine.system<NavMesh>().Ensure();
        // The player is out of the soldiers' rays (a layer they skip), so the watch never ends in an alarm.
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
            cubes.push_back(cube->AddComponent<RaycastCube>());
            GameObject* bars = Child(engine, "Bars", cube);
            for (const char* b : {"HealthBar", "CooldownBar", "Alert"}) Child(engine, b, bars);
            bars->AddComponent<BarManager>();
            for (int e = 1; e <= 8; ++e) {
                GameObject* eye = Child(engine, "Eye" + std::to_string(e), cube);
                eye->transform().setLocalEulerAngles(Vector3(0, -45.0f + 12.0f * static_cast<float>(e), 0));
            }
            GameObject* hand = Child(engine, "RightHand", Child(engine, "RightArm", npc, Vector3(0.2f, 1.3f, 0)));
            (void)hand;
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
        engine.RunSeconds(8.0);  // the first patrol ticks have sent soldiers walking
    }
};

World* TheWorld() {
    static std::unique_ptr<World> world = std::make_unique<World>();
    return world.get();
}

void SoldiersFrame(benchmark::State& state) {
    World* world = TheWorld();
    const uint64_t plansBefore = world->engine.system<NavMesh>().stats().pathSearches;
    const uint64_t replansBefore = world->engine.system<NavMesh>().stats().replans;
    const long before = [&] {
        long v = 0;
        for (auto* c : world->cubes) v += c->volleys();
        return v;
    }();
    // Soldiers on their way, sampled once a game second (outside the timing).
    double walkingSum = 0;
    long samples = 0;
    long frame = 0;
    for (auto _ : state) {
        world->engine.Frame(1.0f / 60.0f);
        if (++frame % 60 != 0) continue;
        state.PauseTiming();
        for (auto* a : world->engine.FindObjectsOfType<NavMeshAgent>())
            walkingSum += a->hasPath() && a->remainingDistance() > a->stoppingDistance ? 1 : 0;
        ++samples;
        state.ResumeTiming();
    }
    long volleys = 0;
    for (auto* c : world->cubes) volleys += c->volleys();
    state.counters["volleys_per_frame"] =
        static_cast<double>(volleys - before) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["walking_avg"] = samples ? walkingSum / static_cast<double>(samples) : 0.0;
    state.counters["goal"] = 1000.0;  // microseconds: one frame within a millisecond
    const NavMeshStats& nav = world->engine.system<NavMesh>().stats();
    const double seconds = static_cast<double>(std::max<int64_t>(1, state.iterations())) / 60.0;
    const double plans = static_cast<double>(nav.pathSearches - plansBefore) / seconds;
    const double replans = static_cast<double>(nav.replans - replansBefore) / seconds;
    state.counters["plans_per_s"] = plans;
    state.counters["replans_per_s"] = replans;
    char label[96];
    std::snprintf(label, sizeof label, "path plans %.2f/s, re-plans %.2f/s (game time)", plans, replans);
    state.SetLabel(label);
}

/* the same map with soldiers placed from the NPC template */

// 51 soldiers instantiated from assets/prefabs/NPC.json (skinned bodies on the
// humanoid skeleton, bars, volumes), cover boxes between their posts so legs
// are real paths, the same patrol rhythm and the player circling among them.
struct TemplateWorld {
    Engine engine;
    TemplateWorld() {
        LoadingScene::LoadingSceneName = AllStaticMemberVariable::SCENE_NAME_MERCENARIES;
        AllStaticMemberVariable::treasureState = "to-do";
        GameObject* floor = engine.CreateGameObject("Floor");
        floor->transform().setPosition(Vector3(0, -0.5f, 0));
        floor->AddComponent<BoxCollider>()->size = Vector3(120, 1, 120);
        GameObject* player = engine.CreateGameObject("Player");
        player->setTag("Player");
        player->setLayer(Physics::IgnoreRaycastLayer);
        player->AddComponent<CapsuleCollider>()->radius = 0.2f;
        player->AddComponent<Circle>();
        auto* movement = engine.CreateGameObject("AIMovement")->AddComponent<AIMovement>();
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(kSoldiers))));
        const float span = static_cast<float>(columns) * kSpacing;
        GameObject* holder = engine.CreateGameObject("Holder");
        holder->SetActive(false);
        for (int i = 0; i < kSoldiers; ++i) {
            const float x = static_cast<float>(i % columns) * kSpacing - span * 0.5f;
            const float z = static_cast<float>(i / columns) * kSpacing - span * 0.5f;
            // A box between the post and the far waypoint: each leg goes round it.
            GameObject* cover = engine.CreateGameObject("Cover" + std::to_string(i));
            cover->transform().setPosition(Vector3(x + 2.0f, 1.0f, z + 1.5f));
            cover->AddComponent<BoxCollider>()->size = Vector3(1.2f, 2.0f, 1.2f);
            GameObject* npc =
                Prefabs::Instantiate(engine, "NPC", Vector3(x, 0, z), math::Identity(), &holder->transform());
            if (!npc) continue;
            npc->setName("Schoolgirl_" + std::to_string(10 + i) + "_AI");
            npc->transform().SetParent(nullptr);
            GameObject* route = engine.CreateGameObject("Route" + std::to_string(i));
            engine.CreateGameObject("PostX", &route->transform())->transform().setPosition(Vector3(x, 0, z));
            engine.CreateGameObject("Post", &route->transform())->transform().setPosition(Vector3(x + 4, 0, z + 3));
            movement->arArrays.emplace_back(npc);
            movement->arArraysCheckPoint.emplace_back(route);
        }
        engine.DestroyImmediate(holder);
        engine.RunSeconds(8.0);
    }
};

void TemplateFrame(benchmark::State& state) {
    static std::unique_ptr<TemplateWorld> world = std::make_unique<TemplateWorld>();
    const NavMeshStats before = world->engine.system<NavMesh>().stats();
    for (auto _ : state) world->engine.Frame(1.0f / 60.0f);
    const NavMeshStats& after = world->engine.system<NavMesh>().stats();
    const double seconds = static_cast<double>(std::max<int64_t>(1, state.iterations())) / 60.0;
    const double plans = static_cast<double>(after.pathSearches - before.pathSearches) / seconds;
    const double replans = static_cast<double>(after.replans - before.replans) / seconds;
    state.counters["plans_per_s"] = plans;
    state.counters["replans_per_s"] = replans;
    state.counters["goal"] = 1000.0;
    char label[96];
    std::snprintf(label, sizeof label, "path plans %.2f/s, re-plans %.2f/s (game time)", plans, replans);
    state.SetLabel(label);
}

/* vision rays on the same world */

// Every eye ray of every cube, as the volley casts it (from, direction).
std::vector<std::pair<Vector3, Vector3>> EyeRays(World& w) {
    std::vector<std::pair<Vector3, Vector3>> rays;
    for (RaycastCube* c : w.cubes)
        for (int eye : RaycastCube::kEyePoints)
            if (Transform* e = c->transform().GetChild(eye)) rays.emplace_back(e->position(), e->forward());
    return rays;
}

void VisionRaysOurs(benchmark::State& state) {
    World& w = *TheWorld();
    w.engine.system<PhysicsWorld>().recordRays = false;
    long rays = 0;
    for (auto _ : state)
        for (RaycastCube* c : w.cubes) {
            c->castVolley();
            rays += static_cast<long>(c->lastVolley().size());
        }
    state.SetItemsProcessed(rays);
    state.counters["goal"] = 1.3;
    state.SetLabel("each cube's volley: eye transforms, layers, the hit's tag, the debug record");
    w.engine.system<PhysicsWorld>().recordRays = true;
}

void VisionRaysBare(benchmark::State& state) {
    World& w = *TheWorld();
    const auto rays = EyeRays(w);
    btDiscreteDynamicsWorld* bullet = w.engine.system<PhysicsWorld>().nativeWorld();
    long hits = 0;
    for (auto _ : state)
        for (const auto& [from, dir] : rays) {
            const Vector3 to = from + dir * 14.0f;
            const btVector3 a(from.x, from.y, from.z), b(to.x, to.y, to.z);
            btCollisionWorld::ClosestRayResultCallback cb(a, b);
            bullet->rayTest(a, b, cb);
            hits += cb.hasHit();
        }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rays.size()));
}

}  // namespace

BENCHMARK(SoldiersFrame)
    ->Name("mercenaries frame, 51 soldiers patrolling and watching/figure")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(TemplateFrame)
    ->Name("mercenaries frame, 51 soldiers from the NPC template/figure")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(VisionRaysOurs)->Name("vision ray, 51 soldiers' volleys/ours")->Unit(benchmark::kNanosecond);
BENCHMARK(VisionRaysBare)->Name("vision ray, 51 soldiers' volleys/bare")->Unit(benchmark::kNanosecond);
BENCHMARK_MAIN();

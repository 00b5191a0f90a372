// A Mercenaries-sized map: a 100 x 100 floor, 200 boxes, 51 patrolling agents
// (capsule, body, stealth-kill trigger, navigation agent) casting 7 vision
// rays each every eighth frame. Measures one frame with its fixed step, and
// our ray cast against a bare Bullet rayTest on the same world.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Engine.h"

namespace {

using namespace vex;

// Walks its waypoints in turn and casts a fan of 7 rays every eighth frame.
struct Patrol : Component {
    std::vector<Vector3> route;
    size_t next = 0;
    long frame = 0;
    long* hits = nullptr;
    void Update() override {
        auto* agent = gameObject().GetComponent<NavMeshAgent>();
        if (!agent->hasPath() || agent->remainingDistance() <= agent->stoppingDistance) {
            agent->SetDestination(route[next]);
            next = (next + 1) % route.size();
        }
        if (frame++ % 8 != 0) return;
        const Vector3 eye = transform().position() + Vector3(0, 1.6f, 0);
        for (int i = 0; i < 7; ++i) {
            const Quaternion turn = math::Euler(0, -30.0f + 10.0f * static_cast<float>(i), 0);
            RaycastHit hit;
            if (Physics::Raycast(engine(), eye, turn * transform().forward(), 14.0f, hit)) ++*hits;
        }
    }
};

struct Map {
    Engine engine;
    long hits = 0;
    std::vector<std::pair<Vector3, Vector3>> rays;

    Map() {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-45.0f, 45.0f), size(0.5f, 3.0f);
        GameObject* floor = engine.CreateGameObject("Floor");
        floor->transform().setPosition(Vector3(0, -0.5f, 0));
        floor->AddComponent<BoxCollider>()->size = Vector3(100, 1, 100);
        for (int i = 0; i < 200; ++i) {
            GameObject* box = engine.CreateGameObject("Box");
            box->transform().setPosition(Vector3(pos(rng), 1.0f, pos(rng)));
            box->transform().setEulerAngles(Vector3(0, pos(rng) * 4.0f, 0));
            box->AddComponent<BoxCollider>()->size = Vector3(size(rng), 2.0f, size(rng));
        }
        engine.system<NavMesh>().Ensure();
        for (int i = 0; i < 51; ++i) {
            GameObject* npc = engine.CreateGameObject("Soldier");
            npc->setTag("Respawn");
            npc->setLayer(8);
            Vector3 start;
            engine.system<NavMesh>().SamplePosition(Vector3(pos(rng), 0, pos(rng)), start, 10.0f);
            npc->transform().setPosition(start);
            auto* cap = npc->AddComponent<CapsuleCollider>();
            cap->radius = 0.3f;
            cap->height = 1.8f;
            cap->center = Vector3(0, 0.9f, 0);
            npc->AddComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeRotation;
            GameObject* zone = engine.CreateGameObject("TriggerStealthKill", &npc->transform());
            zone->transform().setLocalPosition(Vector3(0, 1, -0.6f));
            zone->AddComponent<SphereCollider>()->isTrigger = true;
            auto* agent = npc->AddComponent<NavMeshAgent>();
            agent->updateRotation = true;
            agent->stoppingDistance = 0.5f;
            auto* patrol = npc->AddComponent<Patrol>();
            patrol->hits = &hits;
            for (int w = 0; w < 4; ++w) patrol->route.emplace_back(pos(rng), 0, pos(rng));
        }
        for (int i = 0; i < 60; ++i) engine.Frame(0.02f);  // settle: starts, paths, contacts
        for (int i = 0; i < 512; ++i) {
            const Vector3 o(pos(rng), 1.6f, pos(rng));
            const Quaternion q = math::Euler(0, pos(rng) * 4.0f, 0);
            rays.emplace_back(o, q * Vector3(0, 0, 1));
        }
    }
};

Map& TheMap() {
    static Map map;
    return map;
}

// One frame at 50 frames per second: exactly one fixed step plus Update.
void BM_MapFrame(benchmark::State& state) {
    Map& m = TheMap();
    long moving = 0, frames = 0;
    for (auto _ : state) {
        m.engine.Frame(0.02f);
        if (++frames % 64 == 0)
            for (NavMeshAgent* a : m.engine.FindObjectsOfType<NavMeshAgent>())
                moving += glm::length(a->velocity()) > 0.5f;
    }
    // Average number of the 51 agents walking at a sampled frame.
    state.counters["agents_walking"] =
        frames >= 64 ? static_cast<double>(moving) / static_cast<double>(frames / 64) : 0.0;
    state.counters["rays_hit"] = static_cast<double>(m.hits);
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond);

// The physics step alone (sync, step, write back, triggers).
void BM_FixedStepOnly(benchmark::State& state) {
    Map& m = TheMap();
    PhysicsWorld& w = m.engine.system<PhysicsWorld>();
    for (auto _ : state) w.FixedStep(0.02f);
}
BENCHMARK(BM_FixedStepOnly)->Unit(benchmark::kMicrosecond);

void BM_RaycastOurs(benchmark::State& state) {
    Map& m = TheMap();
    PhysicsWorld& w = m.engine.system<PhysicsWorld>();
    w.recordRays = false;
    size_t i = 0;
    long hits = 0;
    for (auto _ : state) {
        const auto& r = m.rays[i++ % m.rays.size()];
        RaycastHit hit;
        hits += Physics::Raycast(m.engine, r.first, r.second, 14.0f, hit);
    }
    benchmark::DoNotOptimize(hits);
    w.recordRays = true;
}
BENCHMARK(BM_RaycastOurs);

void BM_RaycastBareBullet(benchmark::State& state) {
    Map& m = TheMap();
    auto* world = static_cast<btDiscreteDynamicsWorld*>(m.engine.system<PhysicsWorld>().nativeWorld());
    size_t i = 0;
    long hits = 0;
    for (auto _ : state) {
        const auto& r = m.rays[i++ % m.rays.size()];
        const btVector3 from(r.first.x, r.first.y, r.first.z);
        const Vector3 e = r.first + r.second * 14.0f;
        const btVector3 to(e.x, e.y, e.z);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world->rayTest(from, to, cb);
        hits += cb.hasHit();
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RaycastBareBullet);

// Building the map's navmesh from scratch (what a cache miss costs).
void BM_NavMeshBuild(benchmark::State& state) {
    Map& m = TheMap();
    NavMesh& nm = m.engine.system<NavMesh>();
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(nm.cachePath().c_str());
        state.ResumeTiming();
        nm.Rebuild();
    }
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NavMeshFromCache(benchmark::State& state) {
    Map& m = TheMap();
    NavMesh& nm = m.engine.system<NavMesh>();
    nm.Rebuild();
    for (auto _ : state) nm.Rebuild();
    state.counters["from_cache"] = nm.loadedFromCache();
}
BENCHMARK(BM_NavMeshFromCache)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

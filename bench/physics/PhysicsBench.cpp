// Physics and navigation on a Mercenaries-sized map (Layout.h), for 13 to
// 204 soldiers, next to the bare libraries on the same map in the same
// process (BareAnchors.h). Rows follow docs/benchmarks.md: "<row>/ours" and
// "<row>/bare" pairs, "<row>/figure" for figures without an anchor, a
// `goal` counter where the row has one, items for per-soldier figures.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BareAnchors.h"
#include "Layout.h"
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

// Measures the engine's physics and navigation beside the bare libraries, in rows that main
// registers and Google Benchmark then runs. The benchmark functions fetch their scene from MapOf,
// StepPairOf, Agents or MeshOnly, which build it on first use and keep it for the rest of the
// process, so building stays outside the timed loops. Scenes carry their state from one call to
// the next: soldiers walk on from where the last run left them. The two sides of a library pair
// get the same layout and the same velocities, rays, routes or queries, so a change to one side's
// work has to be made on the other as well.
constexpr int kCounts[] = {13, 26, 51, 102, 204};
constexpr int kMercenaries = 51;  // soldiers on the game's Mercenaries map

// Must match the static part of BulletMap. Sizes here are full lengths where the bare side passes
// halves; the floor's top is again at height 0 and the boxes stand on it.
void AddGeometry(Engine& engine, const benchmap::Layout& l) {
    GameObject* floor = engine.CreateGameObject("Floor");
    floor->transform().setPosition(Vector3(0, -0.5f, 0));
    floor->AddComponent<BoxCollider>()->size = Vector3(l.floorSide, 1, l.floorSide);
    for (const benchmap::Box& b : l.boxes) {
        GameObject* box = engine.CreateGameObject("Box");
        box->transform().setPosition(Vector3(b.x, 1.0f, b.z));
        box->transform().setEulerAngles(Vector3(0, b.yawDeg, 0));
        box->AddComponent<BoxCollider>()->size = Vector3(b.sizeX, 2.0f, b.sizeZ);
    }
}

// A soldier as the game's prefab has it: capsule, body, stealth-kill trigger.
GameObject* AddSoldier(Engine& engine, const Vector3& at) {
    GameObject* npc = engine.CreateGameObject("Soldier");
    npc->setTag("Respawn");
    npc->setLayer(8);
    npc->transform().setPosition(at);
    auto* cap = npc->AddComponent<CapsuleCollider>();
    cap->radius = benchmap::kCapsuleRadius;
    cap->height = benchmap::kCapsuleHeight;
    cap->center = Vector3(0, benchmap::kCapsuleCenterY, 0);
    // The counterpart of the zero angular factor on the bare body.
    npc->AddComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeRotation;
    // As a child of the soldier, the zone is placed relative to it, with the same offset that
    // BulletMap applies by hand.
    GameObject* zone = engine.CreateGameObject("TriggerStealthKill", &npc->transform());
    zone->transform().setLocalPosition(Vector3(0, benchmap::kTriggerY, benchmap::kTriggerZ));
    auto* sphere = zone->AddComponent<SphereCollider>();
    sphere->radius = benchmap::kTriggerRadius;
    sphere->isTrigger = true;
    return npc;
}

/* the map frame: soldiers patrolling by their agents and looking around */

// Walks its waypoints in turn and casts a fan of 7 rays every eighth frame.
struct Patrol : Component {
    // Must not be empty, because Update indexes it and takes the remainder by its size.
    std::vector<Vector3> route;
    size_t next = 0;
    long frame = 0;
    // The owner sets this and agent before the first frame; Update uses both without a check.
    long* hits = nullptr;
    NavMeshAgent* agent = nullptr;
    void Update() override {
        // Picks the next waypoint when there is no path or the agent is close enough to the end,
        // then advances with wrap-around.
        if (!agent->hasPath() || agent->remainingDistance() <= agent->stoppingDistance) {
            agent->SetDestination(route[next]);
            next = (next + 1) % route.size();
        }
        // Rays go out on frames 0, 8, 16 and so on. Soldiers of one scene start counting together,
        // so they all cast on the same frame: 51 soldiers make 357 casts there and none in the
        // seven frames after it.
        if (frame++ % 8 != 0) return;
        const Vector3 eye = transform().position() + Vector3(0, 1.6f, 0);
        for (int i = 0; i < 7; ++i) {
            // The fan runs from -30 to 30 degrees about the facing direction in steps of 10.
            const Quaternion turn = math::Euler(0, -30.0f + 10.0f * static_cast<float>(i), 0);
            RaycastHit hit;
            if (Physics::Raycast(engine(), eye, turn * transform().forward(), 14.0f, hit)) ++*hits;
        }
    }
};

struct MapScene {
    Engine engine;
    long hits = 0;
    explicit MapScene(int soldiers) {
        // The floor grows with the count: 204 soldiers are four times 51, which gives a side of
        // 200 and 800 boxes.
        const benchmap::Layout l = benchmap::MakeMapLayout(soldiers);
        AddGeometry(engine, l);
        NavMesh& nav = engine.system<NavMesh>();
        // Comes after the geometry and before SamplePosition, which needs a mesh to look up.
        nav.Ensure();
        for (size_t i = 0; i < l.soldiers.size(); ++i) {
            Vector3 start;
            // The layout draws posts without regard to boxes, so a post may fall inside one; the
            // start is a point on the mesh within 10 m.
            nav.SamplePosition(Vector3(l.soldiers[i].first, 0, l.soldiers[i].second), start, 10.0f);
            GameObject* npc = AddSoldier(engine, start);
            auto* agent = npc->AddComponent<NavMeshAgent>();
            agent->updateRotation = true;
            agent->stoppingDistance = 0.5f;
            auto* patrol = npc->AddComponent<Patrol>();
            // Points into this scene, so a MapScene must not move in memory. MapOf holds it
            // through a unique_ptr.
            patrol->hits = &hits;
            patrol->agent = agent;
            for (auto [x, z] : l.routes[i]) patrol->route.emplace_back(x, 0, z);
        }
        // Sixty frames of 0.02 s are 1.2 s of game time.
        for (int i = 0; i < 60; ++i) engine.Frame(benchmap::kStep);  // settle: starts, paths, contacts
    }
};

// Google Benchmark may call a function several times while it settles the iteration count; the
// stored scene saves building the map again for each call.
MapScene& MapOf(int soldiers) {
    static std::map<int, std::unique_ptr<MapScene>> maps;
    auto& m = maps[soldiers];
    if (!m) m = std::make_unique<MapScene>(soldiers);
    return *m;
}

// One frame at 50 frames per second (one fixed step plus Update), per soldier.
void MapFrame(benchmark::State& state, int soldiers) {
    // Fetched before the loop, so that building and settling a new scene is not timed.
    MapScene& m = MapOf(soldiers);
    for (auto _ : state) m.engine.Frame(benchmap::kStep);
    // One iteration moves all soldiers, so items are iterations times soldiers, and the item rate
    // gives the cost per soldier.
    state.SetItemsProcessed(state.iterations() * soldiers);
    long walking = 0;
    // Counts the agents moving faster than 0.5 after the last frame. A low figure shows that the
    // row timed soldiers who mostly stood still.
    for (NavMeshAgent* a : m.engine.FindObjectsOfType<NavMeshAgent>()) walking += glm::length(a->velocity()) > 0.5f;
    state.counters["walking"] = static_cast<double>(walking);
}

/* the fixed step: every soldier walking under its own velocity */

struct StepScene {
    Engine engine;
    std::vector<Rigidbody*> bodies;
    // Feeds WalkVelocity. It starts at 0 like the bare world's counter, so the nth step of either
    // side uses the same velocities.
    long step = 0;
    explicit StepScene(const benchmap::Layout& l) {
        AddGeometry(engine, l);
        for (auto [x, z] : l.soldiers)
            bodies.push_back(AddSoldier(engine, Vector3(x, 0, z))->GetComponent<Rigidbody>());
        engine.system<PhysicsWorld>().SyncNow();
    }
    void Step() {
        for (size_t i = 0; i < bodies.size(); ++i) {
            float vx, vz;
            benchmap::WalkVelocity(static_cast<int>(i), step, vx, vz);
            // Only the horizontal speed is replaced; the vertical one stays with the simulation,
            // as on the bare side.
            bodies[i]->setVelocity(Vector3(vx, bodies[i]->velocity().y, vz));
        }
        ++step;
        // Calls the physics system directly instead of engine.Frame, so the row leaves out the
        // rest of a frame.
        engine.system<PhysicsWorld>().FixedStep(benchmap::kStep);
    }
};

struct StepPair {
    std::unique_ptr<StepScene> ours;
    std::unique_ptr<bare::BulletMap> bare;
};

// Builds both worlds from one layout and warms both up by the same 50 steps, 1 s of game time.
// Having ours set stands for the whole pair being ready. The floor keeps its side of 100 at any
// count here, so more soldiers also means a denser crowd, unlike in MapOf.
StepPair& StepPairOf(int soldiers) {
    static std::map<int, StepPair> pairs;
    StepPair& p = pairs[soldiers];
    if (!p.ours) {
        const benchmap::Layout l = benchmap::MakeLayout(soldiers);
        p.ours = std::make_unique<StepScene>(l);
        p.bare = std::make_unique<bare::BulletMap>(l);
        for (int i = 0; i < 50; ++i) {  // walking, on the floor, contacts made
            p.ours->Step();
            p.bare->Step();
        }
    }
    return p;
}

// Steps only its own half of the pair, so the two worlds drift apart in step count once the timed
// loops run.
void FixedStepOurs(benchmark::State& state, int soldiers) {
    StepScene& s = *StepPairOf(soldiers).ours;
    for (auto _ : state) s.Step();
    state.SetItemsProcessed(state.iterations() * soldiers);
    state.counters["goal"] = 1.1;
}

void FixedStepBare(benchmark::State& state, int soldiers) {
    bare::BulletMap& b = *StepPairOf(soldiers).bare;
    for (auto _ : state) b.Step();
    state.SetItemsProcessed(state.iterations() * soldiers);
}

/* ray casts on the step scene's world */

std::vector<std::pair<Vector3, Vector3>> Rays() {
    // The fixed seed makes each call return the same 512 rays, so both ray rows cast the same set.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-45.0f, 45.0f);
    std::vector<std::pair<Vector3, Vector3>> rays;
    for (int i = 0; i < 512; ++i) {
        const Vector3 o(pos(rng), 1.6f, pos(rng));
        // Positions reach 45 either way, so times 4 the yaw covers -180 to 180 degrees. The
        // direction is level and one unit long.
        rays.emplace_back(o, math::Euler(0, pos(rng) * 4.0f, 0) * Vector3(0, 0, 1));
    }
    return rays;
}

void RaycastOurs(benchmark::State& state) {
    StepScene& s = *StepPairOf(kMercenaries).ours;
    const auto rays = Rays();
    PhysicsWorld& w = s.engine.system<PhysicsWorld>();
    // Off for the timed loop and set to true afterwards, because the scene is shared with the step
    // row.
    w.recordRays = false;
    size_t i = 0;
    long hits = 0;
    for (auto _ : state) {
        const auto& r = rays[i++ % rays.size()];
        RaycastHit hit;
        hits += Physics::Raycast(s.engine, r.first, r.second, 14.0f, hit);
    }
    // Using the count keeps the compiler from dropping the casts.
    benchmark::DoNotOptimize(hits);
    w.recordRays = true;
}

void RaycastBare(benchmark::State& state) {
    bare::BulletMap& b = *StepPairOf(kMercenaries).bare;
    const auto rays = Rays();
    size_t i = 0;
    long hits = 0;
    for (auto _ : state) {
        const auto& r = rays[i++ % rays.size()];
        // The bare call takes two end points, so the direction is stretched to the same 14 m that
        // our side passes as a length.
        const Vector3 e = r.first + r.second * 14.0f;
        hits += b.Raycast(btVector3(r.first.x, r.first.y, r.first.z), btVector3(e.x, e.y, e.z));
    }
    benchmark::DoNotOptimize(hits);
}

/* paths: agents walking patrol routes, and single path queries */

struct AgentScene {
    Engine engine;
    std::vector<NavMeshAgent*> agents;
    std::vector<std::vector<Vector3>> routes;
    std::vector<size_t> next;
    std::unique_ptr<bare::DetourAgents> bare;
    std::vector<std::pair<Vector3, Vector3>> queries;

    // Sets up our agents and the bare ones on one mesh, with the same starts, routes, speed and
    // stopping distance. The walkers have no collider or body, so these rows carry no soldier
    // physics. The count must be at least 1, since agents[0] supplies the speed and distance.
    explicit AgentScene(int count) {
        const benchmap::Layout l = benchmap::MakeLayout(count);
        AddGeometry(engine, l);
        NavMesh& nav = engine.system<NavMesh>();
        nav.Ensure();
        std::vector<std::vector<float>> starts;
        std::vector<std::vector<std::vector<float>>> bareRoutes;
        for (size_t i = 0; i < l.soldiers.size(); ++i) {
            Vector3 start;
            nav.SamplePosition(Vector3(l.soldiers[i].first, 0, l.soldiers[i].second), start, 10.0f);
            GameObject* o = engine.CreateGameObject("Walker");
            o->transform().setPosition(start);
            auto* agent = o->AddComponent<NavMeshAgent>();
            agent->updateRotation = false;
            agent->stoppingDistance = 0.5f;
            agents.push_back(agent);
            routes.emplace_back();
            bareRoutes.emplace_back();
            for (auto [x, z] : l.routes[i]) {
                routes.back().emplace_back(x, 0, z);
                bareRoutes.back().push_back({x, 0, z});
            }
            // The bare side gets the sampled point, not the drawn one, so that both begin at the
            // same place.
            starts.push_back({start.x, start.y, start.z});
        }
        next.assign(agents.size(), 0);
        engine.Frame(benchmap::kStep);  // placed on the mesh; sets the frame time the agents step by
        bare = std::make_unique<bare::DetourAgents>(nav.nativeMesh(), starts, bareRoutes, agents[0]->speed,
                                                    agents[0]->stoppingDistance);
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> pos(-45.0f, 45.0f);
        for (int i = 0; i < 256; ++i)
            queries.emplace_back(Vector3(pos(rng), 0, pos(rng)), Vector3(pos(rng), 0, pos(rng)));
    }
    // Decides on a new destination before moving, in the same order as the bare Step, and calls
    // the agents' Update directly without a frame.
    void StepOurs() {
        for (size_t i = 0; i < agents.size(); ++i) {
            NavMeshAgent& a = *agents[i];
            if (!a.hasPath() || a.remainingDistance() <= a.stoppingDistance) {
                a.SetDestination(routes[i][next[i]]);
                next[i] = (next[i] + 1) % routes[i].size();
            }
            a.Update();
        }
    }
};

// The agent and path rows for both sides share this scene.
AgentScene& Agents() {
    static AgentScene scene(kMercenaries);
    return scene;
}

void AgentStepOurs(benchmark::State& state) {
    AgentScene& s = Agents();
    // A copy, because the counters run on over the life of the scene and only the difference
    // belongs to this run.
    const NavMeshStats before = s.engine.system<NavMesh>().stats();
    for (auto _ : state) s.StepOurs();
    const auto steps = static_cast<double>(state.iterations() * static_cast<long>(s.agents.size()));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(s.agents.size()));
    const NavMeshStats& after = s.engine.system<NavMesh>().stats();
    // Searches per agent step, with 100 iterations of 51 agents making 5100 steps. Compare it with
    // the bare row: the times are only a fair pair if both sides search about equally often.
    state.counters["corners_per_step"] = static_cast<double>(after.cornerSearches - before.cornerSearches) / steps;
    state.counters["plans_per_step"] = static_cast<double>(after.pathSearches - before.pathSearches) / steps;
    state.counters["goal"] = 1.1;
}

void AgentStepBare(benchmark::State& state) {
    AgentScene& s = Agents();
    // The bare counters also keep running between calls, hence the starting values.
    const long corners = s.bare->cornerSearches, plans = s.bare->pathSearches;
    for (auto _ : state) s.bare->Step(benchmap::kStep);
    const auto steps = static_cast<double>(state.iterations() * static_cast<long>(s.agents.size()));
    state.SetItemsProcessed(state.iterations() * static_cast<long>(s.agents.size()));
    state.counters["corners_per_step"] = static_cast<double>(s.bare->cornerSearches - corners) / steps;
    state.counters["plans_per_step"] = static_cast<double>(s.bare->pathSearches - plans) / steps;
}

void PathQueryOurs(benchmark::State& state) {
    AgentScene& s = Agents();
    NavMesh& nav = s.engine.system<NavMesh>();
    // Reused by all queries, so its storage can carry over from one to the next.
    NavMeshPath path;
    size_t i = 0;
    long corners = 0;
    for (auto _ : state) {
        const auto& q = s.queries[i++ % s.queries.size()];
        nav.CalculatePath(q.first, q.second, path);
        corners += static_cast<long>(path.corners.size());
    }
    benchmark::DoNotOptimize(corners);
}

void PathQueryBare(benchmark::State& state) {
    AgentScene& s = Agents();
    size_t i = 0;
    long corners = 0;
    for (auto _ : state) {
        const auto& q = s.queries[i++ % s.queries.size()];
        // Passes the address of x as an array of three floats, which relies on x, y and z lying
        // next to each other in Vector3.
        corners += s.bare->Path(&q.first.x, &q.second.x);
    }
    benchmark::DoNotOptimize(corners);
}

/* the navmesh itself, in a scene of its own (rebuilding frees the mesh others walk on) */

NavMesh& MeshOnly() {
    static Engine engine;
    static bool made = false;
    if (!made) {
        // Boxes are drawn before soldiers from a fixed seed, so a layout of 0 soldiers still has
        // the same 200 boxes as the agents' scene.
        AddGeometry(engine, benchmap::MakeLayout(0));
        made = true;
    }
    return engine.system<NavMesh>();
}

void NavMeshBuild(benchmark::State& state) {
    NavMesh& nm = MeshOnly();
    for (auto _ : state) {
        state.PauseTiming();
        // Deleting the cache file makes the next Rebuild do the full work. It happens in every
        // iteration with the clock paused, and a file that is already gone does no harm.
        std::remove(nm.cachePath().c_str());
        state.ResumeTiming();
        nm.Rebuild();
    }
}

void NavMeshFromCache(benchmark::State& state) {
    NavMesh& nm = MeshOnly();
    // An untimed rebuild first, so that the timed ones can find a cache file even when the build
    // row did not run.
    nm.Rebuild();
    for (auto _ : state) nm.Rebuild();
    // Tells whether the last rebuild really came from the cache; without that the row's time means
    // something else.
    state.counters["from_cache"] = nm.loadedFromCache();
}

void Register() {
    using benchmark::RegisterBenchmark;
    for (int n : kCounts) {
        const std::string row = "fixed step per soldier, " + std::to_string(n) + " soldiers";
        // The part before the slash must be the same in both names, as it is what joins the two
        // rows into a pair.
        RegisterBenchmark((row + "/ours").c_str(), FixedStepOurs, n)->Unit(benchmark::kMicrosecond);
        RegisterBenchmark((row + "/bare").c_str(), FixedStepBare, n)->Unit(benchmark::kMicrosecond);
    }
    RegisterBenchmark("ray cast/ours", RaycastOurs)->Unit(benchmark::kNanosecond);
    RegisterBenchmark("ray cast/bare", RaycastBare)->Unit(benchmark::kNanosecond);
    RegisterBenchmark("path query/ours", PathQueryOurs)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("path query/bare", PathQueryBare)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("agent path step per agent, 51 agents/ours", AgentStepOurs)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("agent path step per agent, 51 agents/bare", AgentStepBare)->Unit(benchmark::kMicrosecond);
    // Leaves 26, 51 and 102. The smallest and largest counts are run by the growth pair below.
    for (int n : kCounts)
        if (n != kCounts[0] && n != kCounts[4])
            RegisterBenchmark(("map frame per soldier, " + std::to_string(n) + " soldiers/figure").c_str(), MapFrame, n)
                ->Unit(benchmark::kMicrosecond);
    // Growth: the cost per soldier with the most soldiers against the fewest.
    RegisterBenchmark("map frame per soldier, 204 against 13 soldiers/ours", [](benchmark::State& s) {
        MapFrame(s, 204);
        s.counters["goal"] = 1.2;
        s.SetLabel("anchor: the same frame with 13 soldiers");
    })->Unit(benchmark::kMicrosecond);
    // No bare library here: the anchor is our own frame with 13 soldiers. Items are counted per
    // soldier, so the ratio shows how the cost of one soldier grows with the crowd.
    RegisterBenchmark("map frame per soldier, 204 against 13 soldiers/bare", MapFrame, 13)
        ->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("navmesh build/figure", NavMeshBuild)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("navmesh from cache/figure", NavMeshFromCache)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    // Rows have to exist before the run starts. Registering builds no scene, so a filtered run
    // sets up only the scenes its rows ask for.
    Register();
    benchmark::Initialize(&argc, argv);
    // Initialize takes out the flags it knows; anything left over is reported and ends the program
    // with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

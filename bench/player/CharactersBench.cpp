// One headless frame of a map's characters, for 13 to 204 of them: the
// player and NPCs on a floor; each NPC's navigation agent plans towards a
// patrol point and its motor is moved along the agent's desired velocity,
// the way the NPC control does; animators, root motion and physics run as
// in a map. The player walks a circle on its stick, so it stays on the
// floor for the whole run. Rows follow docs/benchmarks.md: the figure is
// the cost per character.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/input/Input.h"
#include "platform/input/TouchStick.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "player/AnimationEventEnd.h"
#include "player/ThirdPersonCharacter.h"
#include "player/ThirdPersonUserControl.h"

using namespace vex;

namespace {

constexpr int kCounts[] = {13, 26, 51, 102, 204};
constexpr float kSpacing = 7.0f;  // between NPC posts

// Walks between two patrol points through the agent, as the NPC control does.
class PatrolDrive : public Component {
public:
    Ref<NavMeshAgent> agent;
    Ref<ThirdPersonCharacter> motor;
    Vector3 a{0}, b{0};
    bool towardsB = true;
    void FixedUpdate() override {
        NavMeshAgent* ag = agent.get();
        if (!ag || !motor) return;
        if (!ag->hasPath() || ag->remainingDistance() <= ag->stoppingDistance) {
            towardsB = !towardsB;
            ag->SetDestination(towardsB ? b : a);
        }
        ag->setNextPosition(transform().position());
        motor->Move(ag->remainingDistance() > ag->stoppingDistance ? ag->desiredVelocity() : Vector3(0), false, false);
    }
};

// Turns the player's stick steadily, so the player walks a circle round the floor's middle.
class CircleStick : public Component {
public:
    float radiansPerSecond = 0.8f;
    void Update() override {
        const float a = static_cast<float>(time().time) * radiansPerSecond;
        engine().system<Input>().SetStickOverride("Movement", Vector2(std::sin(a), std::cos(a)) * 0.6f);
    }
};

GameObject* MakeCharacter(Engine& engine, const std::string& name, const std::string& controller, Vector3 at) {
    GameObject* o = engine.CreateGameObject(name);
    o->transform().setPosition(at);
    o->setLayer(8);
    o->AddComponent<Animator>()->setController(controller);
    o->AddComponent<Rigidbody>()->mass = 60.0f;
    auto* capsule = o->AddComponent<CapsuleCollider>();
    capsule->center = Vector3(0, 0.8f, 0);
    capsule->height = 1.6f;
    capsule->radius = 0.2f;
    o->AddComponent<ThirdPersonCharacter>();
    return o;
}

struct World {
    Engine engine;
    GameObject* player = nullptr;
    float floorHalf = 40.0f;
    float farthest = 0.0f;  // the player's greatest distance from the middle

    explicit World(int characters) {
        const int npcs = characters - 1;
        const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(npcs))));
        const float span = static_cast<float>(columns) * kSpacing;
        floorHalf = std::max(40.0f, span * 0.5f + 10.0f);
        GameObject* floor = engine.CreateGameObject("Floor");
        floor->transform().setPosition(Vector3(0, -0.5f, 0));
        floor->AddComponent<BoxCollider>()->size = Vector3(floorHalf * 2, 1, floorHalf * 2);
        GameObject* cam = engine.CreateGameObject("MainCamera");
        cam->setTag("MainCamera");
        cam->AddComponent<Camera>();
        cam->transform().setPosition(Vector3(0, 3, -6));
        GameObject* canvas = engine.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        engine.CreateGameObject("Movestick", &canvas->transform())->AddComponent<TouchStick>();
        engine.system<NavMesh>().Ensure();

        player = MakeCharacter(engine, "Player", "Player", Vector3(0, 0, 0));
        player->setTag("Player");
        player->AddComponent<ThirdPersonUserControl>()->speedMeUp = 0.3f;
        player->AddComponent<AnimationEventEnd>();
        player->AddComponent<CircleStick>();

        for (int i = 0; i < npcs; ++i) {
            // Posts on a grid round the middle, the player's circle left clear.
            const float x = static_cast<float>(i % columns) * kSpacing - span * 0.5f + 3.5f;
            const float z = static_cast<float>(i / columns) * kSpacing - span * 0.5f + 3.5f;
            GameObject* npc = MakeCharacter(engine, "Soldier" + std::to_string(i), "NPC", Vector3(x, 0, z));
            npc->setTag("Respawn");
            auto* agent = npc->AddComponent<NavMeshAgent>();
            agent->updatePosition = false;
            agent->updateRotation = false;
            agent->stoppingDistance = 0.5f;
            auto* drive = npc->AddComponent<PatrolDrive>();
            drive->agent = agent;
            drive->motor = npc->GetComponent<ThirdPersonCharacter>();
            drive->a = Vector3(x, 0, z);
            drive->b = Vector3(x + 5.0f, 0, z + 3.0f);
        }
        engine.RunFrames(120);  // settled on the floor, walking
    }
    void Frame() {
        engine.Frame(1.0f / 60.0f);
        const Vector3 p = player->transform().position();
        farthest = std::max(farthest, std::hypot(p.x, p.z));
    }
};

World& WorldOf(int characters) {
    static std::map<int, std::unique_ptr<World>> worlds;
    auto& w = worlds[characters];
    if (!w) w = std::make_unique<World>(characters);
    return *w;
}

void CharacterFrame(benchmark::State& state, int characters) {
    World& world = WorldOf(characters);
    for (auto _ : state) world.Frame();
    state.SetItemsProcessed(state.iterations() * characters);
    // Checks that the frame did real work: characters walking, the player still on the floor.
    int walking = 0;
    for (auto* a : world.engine.FindObjectsOfType<Animator>())
        walking += a->GetCurrentAnimatorStateInfo(0).IsName("Grounded") ? 1 : 0;
    state.counters["walking"] = walking;
    int fallen = 0;
    for (auto* a : world.engine.FindObjectsOfType<Animator>()) fallen += a->transform().position().y < -0.5f;
    state.counters["fallen"] = fallen;
    const Vector3 p = world.player->transform().position();
    state.counters["player_on_floor"] = p.y > -0.5f && world.farthest < world.floorHalf ? 1 : 0;
    state.counters["player_farthest_m"] = world.farthest;
}

void Register() {
    for (int n : kCounts)
        if (n != kCounts[0] && n != kCounts[4])
            benchmark::RegisterBenchmark(
                ("character frame per character, " + std::to_string(n) + " characters/figure").c_str(), CharacterFrame,
                n)
                ->Unit(benchmark::kMicrosecond);
    // Growth: the cost per character with the most characters against the fewest.
    benchmark::RegisterBenchmark("character frame per character, 204 against 13 characters/ours",
                                 [](benchmark::State& s) {
                                     CharacterFrame(s, 204);
                                     s.SetLabel("anchor: the same frame with 13 characters");
                                 })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("character frame per character, 204 against 13 characters/bare", CharacterFrame, 13)
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
    Register();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

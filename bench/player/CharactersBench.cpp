// One headless frame of 52 characters (the player and 51 NPCs) on a floor:
// each NPC's navigation agent plans towards a patrol point and its motor is
// moved along the agent's desired velocity, the way the NPC control does;
// animators, root motion and physics run as in a map.
#include <benchmark/benchmark.h>

#include <memory>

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
    World() {
        GameObject* floor = engine.CreateGameObject("Floor");
        floor->transform().setPosition(Vector3(0, -0.5f, 0));
        floor->AddComponent<BoxCollider>()->size = Vector3(80, 1, 80);
        GameObject* cam = engine.CreateGameObject("MainCamera");
        cam->setTag("MainCamera");
        cam->AddComponent<Camera>();
        cam->transform().setPosition(Vector3(0, 3, -6));
        GameObject* canvas = engine.CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
        engine.CreateGameObject("Movestick", &canvas->transform())->AddComponent<TouchStick>();
        engine.system<NavMesh>().Ensure();

        GameObject* player = MakeCharacter(engine, "Player", "Player", Vector3(0, 0, 0));
        player->setTag("Player");
        player->AddComponent<ThirdPersonUserControl>()->speedMeUp = 0.3f;
        player->AddComponent<AnimationEventEnd>();
        engine.system<Input>().SetStickOverride("Movement", Vector2(0.3f, 0.8f));

        for (int i = 0; i < 51; ++i) {
            const float x = static_cast<float>(i % 9) * 7.0f - 28.0f;
            const float z = static_cast<float>(i / 9) * 7.0f - 20.0f;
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
};

void BM_FrameOf52Characters(benchmark::State& state) {
    World world;
    for (auto _ : state) world.engine.Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * 52);
    // How many characters were walking at the end (a check that the frame did real work).
    int walking = 0;
    for (auto* a : world.engine.FindObjectsOfType<Animator>())
        walking += a->GetCurrentAnimatorStateInfo(0).IsName("Grounded") ? 1 : 0;
    state.counters["walking"] = walking;
}
BENCHMARK(BM_FrameOf52Characters)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

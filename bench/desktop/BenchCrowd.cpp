// The benchmark crowd; see BenchCrowd.h.
#include "bench/desktop/BenchCrowd.h"

#include <sched.h>

#include <cmath>
#include <string>

#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderables.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"

namespace vexbench {

namespace {

// The armed soldiers' look: hidden hair, red eyes, the black uniform with the red ribbon.
void dressAsSoldier(vex::GameObject& root) {
    for (vex::MeshRenderer* r : root.GetComponentsInChildren<vex::MeshRenderer>()) {
        // Meshes of other shapes keep their materials; on a character the whole list is replaced,
        // not merged.
        if (r->mesh != vex::MeshShape::Character) continue;
        r->materials = {vex::Material{"hair", "transparent"}, vex::Material{"eyes", "eyeRed"},
                        vex::Material{"uniform", "schoolwear_000_m_Color_Black_Ribbon_Red"},
                        vex::Material{"panty", "pantyWhite"}};
    }
}

}  // namespace

int AddSoldiers(vex::Engine& engine, int count) {
    vex::GameObject* player = engine.Find("Player");
    if (!player) return -1;
    // Spread over the 30 x 30 m map on a jittered grid, facing all ways.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    // 51 soldiers give ceil(7.14) = 8 columns and cells of 3.25 m, so the cell centres run from
    // -11.375 to 11.375 along x.
    const float spacing = 26.0f / static_cast<float>(columns);
    for (int i = 0; i < count; ++i) {
        // Numbering starts at 10 on each call, and AddEffects finds its soldiers by these names,
        // so the two patterns must stay in step.
        vex::GameObject* soldier = engine.CreateGameObject("Schoolgirl_" + std::to_string(10 + i) + "_AI");
        // CountCharacters counts soldiers by this tag.
        soldier->setTag("Respawn");
        const int cx = i % columns, cz = i / columns;
        // The jitter is at most 0.3 of a cell either way, which keeps each soldier inside its own
        // cell, and it depends on i alone, so each run gets the same layout.
        const float jx = std::sin(i * 12.9898f) * 0.3f, jz = std::cos(i * 78.233f) * 0.3f;
        soldier->transform().setPosition(
            vex::Vector3(-13 + (cx + 0.5f + jx) * spacing, 0.3f, -13 + (cz + 0.5f + jz) * spacing));
        // Steps of 137 degrees turn neighbours well apart: 0, 137, 274, then 411 % 360 = 51.
        soldier->transform().setEulerAngles(vex::Vector3(0, static_cast<float>((i * 137) % 360), 0));
        for (vex::Transform* part : player->transform().children()) {
            if (!part->gameObject().activeSelf()) continue;
            // Copying the player's children one by one, not the player itself, leaves the
            // components on her root behind.
            vex::GameObject* copy = engine.Instantiate(part->gameObject(), &soldier->transform());
            copy->transform().setLocalPosition(part->localPosition());
            copy->transform().setLocalRotation(part->localRotation());
        }
        // This has to follow the copying, since it searches the soldier's children for renderers.
        dressAsSoldier(*soldier);
        // The bar set above the head: life and cool-down.
        for (int bar = 0; bar < 2; ++bar) {
            vex::GameObject* b = engine.CreateGameObject("Bar", &soldier->transform());
            // The bars sit at 2.05 and 2.17 m; being 0.08 high, they leave a gap of 0.04 between
            // them.
            b->transform().setLocalPosition(vex::Vector3(0, 2.05f + 0.12f * bar, 0));
            auto* sprite = b->AddComponent<vex::SpriteRenderer>();
            sprite->size = vex::Vector2(0.8f, 0.08f);
            sprite->color = bar == 0 ? vex::Color{0.85f, 0.1f, 0.1f, 1} : vex::Color{0.95f, 0.8f, 0.1f, 1};
        }
    }
    return CountCharacters(engine);
}

void AddEffects(vex::Engine& engine, int count, int particles) {
    for (int i = 0; i < count; ++i) {
        vex::GameObject* o = engine.CreateGameObject("Effect_" + std::to_string(i));
        // Where fights happen: at the hips of every other soldier, else on a grid over the map.
        vex::Vector3 at(-12 + (i % 5) * 6.0f, 1.0f, -12 + (i / 5) * 6.0f);
        // Effect 0 goes to soldier 10, effect 1 to soldier 12; with 51 soldiers (10 to 60) the
        // first 26 effects find one, and later ones keep the grid position.
        if (vex::GameObject* s = engine.Find("Schoolgirl_" + std::to_string(10 + 2 * i) + "_AI"))
            at = s->transform().position() + vex::Vector3(0, 0.8f, 0);
        o->transform().setPosition(at);
        auto* ps = o->AddComponent<vex::ParticleSystem>();
        ps->lifetime = vex::Vector2(0.8f, 1.2f);
        ps->rateOverTime = static_cast<float>(particles);  // a second of life on average
        ps->maxParticles = particles;
        ps->speed = vex::Vector2(1.0f, 2.5f);
        ps->spreadAngle = 35;
        ps->gravity = 1;
        ps->size = vex::Vector2(0.05f, 0.02f);  // droplets
        ps->startColor = vex::Color{0.7f, 0.03f, 0.03f, 1};
        ps->endColor = vex::Color{0.35f, 0.0f, 0.0f, 0};
        // Each effect gets its own fixed seed, so the fountains differ from one another but not
        // from run to run.
        ps->seed = i + 1;
    }
}

int CountCharacters(vex::Engine& engine) {
    int n = static_cast<int>(engine.FindGameObjectsWithTag("Player").size() +
                             engine.FindGameObjectsWithTag("Respawn").size());
    if (engine.Find("CuCat")) ++n;
    return n;
}

int CountParticles(vex::Engine& engine) {
    int n = 0;
    for (vex::ParticleSystem* ps : engine.FindObjectsOfType<vex::ParticleSystem>()) n += ps->particleCount();
    return n;
}

int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Pid 0 asks for the calling thread's own mask, so a run under taskset -c 0 reports 1,
    // whatever the machine has.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return CPU_COUNT(&set);
}

}  // namespace vexbench

// Character bodies on a full Mercenaries map: 51 soldiers, the player and the
// cat (53 characters).
//   PoseAndSkin: one frame of every character's animator step (states, blends,
//     pose written to the bones) and the placing of its body parts on the bones,
//     headless, on one core. Goal: under 0.15 ms.
//   "pose and skinning, 53 characters with models/figure" (scripts/bench.sh row):
//     the same with the characters drawn as skinned models (the NPC bodies and
//     Kirel's cut from assets/models): the animator step, the bones' world
//     matrices and the skinning matrices the renderer uploads. Goal: 150 µs.
//   WindowFrame/bodies vs WindowFrame/figures: the window frame with these
//     bodies against the same characters drawn as fixed figures (no skeleton,
//     no pose), in the same run. Goal: within 1.3x. Needs a display:
//       xvfb-run -s "-screen 0 1280x720x24" build/bin/bench_bodies
//     On a shared machine interleave the two for a fair ratio:
//       ... --benchmark_filter=WindowFrame --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/animation/SkinnedBody.h"
#include "platform/content/SceneFile.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/model/ModelBinding.h"
#include "platform/scene/Engine.h"
#ifdef VEX_BODIES_BENCH_WINDOW
#include "app/Desktop.h"
#include "app/desktop/DesktopSession.h"
#endif

namespace {

using namespace vex;

struct Crowd {
    std::vector<Animator*> animators;
    std::vector<SkinnedBody*> bodies;
};

GameObject* Mesh(Engine& e, Transform* parent, const char* name, const char* skeleton, const char* texture) {
    GameObject* m = e.CreateGameObject(name, parent);
    auto* r = m->AddComponent<MeshRenderer>();
    r->mesh = MeshShape::Character;
    r->skinned = true;
    r->materials = {Material{"outfit", texture}, Material{"underwear", "pantyWhite"}, Material{"hair", "hairTeal"},
                    Material{"eyes", "eyeTeal"}};
    m->AddComponent<SkinnedBody>()->skeleton = skeleton;
    return m;
}

// 51 soldiers in rows walking, running, idling and posing, the player and the cat.
Crowd MakeCrowd(Engine& e, bool bodies) {
    Crowd c;
    const char* const states[] = {"Idle", "Grounded", "Grounded", "Grounded", "SitPose1", "Crawling", "TiedUpStanding"};
    for (int i = 0; i < 51; ++i) {
        const Vector3 at(static_cast<float>(i % 9) * 1.4f - 5.6f, 0, static_cast<float>(i / 9) * 1.6f);
        GameObject* npc = Prefabs::Instantiate(e, "NPC", at, math::Euler(Vector3(0, 180, 0)));
        auto* a = npc->GetComponent<Animator>();
        a->Play(states[i % 7], 0, static_cast<float>(i) / 51.0f);
        a->SetFloat("Forward", i % 7 == 3 ? 1.0f : 0.5f);
        a->SetBool("EquippedWithKatana", i % 5 == 0);
        c.animators.push_back(a);
    }
    GameObject* player = e.CreateGameObject("Player");
    player->setTag("Player");
    player->transform().setPosition(Vector3(0, 0, -1.5f));
    player->transform().setEulerAngles(Vector3(0, 180, 0));
    Prefabs::Instantiate(e, "PlayerArmature", Vector3(0), math::Identity(), &player->transform())->setName("Armature");
    player->transform().Find("Hips")->setLocalPosition(Vector3(0, 0.92f, 0));
    Mesh(e, &player->transform(), "mesh_blazer_000", "Humanoid", "blazer_000_m_Color_flawn_red");
    auto* pa = player->AddComponent<Animator>();
    pa->avatar = "Humanoid";
    pa->setController("Player");
    pa->SetFloat("Forward", 0.8f);
    c.animators.push_back(pa);
    GameObject* cat = e.CreateGameObject("CuCat");
    cat->setTag("Cat");
    cat->transform().setPosition(Vector3(1, 0, -2));
    Prefabs::Instantiate(e, "CatSkeleton", Vector3(0), math::Identity(), &cat->transform());
    Mesh(e, &cat->transform(), "cu_cat_body", "Cat", "cu_cat_d_col_low_tiger_bright");
    auto* ca = cat->AddComponent<Animator>();
    ca->avatar = "Cat";
    ca->setController("Cat");
    ca->SetBool("catRun", true);
    c.animators.push_back(ca);
    for (SkinnedBody* b : e.FindObjectsOfType<SkinnedBody>()) {
        if (!bodies) b->setEnabled(false);
        c.bodies.push_back(b);
    }
    if (!bodies)
        for (Animator* a : c.animators) a->avatar.clear();
    return c;
}

void PoseAndSkin(benchmark::State& state) {
    Log::SetEcho(false);
    Engine engine;
    Crowd crowd = MakeCrowd(engine, true);
    for (Animator* a : crowd.animators) a->Step(1.0f / 60.0f);
    size_t parts = 0;
    for (auto _ : state) {
        for (Animator* a : crowd.animators) a->Step(1.0f / 60.0f);
        parts = 0;
        for (SkinnedBody* b : crowd.bodies) parts += b->Evaluate().size();
        benchmark::DoNotOptimize(parts);
    }
    state.counters["characters"] = static_cast<double>(crowd.animators.size());
    state.counters["parts"] = static_cast<double>(parts);
}
BENCHMARK(PoseAndSkin)->Unit(benchmark::kMicrosecond);

void PoseAndSkinModels(benchmark::State& state) {
    Log::SetEcho(false);
    Engine engine;
    Crowd crowd = MakeCrowd(engine, true);
    // Kirel's mesh takes her cut's model (the NPC prefab already names its body's).
    if (GameObject* mesh = engine.Find("Player/mesh_blazer_000"))
        mesh->GetComponent<MeshRenderer>()->model = "models/Kirel_blazer_000.glb";
    std::vector<std::pair<MeshRenderer*, SkinnedBody*>> skinned;
    for (SkinnedBody* b : crowd.bodies) {
        auto* r = b->gameObject().GetComponent<MeshRenderer>();
        if (r && b->bind() && BindModel(*r, b->skeletonAsset())) skinned.emplace_back(r, b);
    }
    if (skinned.size() < 52) {
        state.SkipWithError("the characters' models do not bind (see the log)");
        return;
    }
    std::vector<Matrix4> palettes;
    for (auto _ : state) {
        for (Animator* a : crowd.animators) a->Step(1.0f / 60.0f);
        palettes.clear();
        for (auto& [r, b] : skinned)
            if (const ModelBinding* m = BindModel(*r, b->skeletonAsset()))
                SkinningMatrices(*m, b->BoneMatrices(), palettes);
        benchmark::DoNotOptimize(palettes.data());
    }
    state.counters["characters"] = static_cast<double>(crowd.animators.size());
    state.counters["models"] = static_cast<double>(skinned.size());
    state.counters["matrices"] = static_cast<double>(palettes.size());
    state.counters["goal"] = 150.0;
}
BENCHMARK(PoseAndSkinModels)
    ->Name("pose and skinning, 53 characters with models/figure")
    ->Unit(benchmark::kMicrosecond);

#ifdef VEX_BODIES_BENCH_WINDOW
void WindowFrame(benchmark::State& state, bool bodies) {
    if (!DesktopAvailable()) {
        state.SkipWithError("no display (run under xvfb-run)");
        return;
    }
    const auto data = std::filesystem::temp_directory_path() / ("vexmoor-bench-bodies-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    Settings::Set("DATA_DIR", data.string());
    Settings::Set("DESKTOP_VSYNC", "false");
    Settings::Set("DESKTOP_FRAME_CAP", "false");
    Log::SetEcho(false);
    Engine engine;
    // The ragdoll scene's stage (light, camera, floor) with the crowd in front of the camera.
    if (!engine.scenes().LoadScene("BodyRagdollTest")) {
        state.SkipWithError("scene BodyRagdollTest does not load");
        return;
    }
    engine.Frame();
    if (GameObject* g = engine.Find("RagdollGirl")) engine.Destroy(g);
    if (GameObject* cam = engine.Find("MainCamera")) {
        cam->transform().setPosition(Vector3(0, 4, -9));
        cam->transform().setEulerAngles(Vector3(20, 0, 0));
    }
    MakeCrowd(engine, bodies);
    DesktopOptions options;
    DesktopSession session(engine, options);
    std::string error;
    if (!session.open(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 30; ++i) session.frame([] { return true; });
    double game = 0, draw = 0;
    for (auto _ : state) {
        session.frame([] { return true; });
        game += session.last().updateMs;
        draw += session.last().drawMs;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["game_ms"] = game / n;
    state.counters["draw_ms"] = draw / n;
    std::filesystem::remove_all(data);
}
BENCHMARK_CAPTURE(WindowFrame, bodies, true)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK_CAPTURE(WindowFrame, figures, false)->Unit(benchmark::kMillisecond)->MinTime(3.0);
#endif

}  // namespace

BENCHMARK_MAIN();

// The shop in the home scene, headless: from the shop button to the end of
// the frame that shows the item list, and from choosing an outfit to the end
// of the frame after it (the worn key stored and the document saved). Both
// must fit in the frame after the press: the goal is one 60 Hz frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "appearance/Catalog.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "state/SaveGame.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameMs = 1000.0 / 60.0;

std::unique_ptr<vex::Engine> Home() {
    const auto dir = std::filesystem::temp_directory_path() / "vexmoor-bench-appearance";
    std::filesystem::create_directories(dir);
    vex::Settings::Set("DATA_DIR", dir.string());
    vex::Log::SetEcho(false);
    auto engine = std::make_unique<vex::Engine>();
    engine->scenes().LoadScene("SceneKirelsHome");
    engine->RunFrames(5);
    return engine;
}

void OpenShop(benchmark::State& state) {
    auto engine = Home();
    auto* save = vex::FindComponent<vex::SaveGame>(*engine, "SaveGame");
    auto* shop = vex::FindComponent<vex::Catalog>(*engine, "Catalog");
    if (!save || !shop) {
        state.SkipWithError("the home scene has no store or shop");
        return;
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        save->uiButtonShop();
        shop->uiButtonsSummary("uiClothesType3");
        engine->Frame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        shop->uiQuitCatalog();
        engine->Frame();
        vex::Log::ClearCapture();
    }
    state.counters["goal"] = kFrameMs;
    state.SetLabel("button to the frame with the list drawn");
}

void ChangeOutfit(benchmark::State& state) {
    auto engine = Home();
    auto* save = vex::FindComponent<vex::SaveGame>(*engine, "SaveGame");
    auto* shop = vex::FindComponent<vex::Catalog>(*engine, "Catalog");
    if (!save || !shop) {
        state.SkipWithError("the home scene has no store or shop");
        return;
    }
    save->uiButtonShop();
    shop->uiButtonsSummary("uiClothesType3");
    engine->Frame();
    // Each press changes the cut too (summer sailor <-> winter blazer), the costlier case.
    const char* outfits[] = {"UNIFORM_SUMMER_SAILOR_CAMOUFLAGE", "UNIFORM_WINTER_BLAZER_CAMOUFLAGE"};
    const char* meshes[] = {"mesh_schoolwear_200", "mesh_blazer_000"};
    const int slots[] = {1, 3};
    const char* textures[] = {"schoolwear_200_m_Color_Camouflage", "blazer_000_m_Color_camouflage"};
    int i = 0;
    for (auto _ : state) {
        const int k = i++ % 2;
        const auto start = Clock::now();
        shop->uiButtonsLense(outfits[k]);
        engine->Frame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        // The new materials are on the shown cut by the end of that frame.
        vex::GameObject* mesh = engine->Find(meshes[k]);
        auto* r = mesh ? mesh->GetComponent<vex::MeshRenderer>() : nullptr;
        if (!r || r->materials[static_cast<size_t>(slots[k])].mainTexture != textures[k]) {
            state.SkipWithError("the outfit was not on the player's body after the frame");
            return;
        }
        vex::Log::ClearCapture();
    }
    state.counters["goal"] = kFrameMs;
    state.SetLabel("press to the new materials at the end of the next frame, cut switch and save included");
}

BENCHMARK(OpenShop)->Name("open the shop, home/figure")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ChangeOutfit)->Name("change an outfit, home/figure")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The player's actions in the real home scene, headless: a HUD button press
// through the dispatcher to the weapon in her hands, and one frame of the home
// with and without the three weapons on her (the frame should not grow much).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Widgets.h"
#include "player/WeaponCarryManager.h"

namespace {

std::unique_ptr<vex::Engine> Home(bool armed) {
    const auto dir = std::filesystem::temp_directory_path() / "vexmoor-bench-actions";
    std::filesystem::create_directories(dir);
    vex::Settings::Set("DATA_DIR", dir.string());
    vex::Log::SetEcho(false);
    auto engine = std::make_unique<vex::Engine>();
    vex::LoadingScene::LoadingSceneName = "SceneKirelsHome";
    if (!engine->scenes().LoadScene("SceneKirelsHome")) return nullptr;
    engine->RunFrames(5);
    if (armed) {
        auto* carry = vex::FindComponent<vex::WeaponCarryManager>(*engine, "WeaponCarryManager");
        for (const char* name : {"Katana", "Crossbow", "Rifle"})
            if (carry) carry->grapWeapon(engine->Find(name));
        engine->RunFrames(2);
    }
    return engine;
}

// One press of the fold-out "Switch" button: the next weapon goes into her hands.
void BM_SwitchWeaponPress(benchmark::State& state) {
    auto engine = Home(true);
    vex::GameObject* switchButton = engine ? engine->FindAny("ButtonSwitchWeapon") : nullptr;
    auto* button = switchButton ? switchButton->GetComponent<vex::Button>() : nullptr;
    if (!button) return state.SkipWithError("no switch button in the home");
    switchButton->transform().parent()->gameObject().SetActive(true);  // the fold-out panel
    for (auto _ : state) {
        button->Press();
        benchmark::DoNotOptimize(vex::AllStaticMemberVariable::boolKirelHasKatanaEquipped);
    }
    vex::Log::ClearCapture();
}
BENCHMARK(BM_SwitchWeaponPress)->Unit(benchmark::kMicrosecond);

void BM_HomeFrame(benchmark::State& state) {
    auto engine = Home(state.range(0) != 0);
    if (!engine) return state.SkipWithError("the home does not load");
    for (auto _ : state) engine->Frame(1.0f / 60.0f);
    vex::Log::ClearCapture();
}
BENCHMARK(BM_HomeFrame)->Arg(0)->Arg(1)->ArgName("weapons_carried")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// The three first-person views in a real window (under Xvfb in CI), in the
// combat arena with a soldier straight ahead: the rifle scope (black sides,
// the crosshair red on the soldier, the rifle's model low on the right), the
// crossbow view (its model across the bottom, a crosshair) and the ego view
// (a dot, no model). Each view is held (time scale 0) and shot once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/Desktop.h"
#include "app/desktop/PngWriter.h"
#include "common/AllStaticMemberVariable.h"
#include "common/LoadingScene.h"
#include "platform/core/Files.h"
#include "platform/core/Settings.h"
#include "platform/scene/Engine.h"
#include "player/UIOptions.h"
#include "player/WeaponCarryManager.h"

namespace vex {
namespace {

namespace fs = std::filesystem;

struct Pixel {
    int r, g, b;
};

Pixel At(const RgbImage& image, int x, int y) {
    const uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2]};
}
bool Dark(Pixel p) { return p.r < 40 && p.g < 40 && p.b < 40; }
bool Red(Pixel p) { return p.r > 170 && p.g < 90 && p.b < 90; }
bool Light(Pixel p) { return p.r > 200 && p.g > 200 && p.b > 200; }

class AimingViews : public ::testing::Test {
protected:
    void SetUp() override {
        if (!DesktopAvailable()) GTEST_SKIP() << "no display (run under xvfb-run)";
        Settings::Set("ASSETS_DIR", VEX_COMBAT_ASSETS);
        fs::create_directories(VEX_SHOTS_OUT);
    }

    // The arena with `weapon` in her hands, 8 m behind the rifle's soldier; `commands` open the view.
    RgbImage shoot(const std::string& file, const char* weapon, std::initializer_list<const char*> commands) {
        const std::string data = std::string(VEX_SHOTS_OUT) + "/" + file + "-data";
        fs::remove_all(data);
        fs::create_directories(data);
        Settings::Set("DATA_DIR", data);
        RgbImage image;
        Engine engine;
        EXPECT_TRUE(engine.scenes().LoadScene("CombatArena")) << engine.scenes().lastError();
        engine.RunSeconds(0.3);
        LoadingScene::LoadingSceneName = AllStaticMemberVariable::SCENE_NAME_MERCENARIES;
        auto* options = FindComponent<UIOptions>(engine, "OptionsWithScript");
        auto* weapons = FindComponent<WeaponCarryManager>(engine, "WeaponCarryManager");
        GameObject* player = engine.Find("Player");
        EXPECT_TRUE(options && weapons && player);
        if (!options || !weapons || !player) return image;
        if (weapon) {
            weapons->grapWeapon(engine.Find(weapon));
            options->uiButtonDynamicOptions("SWITCH_WEAPON");
        }
        player->transform().setPosition(Vector3(-5, 0.05f, 4));
        engine.RunSeconds(0.5);
        for (const char* c : commands) {
            options->uiButtonDynamicOptions(c);
            engine.RunSeconds(1.0);
        }
        engine.time().timeScale = 0.0f;
        DesktopOptions o;
        o.screenshotPath = std::string(VEX_SHOTS_OUT) + "/" + file;
        o.screenshotAfter = engine.time().unscaledTime + 0.1;
        fs::remove(o.screenshotPath);
        EXPECT_EQ(RunDesktop(engine, o, [] { return true; }), 0);
        auto bytes = Files::Read(o.screenshotPath);
        EXPECT_TRUE(bytes.has_value());
        if (!bytes) return image;
        std::string error;
        EXPECT_TRUE(DecodePng(std::vector<uint8_t>(bytes->begin(), bytes->end()), image, &error)) << error;
        return image;
    }
};

TEST_F(AimingViews, ScopeCrossbowAndEgoViewsShowTheirCrosshairsAndModels) {
    const RgbImage rifle = shoot("aim-rifle.png", "Rifle", {"AIM_RIFLE"});
    ASSERT_EQ(rifle.width, 1280);
    EXPECT_TRUE(Dark(At(rifle, 120, 360)) && Dark(At(rifle, 1160, 200))) << "the scope's black sides";
    // The soldier 8 m ahead is under the crosshair: it shows the "gotcha" red.
    EXPECT_TRUE(Red(At(rifle, 640 + 15, 360)) && Red(At(rifle, 640, 360 + 15))) << "the red crosshair";
    EXPECT_TRUE(Dark(At(rifle, 900, 500))) << "the rifle's model, low on the right";

    const RgbImage crossbow = shoot("aim-crossbow.png", "Crossbow", {"AIM_CROSSHAIR"});
    ASSERT_EQ(crossbow.width, 1280);
    EXPECT_FALSE(Dark(At(crossbow, 120, 360))) << "no scope";
    EXPECT_TRUE(Light(At(crossbow, 640 + 15, 360))) << "the crossbow's crosshair";
    EXPECT_TRUE(Dark(At(crossbow, 450, 620))) << "the crossbow's limbs across the bottom";

    const RgbImage ego = shoot("aim-ego.png", nullptr, {"AIM_EGO"});
    ASSERT_EQ(ego.width, 1280);
    EXPECT_TRUE(Light(At(ego, 640, 360))) << "the ego view's dot";
    EXPECT_FALSE(Dark(At(ego, 450, 620))) << "no weapon model";
    EXPECT_FALSE(Dark(At(ego, 120, 360))) << "no scope";
}

}  // namespace
}  // namespace vex

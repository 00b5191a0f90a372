// The play scenes as the player meets them: she runs with the stick held
// fully in each of the four directions for two seconds, turning round first,
// and the third-person rig keeps her on screen while she runs the same speed
// whichever way she goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/LoadingScene.h"
#include "flow/CameraManagerStoryMode.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"
#include "player/UIOptions.h"
#include "presentation/camera/CameraRigFollow.h"
#include "presentation/camera/CameraWallGuard.h"
#include "state/SaveGame.h"

namespace vex {
namespace {

struct Direction {
    const char* name;
    Vector2 stick;
};
const Direction kDirections[] = {{"forward", {0, 1}}, {"back", {0, -1}}, {"right", {1, 0}}, {"left", {-1, 0}}};

struct PlayScene {
    const char* scene;
    // Where each run starts (a free lane of about 8 m in its direction), in the order of kDirections.
    Vector3 starts[4];
};

// The story placeholder is a 30 m square around the origin; the home is a furnished 9 m room;
// the lanes on the Mercenaries maps lie in the open ground round each map's start point.
const Vector3 kMapStarts[4] = {{0, 0.05f, -8}, {0, 0.05f, 8}, {-8, 0.05f, 0}, {8, 0.05f, 0}};
const PlayScene kScenes[] = {
    {"SceneKirelsHome", {{-4.5f, 0.05f, 17.1f}, {-4.5f, 0.05f, 24.9f}, {-6.4f, 0.05f, 19.3f}, {1.5f, 0.05f, 19.3f}}},
    {"SceneFinalOutputSelectionReal", {kMapStarts[0], kMapStarts[1], kMapStarts[2], kMapStarts[3]}},
    // Maps 1 and 2 start looking south (-z), map 3 north.
    {"SceneKirelsMercenaries", {{12, 3.05f, 44}, {12, 3.05f, 30}, {24, 3.05f, 45}, {0, 3.05f, 45}}},
    {"SceneKirelsMercenaries_Map_2", {{-15, 3.05f, 47}, {-15, 3.05f, 32}, {-6, 3.05f, 47.5f}, {-26, 3.05f, 47.5f}}},
    {"SceneKirelsMercenaries_Map_3", {{-42, 2.05f, 28}, {-42, 2.05f, 46}, {-46, 2.05f, 44}, {-34, 2.05f, 44}}},
};

// Her middle lies inside the picture, in front of the camera.
bool OnScreen(const Camera& cam, const Vector3& feet) {
    const Vector3 v = cam.WorldToViewportPoint(feet + Vector3(0, 0.9f, 0));
    return v.z > cam.nearClip && v.x > 0.02f && v.x < 0.98f && v.y > 0.02f && v.y < 0.98f;
}

class PlaySceneWalk : public ::testing::TestWithParam<PlayScene> {};

TEST_P(PlaySceneWalk, FullStickEveryWayKeepsHerInViewAtOneSpeed) {
    const PlayScene& c = GetParam();
    Engine engine;
    LoadingScene::LoadingSceneName = c.scene;
    ASSERT_TRUE(engine.scenes().LoadScene(c.scene)) << engine.scenes().lastError();
    engine.RunFrames(3);
    // The play HUD with the stick, as each scene's start-up shows it.
    auto* save = FindComponent<SaveGame>(engine, "SaveGame");
    ASSERT_NE(save, nullptr);
    save->showEverything();
    save->movestickEnabled(true);
    // A map opens with its camera flight; she plays once it is skipped.
    if (auto* flight = FindComponent<CameraManagerStoryMode>(engine, "CameraManagerStoryMode")) flight->uiButtonSkip();
    // This is about her walk and the rig: a map's soldiers, who would see her and come for her, go.
    for (GameObject* soldier : engine.FindGameObjectsWithTag("Respawn")) engine.Destroy(soldier);
    engine.RunSeconds(0.5);

    GameObject* player = engine.Find("Player");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(FindComponent<CameraRigFollow>(engine, "FINAL_Camera"), nullptr);
    ASSERT_NE(FindComponent<CameraWallGuard>(engine, "FINAL_Camera"), nullptr);
    Input& input = engine.system<Input>();

    std::vector<float> speeds;
    for (int d = 0; d < 4; ++d) {
        const Direction& dir = kDirections[d];
        SCOPED_TRACE(std::string(c.scene) + " " + dir.name);
        // To the start of this direction's lane, still facing the way she ran before.
        player->transform().setPosition(c.starts[d]);
        if (auto* body = player->GetComponent<Rigidbody>()) body->setVelocity(Vector3(0, 0, 0));
        engine.RunSeconds(0.5);

        // The way the stick means, on the ground, from the camera's view at the start.
        Camera* cam = Camera::Main(engine);
        ASSERT_NE(cam, nullptr);
        const Transform& ct = cam->transform();
        const Vector3 forward = glm::normalize(ct.forward() * Vector3(1, 0, 1));
        const Vector3 right = glm::normalize(ct.right() * Vector3(1, 0, 1));
        const Vector3 want = glm::normalize(dir.stick.y * forward + dir.stick.x * right);

        input.SetStickOverride("Movement", dir.stick);
        Vector3 windowStart(0), windowEnd(0);
        int offScreenFrames = 0;
        for (int frame = 1; frame <= 120; ++frame) {
            engine.Frame(1.0f / 60.0f);
            cam = Camera::Main(engine);
            ASSERT_NE(cam, nullptr);
            if (!OnScreen(*cam, player->transform().position())) ++offScreenFrames;
            // Her speed once she has turned round and got going, before any wall of the home.
            if (frame == 24) windowStart = player->transform().position();
            if (frame == 84) windowEnd = player->transform().position();
        }
        input.ClearStickOverride("Movement");
        EXPECT_EQ(offScreenFrames, 0);

        const Vector3 moved = (windowEnd - windowStart) * Vector3(1, 0, 1);
        const float speed = glm::length(moved);  // metres per second over the 1 s window
        EXPECT_GT(speed, 2.0f);
        if (speed > 0.0f) {
            EXPECT_GT(glm::dot(moved / speed, want), 0.97f) << "she runs the way the stick points";
        }
        speeds.push_back(speed);
    }
    ASSERT_EQ(speeds.size(), 4u);
    const auto [slowest, fastest] = std::minmax_element(speeds.begin(), speeds.end());
    EXPECT_LE(*fastest, *slowest * 1.15f) << "forward " << speeds[0] << ", back " << speeds[1] << ", right "
                                          << speeds[2] << ", left " << speeds[3] << " m/s";
}

// Following her leaves the rest of the rig as it was: a drag on the right half turns the pivot, the
// stick then means the turned camera's directions, and the crawl height of the pivot lowers the view.
TEST(PlaySceneRig, TouchTurningAndCrawlHeightStillWorkWhileItFollows) {
    Engine engine;
    LoadingScene::LoadingSceneName = "SceneKirelsMercenaries";
    ASSERT_TRUE(engine.scenes().LoadScene("SceneKirelsMercenaries")) << engine.scenes().lastError();
    engine.RunFrames(3);
    auto* save = FindComponent<SaveGame>(engine, "SaveGame");
    ASSERT_NE(save, nullptr);
    save->showEverything();
    save->movestickEnabled(true);
    if (auto* flight = FindComponent<CameraManagerStoryMode>(engine, "CameraManagerStoryMode")) flight->uiButtonSkip();
    engine.RunSeconds(0.3);
    Transform& pivot = engine.Find("FINAL_Camera/GameObjectPivot")->transform();
    Transform& cam = engine.Find("MainCamera")->transform();
    GameObject* player = engine.Find("Player");
    Input& input = engine.system<Input>();

    // Drag right from the middle of the right half (pixels from the top left) and hold.
    input.PointerDown(0, Vector2(900, 360));
    engine.Frame();
    input.PointerMove(0, Vector2(1100, 360));
    for (int i = 0; i < 200 && glm::degrees(std::atan2(cam.forward().x, cam.forward().z)) < 60.0f; ++i) engine.Frame();
    input.PointerUp(0, Vector2(1100, 360));
    engine.RunFrames(2);
    const Vector3 look = glm::normalize(cam.forward() * Vector3(1, 0, 1));
    ASSERT_GT(glm::degrees(std::atan2(look.x, look.z)), 45.0f) << "the drag did not turn the pivot";

    // Forward now runs the way the turned camera looks, and the rig comes along.
    const Vector3 from = player->transform().position();
    input.SetStickOverride("Movement", Vector2(0, 1));
    engine.RunSeconds(1.5);
    input.ClearStickOverride("Movement");
    const Vector3 ran = (player->transform().position() - from) * Vector3(1, 0, 1);
    ASSERT_GT(glm::length(ran), 3.0f);
    EXPECT_GT(glm::dot(glm::normalize(ran), look), 0.95f);
    engine.RunSeconds(1.0);
    EXPECT_LT(glm::length((engine.Find("FINAL_Camera")->transform().position() - player->transform().position()) *
                          Vector3(1, 0, 1)),
              0.05f);

    // The crawl height (pivot at 0.6, standing 1.3): the camera goes down with it and she stays on screen.
    auto* options = FindComponent<UIOptions>(engine, "OptionsWithScript");
    ASSERT_NE(options, nullptr);
    const float standing = cam.position().y;
    options->makeCamLower();
    engine.RunFrames(3);
    EXPECT_NEAR(pivot.localPosition().y, 0.6f, 1e-4f);
    EXPECT_NEAR(cam.position().y, standing - 0.7f, 0.05f);
    EXPECT_TRUE(OnScreen(*Camera::Main(engine), player->transform().position()));
    options->makeCamHigher();
    engine.RunFrames(3);
    EXPECT_NEAR(cam.position().y, standing, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Scenes, PlaySceneWalk, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<PlayScene>& p) { return std::string(p.param.scene); });

}  // namespace
}  // namespace vex

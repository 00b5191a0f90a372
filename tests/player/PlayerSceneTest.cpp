// The player as scene content: a floor, a camera, the stick and the player
// from tests/player/fixtures/scenes. She walks with the stick relative to the
// camera, the stick helper holds the stick released while the game is
// paused, and a broken controller stops the scene from loading.
#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "common/InputFlags.h"
#include "platform/core/Settings.h"
#include "platform/input/TouchStick.h"
#include "player/ThirdPersonCharacter.h"

using namespace vex;
using testing_player::ResetStatics;

namespace {
struct PlayerScene : ::testing::Test {
    Engine engine;
    std::string assets;
    void SetUp() override {
        ResetStatics();
        // The shipped controllers come from the real assets, the scenes from the fixtures.
        ASSERT_TRUE(AnimatorControllers::Load("Player"));
        assets = Settings::Get("ASSETS_DIR");
        Settings::Set("ASSETS_DIR", VEX_TEST_FIXTURES);
    }
    void TearDown() override {
        Settings::Set("ASSETS_DIR", assets);
        ResetStatics();
    }
};
}  // namespace

TEST_F(PlayerScene, WalksWithTheStickRelativeToTheCameraAndStopsWhilePaused) {
    ASSERT_TRUE(engine.scenes().LoadScene("PlayerWalkTest")) << engine.scenes().lastError();
    GameObject* player = engine.Find("Player");
    ASSERT_NE(player, nullptr);
    auto* stick = TouchStick::Find(engine);
    ASSERT_NE(stick, nullptr);
    engine.RunSeconds(0.5);

    stick->OnPointerDown(Vector2(640, 360));
    stick->OnDrag(Vector2(640, 260));  // up: forward, i.e. the camera's way (+X)
    engine.RunSeconds(1.5);
    const Vector3 walked = player->transform().position();
    EXPECT_GT(walked.x, 2.0f);
    EXPECT_NEAR(walked.z, 0.0f, 0.5f);
    EXPECT_NEAR(math::EulerAngles(player->transform().rotation()).y, 90.0f, 5.0f);

    // Paused: the helper lets go of the stick and she comes to a stop.
    InputFlags::gameIsPausedExtern = true;
    engine.RunSeconds(0.1);
    EXPECT_FALSE(stick->held());
    engine.RunSeconds(1.0);
    const Vector3 stopped = player->transform().position();
    engine.RunSeconds(0.5);
    EXPECT_NEAR(glm::length(player->transform().position() - stopped), 0.0f, 0.05f);
}

TEST_F(PlayerScene, BrokenControllerIsALoadErrorNamingTheFiles) {
    EXPECT_FALSE(engine.scenes().LoadScene("BrokenControllerTest"));
    const std::string& err = engine.scenes().lastError();
    EXPECT_NE(err.find("BrokenControllerTest.json"), std::string::npos) << err;
    EXPECT_NE(err.find("NPC1"), std::string::npos) << err;
    EXPECT_NE(err.find("controller"), std::string::npos) << err;
    EXPECT_NE(err.find("animators/Broken.json"), std::string::npos) << err;
    EXPECT_NE(err.find("unknown state 'Walk'"), std::string::npos) << err;
    EXPECT_EQ(engine.Find("NPC1"), nullptr);
}

// The rig's root following the player: it glides after a target that moves in
// physics steps, stays within its lag of her at a run, jumps with a teleport,
// and leaves the pivot's turn and height alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Transform.h"
#include "presentation/camera/CameraRigFollow.h"

namespace vex::test {
namespace {

// Moves its object in fixed steps only, the way the physics moves the player.
struct SteppedRunner : Component {
    Vector3 velocity{0, 0, 5};
    void FixedUpdate() override { transform().setPosition(transform().position() + velocity * time().deltaTime); }
};

struct FollowWorld {
    Engine engine;
    GameObject* player = engine.CreateGameObject("Player");
    SteppedRunner* runner = player->AddComponent<SteppedRunner>();
    GameObject* rig = engine.CreateGameObject("FINAL_Camera");
    CameraRigFollow* follow = rig->AddComponent<CameraRigFollow>();
    GameObject* pivot = engine.CreateGameObject("GameObjectPivot", &rig->transform());
};

TEST(CameraRigFollow, GlidesAfterSteppedRunningWithinItsLag) {
    FollowWorld w;
    w.player->transform().setPosition(Vector3(1, 0, 2));
    w.engine.Frame();
    EXPECT_EQ(w.rig->transform().position(), Vector3(1, 0, 2));  // on her from the first frame

    // 5 m/s in 50 steps a second, drawn at 60 frames: she moves 0 or 10 cm a frame.
    w.engine.RunSeconds(1.0);
    float herMin = 1e9f, herMax = 0, rigMin = 1e9f, rigMax = 0, lagMax = 0;
    for (int i = 0; i < 120; ++i) {
        const float herBefore = w.player->transform().position().z, rigBefore = w.rig->transform().position().z;
        w.engine.Frame(1.0f / 60.0f);
        const float her = w.player->transform().position().z - herBefore;
        const float rig = w.rig->transform().position().z - rigBefore;
        herMin = std::min(herMin, her), herMax = std::max(herMax, her);
        rigMin = std::min(rigMin, rig), rigMax = std::max(rigMax, rig);
        lagMax = std::max(lagMax, glm::length(w.player->transform().position() - w.rig->transform().position()));
    }
    EXPECT_NEAR(herMax - herMin, 0.1f, 1e-3f);  // the steps the physics makes
    EXPECT_LT(rigMax - rigMin, 0.03f);          // the rig's frames differ far less
    EXPECT_LE(lagMax, w.follow->maxLag + 1e-4f);
    EXPECT_GT(lagMax, 0.05f);  // it does ease rather than copy

    // Stopped: it settles on her.
    w.runner->velocity = Vector3(0, 0, 0);
    w.engine.RunSeconds(1.0);
    EXPECT_LT(glm::length(w.player->transform().position() - w.rig->transform().position()), 1e-3f);
}

TEST(CameraRigFollow, FollowsATeleportAtOnceAndKeepsThePivotsTurnAndHeight) {
    FollowWorld w;
    w.runner->velocity = Vector3(0, 0, 0);
    w.pivot->transform().setLocalPosition(Vector3(0, 1.3f, 0));
    w.pivot->transform().setLocalEulerAngles(Vector3(10, 40, 0));
    w.engine.RunFrames(5);

    w.player->transform().setPosition(Vector3(20, 0, -7));  // a start point, a scene change
    w.engine.Frame();
    EXPECT_EQ(w.rig->transform().position(), Vector3(20, 0, -7));
    EXPECT_NEAR(glm::length(w.pivot->transform().localPosition() - Vector3(0, 1.3f, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(w.pivot->transform().localEulerAngles().y, 40.0f, 1e-3f);

    // Without a player there is nothing to follow and the rig stays where it is.
    w.engine.Destroy(w.player);
    w.engine.RunFrames(3);
    EXPECT_EQ(w.rig->transform().position(), Vector3(20, 0, -7));
}

}  // namespace
}  // namespace vex::test

// Mouse look in a real scene: the right button held and the mouse moved turn
// the game's camera (through the touch turning of its camera rig, as a
// finger dragging on the right half would); without the button the same
// movement turns nothing. Runs without a window (the input bridge alone).
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/desktop/InputBridge.h"
#include "platform/render/Renderables.h"
#include "platform/scene/Engine.h"

namespace vex {
namespace {

SDL_Event motion(int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 600;
    e.motion.y = 300;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

SDL_Event rightButton(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 600;
    e.button.y = 300;
    return e;
}

TEST(MouseLook, TheRightButtonHeldTurnsTheGameCameraInTheHome) {
    Engine engine;
    ASSERT_TRUE(engine.scenes().LoadScene("SceneKirelsHome")) << engine.scenes().lastError();
    InputBridge bridge(engine);
    auto frames = [&](int n, int dx) {
        for (int i = 0; i < n; ++i) {
            if (dx != 0) bridge.handle(motion(dx, 0), false);
            bridge.beginFrame(1280, 720);
            engine.Frame(1.0f / 60.0f);
        }
    };
    auto forward = [&] {
        Camera* cam = Camera::Main(engine);
        return cam ? cam->transform().forward() : Vector3(0, 0, 0);
    };
    frames(120, 0);  // settle
    const Vector3 before = forward();
    ASSERT_GT(glm::length(before), 0.5f);
    frames(30, 12);  // moving without the button: nothing turns
    EXPECT_GT(glm::dot(forward(), before), 0.9999f);

    bridge.handle(rightButton(SDL_MOUSEBUTTONDOWN), false);
    frames(40, 12);
    bridge.handle(rightButton(SDL_MOUSEBUTTONUP), false);
    frames(30, 0);
    const Vector3 after = forward();
    const float yaw = glm::degrees(std::acos(std::clamp(
        glm::dot(glm::normalize(Vector3(before.x, 0, before.z)), glm::normalize(Vector3(after.x, 0, after.z))), -1.0f,
        1.0f)));
    EXPECT_GT(yaw, 5.0f) << "the camera did not turn";
}

// The turn a player gets from a slow, steady drag: 500 px of mouse movement
// spread over 4 s with the right button held, at the default mouse speed.
TEST(MouseLook, ASteadyDragTurnsAtAPlayableSpeed) {
    Engine engine;
    ASSERT_TRUE(engine.scenes().LoadScene("SceneKirelsHome")) << engine.scenes().lastError();
    InputBridge bridge(engine);
    auto yawOf = [&] {
        Camera* cam = Camera::Main(engine);
        const Vector3 f = cam ? cam->transform().forward() : Vector3(0, 0, 1);
        return glm::degrees(std::atan2(f.x, f.z));
    };
    for (int i = 0; i < 120; ++i) {
        bridge.beginFrame(1280, 720);
        engine.Frame(1.0f / 60.0f);
    }
    float turned = 0, last = yawOf();
    auto frame = [&] {
        bridge.beginFrame(1280, 720);
        engine.Frame(1.0f / 60.0f);
        float now = yawOf(), d = now - last;
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        turned += d;
        last = now;
    };
    bridge.handle(rightButton(SDL_MOUSEBUTTONDOWN), false);
    const int kFrames = 240, kPixels = 500;
    int sent = 0;
    for (int i = 1; i <= kFrames; ++i) {
        const int to = kPixels * i / kFrames;
        if (to > sent) bridge.handle(motion(to - sent, 0), false);
        sent = to;
        frame();
    }
    bridge.handle(rightButton(SDL_MOUSEBUTTONUP), false);
    for (int i = 0; i < 30; ++i) frame();
    const float speed = std::fabs(turned) / 4.0f;
    RecordProperty("degreesPerSecond", std::to_string(speed));
    std::printf("500 px over 4 s turned %.1f degrees (%.0f degrees/s)\n", std::fabs(turned), speed);
    EXPECT_GE(speed, 120.0f);
    EXPECT_LE(speed, 200.0f);
}

}  // namespace
}  // namespace vex

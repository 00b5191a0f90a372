// Frame and fixed-step time of the running engine.
#pragma once

namespace vex {

struct Time {
    static constexpr float kDefaultFixedDelta = 0.02f;

    float deltaTime = 0.0f;  // scaled; the fixed step inside FixedUpdate
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = kDefaultFixedDelta;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;  // a long frame counts as at most this
    double time = 0.0;                     // scaled game time at the start of this frame
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    double realtimeSinceStartup = 0.0;
    long frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace vex

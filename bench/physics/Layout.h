// The map the physics benchmarks run on, as plain numbers, so that our
// world and the bare library's anchors are built from the same layout: a
// 100 x 100 floor, 200 boxes and a number of soldiers (each a capsule body
// with a stealth-kill trigger sphere in front of it).
#pragma once

#include <cmath>
#include <random>
#include <vector>

namespace benchmap {

struct Box {
    float x, z, yawDeg, sizeX, sizeZ;  // 2 m tall, standing on the floor
};

struct Layout {
    std::vector<Box> boxes;
    std::vector<std::pair<float, float>> soldiers;             // x, z on the floor
    std::vector<std::vector<std::pair<float, float>>> routes;  // four patrol points each, in turn
};

// Soldier and trigger measures (the game's soldier prefab).
constexpr float kCapsuleRadius = 0.3f;
constexpr float kCapsuleHeight = 1.8f;
constexpr float kCapsuleCenterY = 0.9f;
constexpr float kTriggerRadius = 0.5f;
constexpr float kTriggerY = 1.0f, kTriggerZ = -0.6f;
constexpr float kStep = 0.02f;

inline Layout MakeLayout(int soldiers) {
    Layout l;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-45.0f, 45.0f), size(0.5f, 3.0f);
    for (int i = 0; i < 200; ++i) {
        Box b;
        b.x = pos(rng);
        b.z = pos(rng);
        b.yawDeg = pos(rng) * 4.0f;
        b.sizeX = size(rng);
        b.sizeZ = size(rng);
        l.boxes.push_back(b);
    }
    // Each soldier guards a post: a 12 m square walked round from where it
    // starts, so every soldier costs the same on average at any count.
    for (int i = 0; i < soldiers; ++i) {
        const float x = pos(rng), z = pos(rng);
        l.soldiers.emplace_back(x, z);
        const float sx = x > 0 ? -12.0f : 12.0f, sz = z > 0 ? -12.0f : 12.0f;
        l.routes.push_back({{x + sx, z}, {x + sx, z + sz}, {x, z + sz}, {x, z}});
    }
    return l;
}

// The walking velocity soldier i is given at step k: circles of a few metres,
// the same on both sides of a comparison.
inline void WalkVelocity(int i, long k, float& vx, float& vz) {
    const float a = static_cast<float>(i) * 0.7f + static_cast<float>(k) * 0.05f;
    vx = 1.5f * std::cos(a);
    vz = 1.5f * std::sin(a);
}

}  // namespace benchmap

// The map the physics benchmarks run on, as plain numbers, so that our
// world and the bare library's anchors are built from the same layout: a
// 100 x 100 floor, 200 boxes and a number of soldiers (each a capsule body
// with a stealth-kill trigger sphere in front of it). MakeMapLayout keeps
// the Mercenaries map's density instead (51 soldiers and 200 boxes to the
// 100 x 100 floor), growing the floor with the count.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace benchmap {

struct Box {
    float x, z, yawDeg, sizeX, sizeZ;  // 2 m tall, standing on the floor
};

struct Layout {
    float floorSide = 100.0f;  // square, centred on the origin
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

inline Layout MakeLayout(int soldiers, float floorSide = 100.0f, int boxes = 200) {
    Layout l;
    l.floorSide = floorSide;
    std::mt19937 rng(7);
    // Boxes and posts keep 5 m from the edges.
    const float reach = floorSide * 0.5f - 5.0f;
    std::uniform_real_distribution<float> pos(-reach, reach), size(0.5f, 3.0f), yaw(-180.0f, 180.0f);
    for (int i = 0; i < boxes; ++i) {
        Box b;
        b.x = pos(rng);
        b.z = pos(rng);
        b.yawDeg = yaw(rng);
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

// As many soldiers and boxes to the square metre as on the Mercenaries map
// (51 soldiers, 200 boxes, 100 x 100), on a floor as large as that takes.
constexpr int kMapSoldiers = 51;
inline Layout MakeMapLayout(int soldiers) {
    const float share = static_cast<float>(std::max(soldiers, 1)) / static_cast<float>(kMapSoldiers);
    return MakeLayout(soldiers, 100.0f * std::sqrt(share), static_cast<int>(std::lround(200.0f * share)));
}

// The walking velocity soldier i is given at step k: circles of a few metres,
// the same on both sides of a comparison.
inline void WalkVelocity(int i, long k, float& vx, float& vz) {
    const float a = static_cast<float>(i) * 0.7f + static_cast<float>(k) * 0.05f;
    vx = 1.5f * std::cos(a);
    vz = 1.5f * std::sin(a);
}

}  // namespace benchmap

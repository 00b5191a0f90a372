// RaycastCube: the eyes of an armed NPC, on its vision cube (child 1 of the
// NPC). In the Mercenaries maps it works every second frame and, while the
// player is within 15 units, casts a volley of rays from its eye points
// (children 1-5, 7 and 8) every fourth working frame. The first ray that
// meets the player raises the alarm, once: alert icon, shout, chase, and the
// treasure objective fails. Walls, cover and other bodies stop a ray.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/Object.h"
#include "platform/scene/Routine.h"

namespace vex {

class RaycastCube : public Component {
public:
    AudioClipRef alert;
    AudioClipRef alertIntruder, alertIntruder2;
    bool playedAlert = false;
    Ref<GameObject> player;
    int distanceRaycast = 14;
    bool everySecondRaycast = true;
    int rayCastThree = 0;

    // Players farther than this from the cube are never looked for.
    static constexpr float kSightGate = 15.0f;
    // The children of the cube that are eye points, in the order they look.
    static constexpr int kEyePoints[7] = {1, 2, 3, 4, 5, 7, 8};

    void Start() override;
    void Update() override;
    void doAlert();

    // The last volley, for the debug view: one entry per ray cast.
    struct Ray {
        Vector3 from{0.0f}, to{0.0f};
        bool hitPlayer = false;
        bool hitSomething = false;
    };
    // The last volley as one line of text, for scripts and the debug view.
    std::string debugVolley() const;
    const std::vector<Ray>& lastVolley() const { return lastVolley_; }
    long volleys() const { return volleys_; }
    // One volley now (the watch's rays without its frame and distance gates).
    void castVolley();

private:
    Routine WaitForIntruderSound(float waitTime);
    std::vector<Ray> lastVolley_;
    long volleys_ = 0;
};

}  // namespace vex

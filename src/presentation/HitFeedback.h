// What a hit feels like on screen. When she is struck (her life bar's fill
// drops, or `struck()` is called) red bands flash at the screen's edges and
// the third-person camera shakes briefly (CameraWallGuard adds
// `shakeOffset()`); when her blow, bolt or shot lands (`hitLanded()`) a mark
// flashes at the crosshair.
#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace vex {

class Image;
class Text;
class Engine;

class HitFeedback : public Component {
public:
    std::vector<Ref<GameObject>> edges;  // the red bands (images), shown while flashing
    Ref<Text> hitMarker;                 // the mark at the crosshair
    Ref<Image> lifeFill;                 // her life bar: a drop in its fill is a hit taken
    float flashSeconds = 0.45f;
    float flashAlpha = 0.55f;
    float shakeSeconds = 0.3f;
    float shakeMetres = 0.07f;
    float markerSeconds = 0.35f;

    void Start() override;
    void LateUpdate() override;

    void struck();
    void hitLanded();
    // Where the camera sits off its place this frame because of a hit (zero when calm).
    Vector3 shakeOffset() const;
    bool flashing() const;

    // The scene's feedback ("HitFeedback" below the HUD), or null.
    static HitFeedback* Of(Engine& engine);

private:
    double struckAt_ = -1e9;
    double landedAt_ = -1e9;
    float lastFill_ = -1.0f;
};

}  // namespace vex

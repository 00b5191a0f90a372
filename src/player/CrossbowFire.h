// The first-person crossbow ("CrossbowOnCamera"): loading a bolt, firing it as
// a physics body, and the model's four legacy clips. In the Mercenaries maps
// every shot costs an arrow of the save document and loading needs one.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/Object.h"

namespace vex {

class CrossbowAnimationScript : public Component {
public:
    void Start() override;
    void loadAnimation1();
    void loadAnimation2();
    void loadAnimation3();
    void loadAnimation4();
};

class CrossbowFire : public Component {
public:
    Ref<GameObject> prefabArrow;
    Ref<GameObject> arrowToSee;
    AudioClipRef crossbowReload;
    AudioClipRef crossbowFire;
    Ref<GameObject> curArrow;
    bool currentLoaded = false;
    float myForce = 1000.0f;

    void loadArcherToCrossbow(CrossbowAnimationScript* crossbowAnimationScript);
    void shootArcherToCrossbow();
    // Along which the bolt leaves `muzzle`: at the point under the view's crosshair (the
    // centre of the main camera's picture), so it lands where the player aims.
    Vector3 aimDirection(const Vector3& muzzle) const;
    void setCorrectUIButtons(GameObject* reloadCrossbowArrow, GameObject* shootCrossbowArrow);
};

}  // namespace vex

// The player's input: every physics step reads the on-screen stick
// "Movement", makes the move relative to the current camera, pushes the
// character forward on top of the animation, halves the move while the left
// shift key is held, and hands it to the motor.
#pragma once

#include "platform/input/TouchStick.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "player/ThirdPersonCharacter.h"

namespace vex {

class ThirdPersonUserControl : public Component {
public:
    Ref<ThirdPersonCharacter> m_Character;
    Ref<GameObject> m_Cam;  // the object of the camera that movement is relative to
    Vector3 m_CamForward{0, 0, 0};
    Vector3 m_Move{0, 0, 0};
    float speedMeUp = 10.0f;  // forward push speed

    // Movement becomes relative to this camera; nullptr keeps the previous one.
    void updateMainCamera(GameObject* curMainCamera);
    // The same for other folders and scripts: the camera object by name or path ("" is ignored).
    void updateMainCameraNamed(const std::string& cameraObject);
    // The push factor k for the animator's forward amount f.
    static float ForwardPushFactor(float f);

    void Start() override;
    void FixedUpdate() override;

private:
    Ref<TouchStick> stick_;
};

}  // namespace vex

// The player's animation-event sounds: footsteps while walking, light
// breathing every sixth walk cycle event and when idle, and the jump sound.
// Bound by the events of the player's animator controller.
#pragma once

#include <cstdint>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

namespace vex {

class AnimationEventEnd : public Component {
public:
    AudioClipRef foodStepSound;
    AudioClipRef lightBreathing;
    AudioClipRef heavyBreathing;  // never played
    AudioClipRef jumpSoundEffect;
    int32_t miniCounter = 0;
    int32_t miniCounterForIdle = 0;

    // Footstep at the character when its animator's "Forward" is at least 0.1; `value` is ignored.
    void DoFootStepsSound(float value);
    // Breathing on the seventh call and then on every sixth.
    void DoLightBreathing();
    void DoLightBreathingWhenIdle();
    // "JUMP" plays the jump sound; other names play nothing.
    void playClipAtPlayerSPosition(const std::string& name);

private:
    void playHere(const AudioClipRef& clip);
};

}  // namespace vex

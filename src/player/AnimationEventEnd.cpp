// Footstep, breathing and jump sounds raised by the player's animations.
#include "player/AnimationEventEnd.h"

#include "platform/animation/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"

namespace vex {

// Plays one-shot sounds at the character's position when the methods registered here are called.
// The two breathing methods work together through miniCounterForIdle: DoLightBreathing raises it,
// and DoLightBreathingWhenIdle only tests and clears it.
VEX_COMPONENT(AnimationEventEnd, Component) {
    t.field("foodStepSound", &AnimationEventEnd::foodStepSound);
    t.field("lightBreathing", &AnimationEventEnd::lightBreathing);
    t.field("heavyBreathing", &AnimationEventEnd::heavyBreathing);
    t.field("jumpSoundEffect", &AnimationEventEnd::jumpSoundEffect);
    t.field("miniCounter", &AnimationEventEnd::miniCounter);
    t.field("miniCounterForIdle", &AnimationEventEnd::miniCounterForIdle);
    t.method("DoFootStepsSound", &AnimationEventEnd::DoFootStepsSound);
    t.method("DoLightBreathing", &AnimationEventEnd::DoLightBreathing);
    t.method("DoLightBreathingWhenIdle", &AnimationEventEnd::DoLightBreathingWhenIdle);
    t.method("playClipAtPlayerSPosition", &AnimationEventEnd::playClipAtPlayerSPosition);
}

void AnimationEventEnd::playHere(const AudioClipRef& clip) {
    engine().system<AudioSystem>().PlayClipAtPoint(clip, transform().position());
}

void AnimationEventEnd::DoFootStepsSound(float) {
    const Animator* a = GetComponent<Animator>();
    // Without an animator there is no sound. A "Forward" of 0.05 or a negative one is silent too.
    if (a && a->GetFloat("Forward") >= 0.1f) playHere(foodStepSound);
}

void AnimationEventEnd::DoLightBreathing() {
    // The test comes before the increment: from 0, six calls bring the counter to 6 and the
    // seventh plays. That call also increments, leaving 1, so the next breath comes at call 13.
    if (miniCounter > 5) {
        playHere(lightBreathing);
        miniCounter = 0;
    }
    ++miniCounter;
    ++miniCounterForIdle;
}

void AnimationEventEnd::DoLightBreathingWhenIdle() {
    // Idle calls alone never reach the limit; three DoLightBreathing calls are needed before each
    // idle breath.
    if (miniCounterForIdle > 2) {
        playHere(lightBreathing);
        miniCounterForIdle = 0;
    }
}

void AnimationEventEnd::playClipAtPlayerSPosition(const std::string& name) {
    if (name == "JUMP") playHere(jumpSoundEffect);
}

}  // namespace vex

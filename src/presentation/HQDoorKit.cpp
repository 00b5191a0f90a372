/*
 * Swings a door leaf by moving an amount between 0 and 1 at a steady rate. Opening and closing
 * only set the wanted state and play a sound; Update then moves the amount and pose turns it into
 * a rotation. Every angle is relative to the closed rotation, which is captured once before the
 * first swing.
 */
#include "presentation/HQDoorKit.h"

#include <algorithm>

#include "platform/content/TypeRegistry.h"
#include "platform/scene/Engine.h"
#include "presentation/AudioManagerArchive.h"

namespace vex {

// Open and close also call this, so the guard keeps a half-swung leaf from being recorded as
// closed.
void HQDoorKit::Start() {
    if (started_) return;
    started_ = true;
    closed_ = transform().localRotation();
    amount_ = isOpen ? 1.0f : 0.0f;
    pose();
}

void HQDoorKit::Update() {
    const float target = isOpen ? 1.0f : 0.0f;
    if (amount_ == target) return;
    // With 0.8 s, a 0.016 s frame adds 0.02; a swing time of zero or less finishes in one frame.
    const float step = swingSeconds > 0 ? static_cast<float>(time().deltaTime) / swingSeconds : 1.0f;
    amount_ = amount_ < target ? std::min(target, amount_ + step) : std::max(target, amount_ - step);
    pose();
}

void HQDoorKit::pose() { transform().setLocalRotation(closed_ * math::Euler(Vector3(0, openAngle * amount_, 0))); }

void HQDoorKit::OpenDoor() {
    Start();
    isOpen = true;
    if (auto* audio = FindComponent<AudioManagerArchive>(engine(), "AudioManager"))
        audio->playAudioToiletDoorInsideOpeningDoor1();
}

void HQDoorKit::CloseDoor() {
    Start();
    isOpen = false;
    if (auto* audio = FindComponent<AudioManagerArchive>(engine(), "AudioManager"))
        audio->playAudioToiletDoorInsideOpeningDoor1();
}

void HQDoorKit::ToggleDoor() { isOpen ? CloseDoor() : OpenDoor(); }

VEX_COMPONENT(HQDoorKit, Component) {
    t.field("openAngle", &HQDoorKit::openAngle);
    t.field("swingSeconds", &HQDoorKit::swingSeconds);
    t.field("isOpen", &HQDoorKit::isOpen);
    t.method("OpenDoor", &HQDoorKit::OpenDoor);
    t.method("CloseDoor", &HQDoorKit::CloseDoor);
    t.method("ToggleDoor", &HQDoorKit::ToggleDoor);
}

}  // namespace vex

// The small volume behind every NPC's back: while the player stands in it and
// the NPC has not seen her, the kill button turns red and a press is a stealth
// kill on that NPC. The NPC's root is exactly six levels above the volume.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

namespace vex {

class Collider;
class Engine;
class GameObject;

class TriggerStealthKill : public Component {
public:
    static constexpr int kLevelsToNpcRoot = 6;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // The ancestor `kLevelsToNpcRoot` levels above `volume`; null when the chain is shorter.
    static GameObject* NpcRoot(GameObject& volume);
    // Colours the kill button's image, its cool-down image and its caption.
    static void ColourKillButton(Engine& engine, const Color& colour);
    // The zone's NPC is no victim any more (it died, or went): the button green, no victim.
    static void Disarm(Engine& engine);
    // Under the colour-blind palette, colours the kill button for its present state (the HUD
    // comes with the standard colours); the standard palette leaves it as it is.
    static void ShowInPalette(Engine& engine);
};

}  // namespace vex

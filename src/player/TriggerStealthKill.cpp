// The stealth-kill zone behind an NPC: arms the kill button on the way in,
// disarms it on the way out.
#include "player/TriggerStealthKill.h"

#include "common/AllStaticMemberVariable.h"
#include "platform/content/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Engine.h"
#include "platform/ui/CuePalette.h"
#include "platform/ui/Widgets.h"
#include "player/NpcTargets.h"
#include "player/ThirdPersonCharacter.h"
#include "player/UIOptions.h"

namespace vex {

// Keeps three things in step as the player enters and leaves the zone: the NPC chosen in
// UIOptions, the process-wide enabled flag and the colour of the kill button. Entry climbs from
// the zone to its NPC and arms all three if that NPC can be surprised. Disarm resets them, both on
// exit and when the character code ends a kill.
VEX_COMPONENT(TriggerStealthKill, Component) {}

namespace {
const Color kArmed{1.0f, 0.0f, 0.0f, 1.0f};
const Color kDisarmed{0.0f, 1.0f, 0.0f, 1.0f};
}  // namespace

// Climbs a fixed number of parents, so the zone must stay at that depth below its NPC. A shorter
// chain gives null, and the zone then does not arm.
GameObject* TriggerStealthKill::NpcRoot(GameObject& volume) {
    Transform* t = &volume.transform();
    for (int i = 0; i < kLevelsToNpcRoot && t; ++i) t = t->parent();
    return t ? &t->gameObject() : nullptr;
}

// The button's Image is preferred, with the Button's normal colour as the fallback. Parts absent
// from the scene are skipped.
void TriggerStealthKill::ColourKillButton(Engine& engine, const Color& partColour) {
    const Color colour = CueColour(partColour);  // the player's palette; the caption and mark say it too
    if (GameObject* button = engine.Find("ButtonKill")) {
        if (auto* image = button->GetComponent<Image>())
            image->color = colour;
        else if (auto* plate = button->GetComponent<Button>())
            plate->normalColor = colour;
    }
    if (auto* image = FindComponent<Image>(engine, "CoolDownKill")) image->color = colour;
    if (auto* caption = FindComponent<Text>(engine, "TextButtonKill")) caption->color = colour;
}

void TriggerStealthKill::ShowInPalette(Engine& engine) {
    // The standard palette needs no repaint; the others repaint the current state.
    if (CurrentCuePalette() == CuePalette::Standard) return;
    ColourKillButton(engine, AllStaticMemberVariable::stealhKillEnabled ? kArmed : kDisarmed);
}

void TriggerStealthKill::Disarm(Engine& engine) {
    ColourKillButton(engine, kDisarmed);
    AllStaticMemberVariable::stealhKillEnabled = false;
    if (auto* options = FindComponent<UIOptions>(engine, "OptionsWithScript")) options->npcToKillStealth = nullptr;
}

void TriggerStealthKill::OnTriggerEnter(Collider& other) {
    if (other.gameObject().name() != "Player") return;
    GameObject* npc = NpcRoot(gameObject());
    Opponent* ai = npc ? npc->GetComponent<Opponent>() : nullptr;
    // Checked on entry only: an NPC that has seen her or is knocked out does not arm the button.
    if (!ai || ai->hasSeenKirel() || ai->knockedOut()) return;
    if (auto* options = FindComponent<UIOptions>(engine(), "OptionsWithScript")) options->npcToKillStealth = npc;
    ColourKillButton(engine(), kArmed);
    AllStaticMemberVariable::stealhKillEnabled = true;
}

void TriggerStealthKill::OnTriggerExit(Collider& other) {
    if (other.gameObject().name() != "Player") return;
    auto* motor = other.gameObject().GetComponent<ThirdPersonCharacter>();
    // A player whose death flag is set leaves the armed state unchanged.
    if (motor && motor->m_Die) return;
    Disarm(engine());
}

}  // namespace vex

// FreeRuneAI: the rune screen. Gold badges earned in Mercenaries mode unlock
// runes for the player's account in the sibling game: one free rune and three
// that need 10, 20 and 50 gold badges. The screen counts the badges and sends
// the request through the RuneUnlockRequest on the same object; the server
// decides. The pressed button stays unclickable until a reply arrives.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace vex {

class InputField;

class FreeRuneAI : public Component {
public:
    Ref<InputField> inputFieldUsername;
    Ref<InputField> inputFieldPassword;  // masked
    Ref<GameObject> unlockFree, unlock38, unlock39, unlock40;
    Ref<GameObject> goldBadgesText;  // our addition: "Gold badges: N", refreshed when the screen opens

    void Start() override;
    void OnEnable() override;

    void OnClick_UnlockRune(const std::string& runeType);
    int getGoldBadgesTotal();
    void enableAll();
    void trackStats(const std::string& runeType);

    // Gold badges a rune type needs: 0 for "FREE", -1 for an unknown type.
    static int GoldBadgesNeeded(const std::string& runeType);
};

}  // namespace vex

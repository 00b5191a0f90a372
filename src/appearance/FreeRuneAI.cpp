// The rune screen; see FreeRuneAI.h.
#include "appearance/FreeRuneAI.h"

#include <algorithm>

#include "common/MercenariesRules.h"
#include "online/RuneUnlockRequest.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/dialogue/Alerts.h"
#include "platform/scene/Engine.h"
#include "platform/ui/WidgetRefs.h"
#include "platform/ui/Widgets.h"
#include "state/SaveGame.h"

namespace vex {

// Gates rune unlocks on gold badges read from the save and passes accepted clicks to the
// RuneUnlockRequest on the same object. A click checks the badge count, turns its button off and
// sends the request; the reply calls enableAll through a binding made in Start. That binding names
// the method as text, so the names registered below must stay in step with it, or the button would
// remain off after a reply. No count is stored: it is worked out afresh on opening and on each
// click.
VEX_COMPONENT(FreeRuneAI, Component) {
    t.field("inputFieldUsername", &FreeRuneAI::inputFieldUsername);
    t.field("inputFieldPassword", &FreeRuneAI::inputFieldPassword);
    t.field("unlockFree", &FreeRuneAI::unlockFree);
    t.field("unlock38", &FreeRuneAI::unlock38);
    t.field("unlock39", &FreeRuneAI::unlock39);
    t.field("unlock40", &FreeRuneAI::unlock40);
    t.field("goldBadgesText", &FreeRuneAI::goldBadgesText);
    t.method("OnClick_UnlockRune", &FreeRuneAI::OnClick_UnlockRune);
    t.method("getGoldBadgesTotal", &FreeRuneAI::getGoldBadgesTotal);
    t.method("enableAll", &FreeRuneAI::enableAll);
    t.method("trackStats", &FreeRuneAI::trackStats);
}

namespace {}  // namespace

int FreeRuneAI::GoldBadgesNeeded(const std::string& runeType) {
    if (runeType == "FREE") return 0;
    if (runeType == "RUNE_38") return 10;
    if (runeType == "RUNE_39") return 20;
    if (runeType == "RUNE_40") return 50;
    return -1;
}

void FreeRuneAI::Start() {
    if (inputFieldPassword) inputFieldPassword->password = true;
    // The request reports every reply back here, so the buttons come back.
    if (auto* request = GetComponent<RuneUnlockRequest>(); request && request->onReplied.empty())
        request->onReplied.push_back(Binding{&gameObject(), "FreeRuneAI", "enableAll", Data(), ""});
}

void FreeRuneAI::OnEnable() {
    if (GameObject* o = goldBadgesText.get())
        if (Text* t = o->GetComponent<Text>()) t->text = "Gold badges: " + std::to_string(getGoldBadgesTotal());
}

// Looks up only levels the save reports as unlocked: with 2 on map 1, the keys for levels 1 and 2
// are tried and a badge for level 3 is not counted. A key listed twice adds one, and without a
// SaveGame the result is 0.
int FreeRuneAI::getGoldBadgesTotal() {
    auto* save = FindComponent<SaveGame>(engine(), "SaveGame");
    if (!save) return 0;
    const int unlocked[3] = {save->getMercenariesLevel(), save->getMercenariesLevelMap2(),
                             save->getMercenariesLevelMap3()};
    const auto& badges = save->getMercenariesBadges();
    int total = 0;
    for (int m = 1; m <= 3; ++m)
        for (int k = 0; k < std::min(mercenaries::kLevelsPerMap, unlocked[m - 1]); ++k) {
            const std::string key = mercenaries::BadgeKey(m, k + 1, "_GOLD");
            if (std::find(badges.begin(), badges.end(), key) != badges.end()) ++total;
        }
    return total;
}

void FreeRuneAI::OnClick_UnlockRune(const std::string& runeType) {
    Log::Line(runeType);
    const int count = getGoldBadgesTotal();
    const int needed = GoldBadgesNeeded(runeType);
    // An unknown type gives -1, which no count falls below, and the button choice further down
    // would then fall through to unlock40.
    if (needed < 0) return;
    if (count < needed) {
        Alerts::Show(engine(), std::to_string(needed) + " Gold badges needed\nYou have " + std::to_string(count), 4.0f);
        return;
    }
    Ref<GameObject>* button = runeType == "FREE"      ? &unlockFree
                              : runeType == "RUNE_38" ? &unlock38
                              : runeType == "RUNE_39" ? &unlock39
                                                      : &unlock40;
    // Turned off before sending, because trackStats calls enableAll at once when there is no
    // request object; the other order would leave the button off.
    SetClickable(*button, false);
    trackStats(runeType);
}

// Restores all four buttons without looking at badges; the count is checked again on the next
// click.
void FreeRuneAI::enableAll() {
    for (Ref<GameObject>* b : {&unlockFree, &unlock38, &unlock39, &unlock40}) SetClickable(*b, true);
}

void FreeRuneAI::trackStats(const std::string& runeType) {
    auto* request = GetComponent<RuneUnlockRequest>();
    if (!request) {
        Log::Line("FreeRuneAI on " + gameObject().name() + ": no RuneUnlockRequest on this object; nothing sent");
        enableAll();
        return;
    }
    request->inputFieldUsername = inputFieldUsername;
    request->inputFieldPassword = inputFieldPassword;
    request->trackStats(runeType);
}

}  // namespace vex

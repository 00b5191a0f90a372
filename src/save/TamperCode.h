// The tamper code of a save document: an MD5 digest over a text built from
// five sections, the install id and the ads flag, as 16 upper-case hex bytes
// joined by "-". The computation also applies the privileged install ids
// to the document; switching the ads off is the caller's part.
#pragma once

#include <string>

#include "save/SaveDocument.h"

namespace vex {

// The code of the document in its present state. Runs the privileged-id step
// first (which may change money and diamonds); *noAds tells whether the
// install id gets no ads, which the caller applies to the game.
std::string GetAntiCheatCode(JSON& doc, bool* noAds = nullptr);
// The privileged-id step alone; true when the install id gets no ads.
bool DoSpecialTreatmentForUniquDeviceIds(JSON& doc);
// The text the digest is taken over (no side effects).
std::string AntiCheatText(const JSON& doc);
// MD5 of the UTF-8 bytes as "AB-CD-..."; the empty text for an empty input.
std::string GetMD5Hash(const std::string& text);

// Each section's share of the text.
std::string ChallengeAntiCheatText(const JSONChallenge& s);
std::string StatsAntiCheatText(const JSONKirelOrvoStats& s);
std::string CustomizationAntiCheatText(const JSONKirelOrvoCustomization& s);
std::string EventAntiCheatText(const JSONEvent& s);
std::string PossessionAntiCheatText(const JSONPossession& s);

}  // namespace vex

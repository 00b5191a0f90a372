// Defaults and list operations of the save document.
#include "save/SaveDocument.h"

#include "platform/core/Format.h"
#include "platform/core/Random.h"
#include "save/TamperCode.h"

namespace vex {

// Supplies the computed parts of a save document: date texts, the install id, joined lists and the
// tamper code. The clock feeds both the date texts and the seed of the id. CreateNew sets the id
// first and computes the code last, from the document filled so far.
std::string NowDateText() { return FormatDate(static_cast<std::time_t>(Clock::NowMs() / 1000)); }

std::string JSONAntiCheat::DrawInstallId() {
    Random::InitState(Clock::Millisecond());
    return std::to_string(Random::Range(1000000, 9999099));
}

namespace {
std::string JoinComma(const std::vector<std::string>& list) {
    std::string out;
    // The comma goes before each item but the first, so "A" and "B" give "A,B".
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += ',';
        out += list[i];
    }
    return out;
}
}  // namespace

void JSONChallenge::addBadgeItem(const std::string& newItem) {
    // A linear search keeps the badges in the order they were added.
    for (const auto& b : kirelsBadges)
        if (b == newItem) return;
    kirelsBadges.push_back(newItem);
}

std::string JSONChallenge::getAllKirelsPossession() const { return JoinComma(kirelsBadges); }

std::string JSONPossession::getAllKirelsPossession() const { return JoinComma(kirelsPossession); }

JSON JSON::CreateNew() {
    JSON doc;
    doc.jsonAntiCheat.uniqueDeviceId = JSONAntiCheat::DrawInstallId();
    doc.jsonAntiCheat.showAds = true;
    doc.jsonAntiCheat.antiCheatCode = GetAntiCheatCode(doc);
    return doc;
}

}  // namespace vex

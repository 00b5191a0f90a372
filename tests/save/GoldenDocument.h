// The fixed document of the golden vectors: defaults, install id "4821397",
// every date "14-03-2026 15:09:26", and its tamper code.
// fixtures/golden-document.json and .sav were written independently of the
// store (the .sav by the openssl command line).
#pragma once

#include "save/SaveDocument.h"

namespace vex::test {

inline JSON GoldenDocument() {
    JSON doc;
    const std::string d = "14-03-2026 15:09:26";
    doc.jsonChallenge.dateTimeOfHighscore = doc.jsonChallenge.dateTimeOfHighscoreMap2 =
        doc.jsonChallenge.dateTimeOfHighscoreMap3 = d;
    JSONEvent& e = doc.jsonEvent;
    e.dateOflastTimeFood = e.dateOflastTimeDrinks = e.dateOflastTimeMoney = e.dateOflastTimeHygiene =
        e.dateOflastTimeSupplements = e.dateOflastTimeSpecialDiamond = e.dateOflastTimeSpecialGift = d;
    doc.jsonAntiCheat.uniqueDeviceId = "4821397";
    doc.jsonAntiCheat.showAds = true;
    doc.jsonAntiCheat.antiCheatCode = "EA-90-45-31-7F-7D-3A-36-25-18-56-94-E0-A6-EA-0B";
    return doc;
}

}  // namespace vex::test

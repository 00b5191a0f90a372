// AdsGoogle: the interstitial-ad driver on the scene object "AdsGoogle". It
// loads an interstitial when it starts (and on requestAd), and shows a loaded,
// not yet shown one on the first frame in which the game has armed it
// (TRIGGER_AD) and the server allows interstitials (ARE_ADS_AVAILABLE).
#pragma once

#include <memory>
#include <string>

#include "platform/scene/Component.h"

namespace vex {

class InterstitialAd;
struct AdError;

class AdsGoogle : public Component {
public:
    AdsGoogle();

    std::string adUnitId;                          // AD_INTERSTITIAL_UNIT_ID unless the scene sets it
    std::shared_ptr<InterstitialAd> interstitial;  // the last successfully loaded ad
    int counterMax = 4;                            // showing requires 0 or more
    static bool shown;                             // the current interstitial has been shown

    void Start() override;
    void Update() override;

    void RequestInterstitial();
    void requestAd();
    void ShowInterstitial();
    void addCallback(std::shared_ptr<InterstitialAd> ad, const AdError* error);
};

}  // namespace vex

// The interstitial-ad driver: load on start or request, show when armed.
#include "online/AdsGoogle.h"

#include "common/AllStaticMemberVariable.h"
#include "platform/ads/AdServices.h"
#include "platform/content/Statics.h"
#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

// Loads an interstitial ad in the background and shows it once the game and server flags allow.
// Start requests an ad, the service answers through addCallback, and Update tries to show it on
// each frame while the flags are on. The static `shown` closes that loop: showing sets it, and
// only a successful load clears it. Being static, it outlives a single driver, so a new one waits
// for its own load after an ad was shown.
VEX_SETTING(AD_INTERSTITIAL_UNIT_ID, "vexmoor-interstitial-1", "interstitial ad-unit id");

namespace vex {

bool AdsGoogle::shown = false;
VEX_STATIC(AdsGoogle, shown);

VEX_COMPONENT(AdsGoogle, Component) {
    t.field("adUnitId", &AdsGoogle::adUnitId);
    t.field("counterMax", &AdsGoogle::counterMax);
    t.method("RequestInterstitial", &AdsGoogle::RequestInterstitial);
    t.method("requestAd", &AdsGoogle::requestAd);
    t.method("ShowInterstitial", &AdsGoogle::ShowInterstitial);
}

AdsGoogle::AdsGoogle() : adUnitId(Settings::Get("AD_INTERSTITIAL_UNIT_ID")) {}

void AdsGoogle::Start() { RequestInterstitial(); }

void AdsGoogle::Update() {
    if (shown || counterMax < 0) return;
    if (!AllStaticMemberVariable::TRIGGER_AD || !AllStaticMemberVariable::ARE_ADS_AVAILABLE) return;
    ShowInterstitial();
}

void AdsGoogle::RequestInterstitial() {
    Ref<AdsGoogle> self(this);
    engine().system<AdServices>().interstitial().Load(adUnitId, AdRequest{},
                                                      [self](std::shared_ptr<InterstitialAd> ad, const AdError* error) {
                                                          // The driver may be gone (scene change) before the service
                                                          // answers.
                                                          if (self) self->addCallback(std::move(ad), error);
                                                      });
}

void AdsGoogle::requestAd() { RequestInterstitial(); }

void AdsGoogle::ShowInterstitial() {
    // Without a ready ad this does nothing and `shown` stays as it is, so Update tries again next
    // frame. Direct calls skip Update's flag checks.
    if (interstitial && interstitial->CanShowAd()) {
        shown = true;
        interstitial->Show();
    }
}

void AdsGoogle::addCallback(std::shared_ptr<InterstitialAd> ad, const AdError* error) {
    // A failed load leaves the previous ad and `shown` untouched. A missing ad counts as a failure
    // even without an error, hence the null checks on `error`.
    if (error != nullptr || !ad) {
        Log::Line("Interstitial ad failed to load: " + (error ? error->message : std::string()));
        Log::Line(error ? error->responseInfo : std::string());
        return;
    }
    interstitial = std::move(ad);
    shown = false;
}

}  // namespace vex

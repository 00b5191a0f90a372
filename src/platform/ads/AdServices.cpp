// The engine's ad services: holds the interstitial and video services (the
// local stand-ins unless replaced) and advances them once per frame.
#include "platform/ads/AdServices.h"

#include "platform/ads/StandInAds.h"

namespace vex {

AdServices::AdServices(Engine& engine)
    : engine_(engine),
      interstitial_(std::make_unique<StandInInterstitialService>(screen_)),
      video_(std::make_unique<StandInVideoService>(screen_)) {}

AdServices::~AdServices() = default;

void AdServices::BeginFrame() {
    float dt = engine_.time().unscaledDeltaTime;
    interstitial_->Tick(dt);
    video_->Tick(dt);
}

void AdServices::setInterstitial(std::unique_ptr<InterstitialAdService> service) {
    if (service) interstitial_ = std::move(service);
}

void AdServices::setVideo(std::unique_ptr<VideoAdService> service) {
    if (service) video_ = std::move(service);
}

}  // namespace vex

// The video-ad driver: initialise on request, wait for the service, load, show.
#include "online/VideoAdsManager.h"

#include "platform/content/TypeRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

// Drives a video ad through the service's callbacks. The show methods start a routine that waits
// for initialisation and then requests a load with this component as listener; OnAdLoaded shows
// the result. Initialisation has to be asked for separately through initlizeAds, or the routine
// keeps waiting.
VEX_SETTING(AD_VIDEO_GAME_ID, "vexmoor-video-1", "video-ad service game id");
VEX_SETTING(AD_VIDEO_PLACEMENT_ID, "video_interstitial", "video-ad placement id");

namespace vex {

VEX_COMPONENT(VideoAdsManager, Component) {
    t.field("AdUnitId", &VideoAdsManager::AdUnitId);
    t.field("shownAds", &VideoAdsManager::shownAds);
    t.method("initlizeAds", &VideoAdsManager::initlizeAds);
    t.method("showAddNewNew", &VideoAdsManager::showAddNewNew);
    t.method("showAddsTwice", &VideoAdsManager::showAddsTwice);
}

VideoAdsManager::VideoAdsManager() : AdUnitId(Settings::Get("AD_VIDEO_PLACEMENT_ID")) {}

void VideoAdsManager::initlizeAds() {
    VideoAdService& video = engine().system<AdServices>().video();
    if (!video.isInitialized()) video.Initialize(Settings::Get("AD_VIDEO_GAME_ID"), false, this);
}

void VideoAdsManager::showAddNewNew() { StartCoroutine(IELoadAdWhenReady()); }

void VideoAdsManager::showAddsTwice() {
    // Counts before the check, so the third call raises shownAds to 3 and starts nothing. A scene
    // that sets the field to 1 leaves one ad; showAddNewNew does not count.
    ++shownAds;
    if (shownAds <= 2) StartCoroutine(IELoadAdWhenReady());
}

Routine VideoAdsManager::IELoadAdWhenReady() {
    while (!engine().system<AdServices>().video().isInitialized()) co_await WaitSeconds(0.5f);
    engine().system<AdServices>().video().Load(AdUnitId, this);
}

void VideoAdsManager::OnDestroy() {
    // The service is given a plain pointer to this listener, so pending reports must be dropped
    // before it goes. findSystem allows for the ad services being absent.
    if (auto* ads = engine().findSystem<AdServices>()) ads->video().Forget(this);
}

void VideoAdsManager::OnInitializationComplete() { Log::Line("OnInitializationComplete"); }

void VideoAdsManager::OnInitializationFailed(const std::string& /*error*/, const std::string& /*message*/) {
    Log::Line("OnInitializationFailed");
}

void VideoAdsManager::OnAdLoaded(const std::string& placementId) {
    engine().system<AdServices>().video().Show(placementId, this);
}

}  // namespace vex

// VideoAdsManager: the video-ad driver on the scene object "VideoAdsManager".
// initlizeAds initialises the video-ad service; showAddNewNew (loading scene)
// and showAddsTwice (shop, at most twice per lifetime) start a routine that
// waits until the service is initialised, loads the placement and shows it as
// soon as it has loaded. It never initialises the service by itself.
#pragma once

#include <string>

#include "platform/ads/AdServices.h"
#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace vex {

class VideoAdsManager : public Component, public VideoAdListener {
public:
    VideoAdsManager();

    std::string AdUnitId;  // placement id (AD_VIDEO_PLACEMENT_ID unless the scene sets it)
    int shownAds = 0;      // calls of showAddsTwice on this component

    void initlizeAds();
    void showAddNewNew();
    void showAddsTwice();

    void OnDestroy() override;

    /* SERVICE REPORTS */
    void OnInitializationComplete() override;
    void OnInitializationFailed(const std::string& error, const std::string& message) override;
    void OnAdLoaded(const std::string& placementId) override;

private:
    Routine IELoadAdWhenReady();
};

}  // namespace vex

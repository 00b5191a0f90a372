// The two advertising services the game talks to, an interstitial-ad service
// and a video-ad service, behind small interfaces; and the engine system that
// holds them. Callbacks always arrive on the main thread, from the frame loop.
//
// Until real services are plugged in, local stand-ins serve: they initialise,
// load after a short delay, say whether an ad is ready, put a full-screen
// placeholder up for a few seconds (AdServices::screen(); the desktop front end
// draws it, the log records it) and report completion.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/scene/Engine.h"

namespace vex {

struct AdError {
    std::string message;
    std::string responseInfo;  // the service's own description of the response
};

// The service's default ad request (targeting is left to the service).
struct AdRequest {};

/* INTERSTITIAL */

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual const std::string& adUnitId() const = 0;
    // Loaded and not shown yet.
    virtual bool CanShowAd() const = 0;
    virtual void Show() = 0;
};

class InterstitialAdService {
public:
    // Exactly one of `ad` and `error` is set.
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd> ad, const AdError* error)>;
    virtual ~InterstitialAdService() = default;
    virtual void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done) = 0;
    // Advances timers; called once per frame with unscaled seconds.
    virtual void Tick(float /*seconds*/) {}
};

/* VIDEO */

// Reports of the video-ad service. A listener that goes away must call
// VideoAdService::Forget first.
class VideoAdListener {
public:
    virtual ~VideoAdListener() = default;
    virtual void OnInitializationComplete() {}
    virtual void OnInitializationFailed(const std::string& /*error*/, const std::string& /*message*/) {}
    virtual void OnAdLoaded(const std::string& /*placementId*/) {}
    virtual void OnAdFailedToLoad(const std::string& /*placementId*/, const std::string& /*error*/,
                                  const std::string& /*message*/) {}
    virtual void OnShowFailure(const std::string& /*placementId*/, const std::string& /*error*/,
                               const std::string& /*message*/) {}
    virtual void OnShowStart(const std::string& /*placementId*/) {}
    virtual void OnShowClick(const std::string& /*placementId*/) {}
    virtual void OnShowComplete(const std::string& /*placementId*/, bool /*watchedToEnd*/) {}
};

class VideoAdService {
public:
    virtual ~VideoAdService() = default;
    virtual bool isInitialized() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode, VideoAdListener* listener) = 0;
    virtual void Load(const std::string& placementId, VideoAdListener* listener) = 0;
    virtual void Show(const std::string& placementId, VideoAdListener* listener) = 0;
    // Drops every pending report to `listener`.
    virtual void Forget(VideoAdListener* listener) = 0;
    virtual void Tick(float /*seconds*/) {}
};

/* THE ENGINE'S SERVICES */

// What covers the screen while an ad plays.
struct AdScreen {
    bool showing = false;
    std::string kind;  // "interstitial" or "video"
    std::string id;    // ad-unit or placement id
    float secondsLeft = 0.0f;
};

class AdServices : public EngineSystem {
public:
    explicit AdServices(Engine& engine);
    ~AdServices() override;
    int order() const override { return -40; }
    void BeginFrame() override;

    InterstitialAdService& interstitial() { return *interstitial_; }
    VideoAdService& video() { return *video_; }
    // Replaces a service (a real one, or a test double).
    void setInterstitial(std::unique_ptr<InterstitialAdService> service);
    void setVideo(std::unique_ptr<VideoAdService> service);

    // The placeholder on screen (stand-ins only).
    const AdScreen& screen() const { return screen_; }
    AdScreen& screenState() { return screen_; }

private:
    Engine& engine_;
    AdScreen screen_;
    std::unique_ptr<InterstitialAdService> interstitial_;
    std::unique_ptr<VideoAdService> video_;
};

}  // namespace vex

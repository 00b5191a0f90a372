// Local stand-ins for the two ad services: no network, fixed delays from
// settings (AD_STANDIN_*), a full-screen placeholder instead of an ad. Tests
// use the failure switches and counters.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/ads/AdServices.h"

namespace vex {

// These classes hold what must survive between a request and the Tick that completes it: waiting
// entries, callbacks or listeners, and the failure switches. The interstitial service hands each
// loaded ad to the caller as an object, while the video service keeps a ready flag per placement
// and is asked to show by name. Neither owns the screen it draws on. The counters go up when a
// request or a show is accepted, not when it completes.
class StandInInterstitialService : public InterstitialAdService {
public:
    // The screen is borrowed and must outlive the service. Giving both services the same one is
    // what makes their ads exclude each other.
    explicit StandInInterstitialService(AdScreen& screen) : screen_(screen) {}
    void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done) override;
    void Tick(float seconds) override;

    // The next `count` loads fail with `message`.
    void failNextLoads(int count, std::string message = "No fill") {
        // Replaces the count rather than adding to it: 2 followed by 1 leaves one failure. The
        // count is used when a load completes, so loads already waiting can fail too.
        failLoads_ = count;
        failMessage_ = std::move(message);
    }
    int loadsRequested() const { return loadsRequested_; }
    int adsShown() const { return adsShown_; }

private:
    class Ad;
    struct Pending {
        std::string adUnitId;
        // Seconds left, lowered by each Tick; the entry is due at 0 or below.
        float wait;
        LoadCallback done;
    };
    AdScreen& screen_;
    std::vector<Pending> pending_;
    int failLoads_ = 0;
    std::string failMessage_;
    int loadsRequested_ = 0;
    int adsShown_ = 0;
};

class StandInVideoService : public VideoAdService {
public:
    explicit StandInVideoService(AdScreen& screen) : screen_(screen) {}
    bool isInitialized() const override { return initialized_; }
    void Initialize(const std::string& gameId, bool testMode, VideoAdListener* listener) override;
    void Load(const std::string& placementId, VideoAdListener* listener) override;
    void Show(const std::string& placementId, VideoAdListener* listener) override;
    void Forget(VideoAdListener* listener) override;
    void Tick(float seconds) override;

    // Stays in force until changed, unlike the counted load failures of the interstitial service.
    void failInitialization(bool fail) { failInit_ = fail; }
    int initializeCalls() const { return initializeCalls_; }
    int loadsRequested() const { return loadsRequested_; }
    int adsShown() const { return adsShown_; }
    const std::string& gameId() const { return gameId_; }

private:
    enum class Step { Initialize, Load, ShowEnd };
    struct Pending {
        Step step;
        // Empty for the Initialize step, which concerns no placement.
        std::string placementId;
        // Not owned. Forget sets it to null, so it is tested before each report.
        VideoAdListener* listener;
        float wait;
    };
    AdScreen& screen_;
    std::vector<Pending> pending_;
    std::map<std::string, bool> loaded_;  // placement -> ready to show
    std::string gameId_;
    bool initialized_ = false;
    bool initializing_ = false;
    bool failInit_ = false;
    int initializeCalls_ = 0;
    int loadsRequested_ = 0;
    int adsShown_ = 0;
};

}  // namespace vex

// Local stand-ins for the ad services: timed loads, a placeholder screen and
// the reports a real service would give, all on the main thread.
#include "platform/ads/StandInAds.h"

#include <algorithm>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

// Requests to both services go into a pending list with a countdown, and Tick lowers the
// countdowns, then carries out and reports the entries that have run out. Loads and initialisation
// therefore finish only if Tick keeps being called. Both services write to a borrowed AdScreen:
// when they are given the same one, an ad of either kind blocks the other, and the kind text tells
// each Tick whether the screen is its own to count down. A video must be loaded before Show, and
// its load fails if initialisation has not completed when the load comes due; interstitials need
// no such step.
VEX_SETTING(AD_STANDIN_INIT_SECONDS, "0.5", "stand-in video-ad service: seconds until initialised");
VEX_SETTING(AD_STANDIN_LOAD_SECONDS, "1", "stand-in ad services: seconds until an ad has loaded");
VEX_SETTING(AD_STANDIN_SHOW_SECONDS, "3", "stand-in ad services: seconds the placeholder ad stays on screen");

namespace vex {

namespace {

float setting(const char* name, double fallback) {
    // A negative setting counts as 0, which makes the entry due at the next Tick rather than at
    // once.
    return static_cast<float>(std::max(0.0, Settings::GetDouble(name, fallback)));
}

void raiseScreen(AdScreen& screen, const std::string& kind, const std::string& id) {
    screen.showing = true;
    screen.kind = kind;
    screen.id = id;
    // Must be set before the video service queues its end step, which copies this value as its own
    // wait.
    screen.secondsLeft = setting("AD_STANDIN_SHOW_SECONDS", 3.0);
    Log::Line("Ad placeholder shown: " + kind + " " + id + " (" + FormatFloat(screen.secondsLeft) + " s)");
}

void lowerScreen(AdScreen& screen) {
    // Logged before the reset, because the assignment below replaces kind and id.
    Log::Line("Ad placeholder closed: " + screen.kind + " " + screen.id);
    screen = AdScreen{};
}

}  // namespace

/* INTERSTITIAL */

class StandInInterstitialService::Ad : public InterstitialAd {
public:
    // The ad keeps a reference to its service, not a copy, so the service must outlive the ads it
    // hands out.
    Ad(StandInInterstitialService& service, std::string adUnitId) : service_(service), id_(std::move(adUnitId)) {}
    const std::string& adUnitId() const override { return id_; }
    bool CanShowAd() const override { return !shown_ && !service_.screen_.showing; }
    void Show() override {
        if (shown_) return;
        // A blocked Show leaves shown_ false, so the same ad can be tried again once the screen is
        // free. After a successful Show the ad is used up and a new load is needed.
        if (service_.screen_.showing) {
            Log::Line("Ad not shown: another ad is on screen");
            return;
        }
        shown_ = true;
        ++service_.adsShown_;
        raiseScreen(service_.screen_, "interstitial", id_);
    }

private:
    StandInInterstitialService& service_;
    std::string id_;
    bool shown_ = false;
};

void StandInInterstitialService::Load(const std::string& adUnitId, const AdRequest& /*request*/, LoadCallback done) {
    ++loadsRequested_;
    // The delay is fixed here, at the request. Repeated loads of one id are separate entries, each
    // with its own callback.
    pending_.push_back({adUnitId, setting("AD_STANDIN_LOAD_SECONDS", 1.0), std::move(done)});
}

void StandInInterstitialService::Tick(float seconds) {
    // Only an interstitial is counted down here; the video service counts down its own. The screen
    // is lowered before the load callbacks run, so a callback in this same Tick can already show
    // its ad.
    if (screen_.showing && screen_.kind == "interstitial") {
        screen_.secondsLeft -= seconds;
        if (screen_.secondsLeft <= 0.0f) lowerScreen(screen_);
    }
    // Callbacks may start new loads: take the due ones out first.
    std::vector<Pending> due;
    // Runs before the callbacks, so a load started by one of them keeps its full wait until the
    // next Tick.
    for (auto& p : pending_) p.wait -= seconds;
    // Entries still waiting move to the front and due ones to the back, both in request order.
    // With waits 1.0, 0.2 and 0.3 and a Tick of 0.25, only the second is due; the first and third
    // stay with 0.75 and 0.05.
    auto split =
        std::stable_partition(pending_.begin(), pending_.end(), [](const Pending& p) { return p.wait > 0.0f; });
    std::move(split, pending_.end(), std::back_inserter(due));
    pending_.erase(split, pending_.end());
    for (auto& p : due) {
        // A load without a callback is dropped here and uses up none of the counted failures.
        if (!p.done) continue;
        if (failLoads_ > 0) {
            --failLoads_;
            AdError error{failMessage_, "stand-in interstitial service: no ad for " + p.adUnitId};
            // The error lives on the stack, so the callback may use the pointer only during the
            // call. A callback gets either an ad or an error, never both.
            p.done(nullptr, &error);
        } else {
            p.done(std::make_shared<Ad>(*this, p.adUnitId), nullptr);
        }
    }
}

/* VIDEO */

void StandInVideoService::Initialize(const std::string& gameId, bool /*testMode*/, VideoAdListener* listener) {
    ++initializeCalls_;
    // Once initialised, a further call is counted but queues nothing and keeps the earlier game
    // id.
    if (initialized_) return;
    gameId_ = gameId;
    initializing_ = true;
    pending_.push_back({Step::Initialize, "", listener, setting("AD_STANDIN_INIT_SECONDS", 0.5)});
}

void StandInVideoService::Load(const std::string& placementId, VideoAdListener* listener) {
    ++loadsRequested_;
    // Accepted even before initialisation has finished, since the check comes when the entry is
    // due. With the default delays a load requested right after Initialize works: 0.5 s against 1
    // s.
    pending_.push_back({Step::Load, placementId, listener, setting("AD_STANDIN_LOAD_SECONDS", 1.0)});
}

void StandInVideoService::Show(const std::string& placementId, VideoAdListener* listener) {
    auto it = loaded_.find(placementId);
    // A missing entry was never loaded and a false one has been shown already; both are refused.
    // Refusals are reported inside this call, not from Tick.
    if (it == loaded_.end() || !it->second) {
        if (listener) listener->OnShowFailure(placementId, "NOT_READY", "placement " + placementId + " is not loaded");
        return;
    }
    if (screen_.showing) {
        if (listener) listener->OnShowFailure(placementId, "ALREADY_SHOWING", "another ad is on screen");
        return;
    }
    // One load pays for one show.
    it->second = false;
    ++adsShown_;
    raiseScreen(screen_, "video", placementId);
    if (listener) listener->OnShowStart(placementId);
    // The end step gets the same time as the screen, so both run out together.
    pending_.push_back({Step::ShowEnd, placementId, listener, screen_.secondsLeft});
}

void StandInVideoService::Forget(VideoAdListener* listener) {
    // The steps stay queued and still take effect, such as marking a placement loaded or closing
    // the screen; they just report to nobody.
    for (auto& p : pending_)
        if (p.listener == listener) p.listener = nullptr;
}

void StandInVideoService::Tick(float seconds) {
    // Held at 0 instead of closing the screen, because closing belongs to the ShowEnd step below,
    // which also reports it.
    if (screen_.showing && screen_.kind == "video") screen_.secondsLeft = std::max(0.0f, screen_.secondsLeft - seconds);
    std::vector<Pending> due;
    for (auto& p : pending_) p.wait -= seconds;
    // Request order matters here: if one long Tick makes an initialisation and a later load due
    // together, the initialisation runs first and the load succeeds.
    auto split =
        std::stable_partition(pending_.begin(), pending_.end(), [](const Pending& p) { return p.wait > 0.0f; });
    std::move(split, pending_.end(), std::back_inserter(due));
    pending_.erase(split, pending_.end());
    for (auto& p : due) {
        switch (p.step) {
            case Step::Initialize:
                // Read when the step comes due, so the switch also affects an initialisation
                // already under way.
                if (failInit_) {
                    initializing_ = false;
                    if (p.listener)
                        p.listener->OnInitializationFailed("INTERNAL_ERROR", "stand-in initialisation failed");
                } else {
                    initialized_ = true;
                    initializing_ = false;
                    if (p.listener) p.listener->OnInitializationComplete();
                }
                break;
            case Step::Load:
                if (!initialized_) {
                    if (p.listener) p.listener->OnAdFailedToLoad(p.placementId, "NOT_INITIALIZED", "initialise first");
                } else {
                    // Set before the report, so the listener can call Show straight from
                    // OnAdLoaded.
                    loaded_[p.placementId] = true;
                    if (p.listener) p.listener->OnAdLoaded(p.placementId);
                }
                break;
            case Step::ShowEnd:
                // The screen is freed before the report, which lets the listener show another ad
                // from OnShowComplete. The checks keep this step from closing a screen that now
                // belongs to another ad.
                if (screen_.showing && screen_.kind == "video" && screen_.id == p.placementId) lowerScreen(screen_);
                if (p.listener) p.listener->OnShowComplete(p.placementId, true);
                break;
        }
    }
}

}  // namespace vex

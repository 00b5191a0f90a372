// The ad rules: when interstitials show (AdsGoogle), how video ads wait for
// the service and how often the shop asks for them (VideoAdsManager), over the
// local stand-in services and their placeholder screen.
#include "OnlineFixture.h"
#include "online/AdsGoogle.h"
#include "online/VideoAdsManager.h"
#include "platform/ads/AdServices.h"
#include "platform/ads/StandInAds.h"

using namespace vex;

namespace {

class AdsTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        AdsGoogle::shown = false;
    }
    // The cast is to a reference, so a different service type throws std::bad_cast instead of
    // giving a null pointer.
    StandInVideoService& video() { return dynamic_cast<StandInVideoService&>(engine->system<AdServices>().video()); }
    StandInInterstitialService& interstitials() {
        return dynamic_cast<StandInInterstitialService&>(engine->system<AdServices>().interstitial());
    }
    VideoAdsManager* videoManager() {
        return engine->CreateGameObject("VideoAdsManager")->AddComponent<VideoAdsManager>();
    }
    AdsGoogle* interstitialDriver() { return engine->CreateGameObject("AdsGoogle")->AddComponent<AdsGoogle>(); }
};

}  // namespace

TEST_F(AdsTest, ShopOpenedThreeTimesWithFewBadgesRequestsTwoVideos) {
    VideoAdsManager* ads = videoManager();
    for (int opening = 0; opening < 3; ++opening) {
        // What the shop button does with fewer than 6 badges.
        ads->initlizeAds();
        ads->showAddsTwice();
        // Long enough for a video to load, show and close before the next opening.
        runGameSeconds(6.0);
    }
    // Counts the calls, not the videos: the third call raises it to 3 but requests no load.
    EXPECT_EQ(ads->shownAds, 3);
    EXPECT_EQ(video().initializeCalls(), 1) << "an initialised service is not initialised again";
    EXPECT_EQ(video().loadsRequested(), 2);
    EXPECT_EQ(video().adsShown(), 2);
    EXPECT_EQ(video().gameId(), Settings::Get("AD_VIDEO_GAME_ID"));

    // A new component (next scene) may ask twice again.
    VideoAdsManager* next = videoManager();
    // No initlizeAds() here: the service was initialised through the first component and stays so
    // for this one.
    next->showAddsTwice();
    runGameSeconds(6.0);
    EXPECT_EQ(video().adsShown(), 3);
}

TEST_F(AdsTest, InterstitialShowsOnlyWhenArmedAllowedAndCounted) {
    struct Case {
        const char* what;
        bool triggerAd;
        bool areAdsAvailable;
        int counterMax;
        bool shows;
    } cases[] = {
        {"armed and allowed", true, true, 4, true},
        {"counter at zero still shows", true, true, 0, true},
        {"server switched interstitials off", true, false, 4, false},
        {"not armed", false, true, 4, false},
        {"negative counter", true, true, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework has already run SetUp() once and runs TearDown() once more at the end.
        // Both must therefore bear being called twice in a row.
        SetUp();
        AllStaticMemberVariable::TRIGGER_AD = c.triggerAd;
        AllStaticMemberVariable::ARE_ADS_AVAILABLE = c.areAdsAvailable;
        AdsGoogle* ads = interstitialDriver();
        // Set before the first frame runs. The cases put the border between 0, which still shows,
        // and -1, which does not.
        ads->counterMax = c.counterMax;
        runGameSeconds(2.0);
        // Loading does not depend on the switches: even a blocked case requests one ad and holds
        // it, and only the showing is held back.
        EXPECT_EQ(interstitials().loadsRequested(), 1);
        ASSERT_TRUE(ads->interstitial);
        EXPECT_EQ(interstitials().adsShown(), c.shows ? 1 : 0);
        EXPECT_EQ(AdsGoogle::shown, c.shows);
        TearDown();
    }
}

TEST_F(AdsTest, ServerSwitchBlocksInterstitialsButNotLoadingSceneVideos) {
    AllStaticMemberVariable::ARE_ADS_AVAILABLE = false;
    AllStaticMemberVariable::TRIGGER_AD = true;
    AdsGoogle* interstitial = interstitialDriver();
    VideoAdsManager* ads = videoManager();
    ads->initlizeAds();
    ads->showAddNewNew();
    runGameSeconds(3.0);
    // A freshly requested ad is blocked as well, not just the one loaded at the start.
    interstitial->requestAd();
    runGameSeconds(6.0);
    EXPECT_EQ(interstitials().adsShown(), 0);
    EXPECT_EQ(video().adsShown(), 1);
}

TEST_F(AdsTest, VideoRequestedBeforeInitialisationWaitsThenShows) {
    VideoAdsManager* ads = videoManager();
    ads->showAddNewNew();  // the loading scene, straight from the start screen
    runGameSeconds(10.0);
    EXPECT_EQ(video().loadsRequested(), 0) << "the routine never initialises the service itself";
    EXPECT_FALSE(engine->system<AdServices>().screen().showing);

    // The earlier request is still waiting, so initialising is enough to load and show its video
    // without a second showAddNewNew().
    ads->initlizeAds();  // a later shop or Mercenaries step
    runGameSeconds(2.5);
    EXPECT_TRUE(logged("OnInitializationComplete"));
    EXPECT_EQ(video().loadsRequested(), 1);
    EXPECT_EQ(video().adsShown(), 1);
}

TEST_F(AdsTest, FailedInitialisationIsLoggedAndPendingVideosKeepWaiting) {
    VideoAdsManager* ads = videoManager();
    video().failInitialization(true);
    ads->showAddNewNew();
    ads->initlizeAds();
    runGameSeconds(3.0);
    EXPECT_TRUE(logged("OnInitializationFailed"));
    EXPECT_EQ(video().loadsRequested(), 0);

    video().failInitialization(false);
    // A failed service can be initialised again, unlike one that succeeded. The request made
    // before the failure is then served.
    ads->initlizeAds();
    runGameSeconds(3.0);
    EXPECT_EQ(video().adsShown(), 1);
}

TEST_F(AdsTest, InterstitialCycleShowsEachLoadedAdOnce) {
    AllStaticMemberVariable::TRIGGER_AD = true;
    AdsGoogle* ads = interstitialDriver();
    runGameSeconds(2.0);
    EXPECT_EQ(interstitials().adsShown(), 1);
    // TRIGGER_AD is still set, so only the ad having been used up keeps it from showing again.
    runGameSeconds(6.0);
    EXPECT_EQ(interstitials().adsShown(), 1) << "a shown ad is not shown again";

    // TRIGGER_AD stays set: the next loaded ad shows as soon as it arrives.
    ads->requestAd();
    runGameSeconds(2.0);
    EXPECT_EQ(interstitials().loadsRequested(), 2);
    EXPECT_EQ(interstitials().adsShown(), 2);
}

TEST_F(AdsTest, FailedInterstitialLoadKeepsThePreviousAd) {
    AdsGoogle* ads = interstitialDriver();
    runGameSeconds(2.0);
    auto first = ads->interstitial;
    ASSERT_TRUE(first);
    interstitials().failNextLoads(1, "No fill");
    ads->requestAd();
    runGameSeconds(2.0);
    // The failed load must not replace the ad in hand, which has not been shown because TRIGGER_AD
    // is off.
    EXPECT_EQ(ads->interstitial, first);
    EXPECT_FALSE(AdsGoogle::shown);
    EXPECT_TRUE(logMentions("No fill"));

    AllStaticMemberVariable::TRIGGER_AD = true;
    // The kept ad shows within 0.1 s of being armed, so the driver watches the switch all the time
    // and needs no new load.
    runGameSeconds(0.1);
    EXPECT_EQ(interstitials().adsShown(), 1);
}

TEST_F(AdsTest, PlaceholderCoversTheScreenForAFewSeconds) {
    VideoAdsManager* ads = videoManager();
    ads->initlizeAds();
    ads->showAddNewNew();
    ASSERT_TRUE(runUntil([&] { return engine->system<AdServices>().screen().showing; }));
    // A reference, so the later checks read the live state of the screen and not a copy from this
    // moment.
    const AdScreen& screen = engine->system<AdServices>().screen();
    EXPECT_EQ(screen.kind, "video");
    EXPECT_EQ(screen.id, ads->AdUnitId);
    EXPECT_TRUE(logMentions("Ad placeholder shown: video"));
    // Counted from the moment the screen appeared: still up at 2.5 s, gone by 3.5 s.
    runGameSeconds(2.5);
    EXPECT_TRUE(screen.showing);
    runGameSeconds(1.0);
    EXPECT_FALSE(screen.showing);
    EXPECT_TRUE(logMentions("Ad placeholder closed: video"));
}

TEST_F(AdsTest, DriversDestroyedBeforeTheServiceAnswersAreLeftAlone) {
    AllStaticMemberVariable::TRIGGER_AD = true;
    AdsGoogle* interstitial = interstitialDriver();
    VideoAdsManager* ads = videoManager();
    ads->initlizeAds();
    runGameSeconds(1.0);
    ads->showAddNewNew();
    runGameSeconds(0.6);  // the video load is pending now
    // The service still owes the video driver an answer. When it comes, it must neither reach the
    // destroyed component nor show an ad on its behalf.
    engine->Destroy(&interstitial->gameObject());
    engine->Destroy(&ads->gameObject());
    runGameSeconds(5.0);
    EXPECT_EQ(video().adsShown(), 0);
    EXPECT_FALSE(engine->system<AdServices>().screen().showing);
}

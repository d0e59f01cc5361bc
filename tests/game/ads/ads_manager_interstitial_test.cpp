/*
 * Drives the ad manager's interstitial and banner side against fake networks, where a test plays
 * the network by firing loaded, failed and closed notifications by hand. Outside loading mode,
 * StartFetchingAds requests an ad, a show uses it and its close requests the next. In loading mode
 * the request waits until a listener is added, the ad shows itself once loaded if the game has
 * focus, and a close or failure ends the mode and raises the event. A failed load sets
 * shoulRequestInterstitial, which the next show or availability query acts on.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ads_fixture.h"

namespace {

using Ids = std::vector<std::string>;

class AdsInterstitialTest : public AdsFixture {
protected:
    // The shipped settings with just the loading switch turned on, so differences in behaviour
    // come from that switch.
    static nlohmann::json loadingMode() {
        nlohmann::json j = shippedSettings();
        j["isLoadingInterstitialEnabled"] = true;
        return j;
    }
};

// ---- creation ----

TEST_F(AdsInterstitialTest, CreationStartsBothNetworksWhenPrimaryIsOn) {
    for (bool testMode : {false, true}) {
        SCOPED_TRACE(testMode);
        // A fresh game and new fakes per pass; with the old ones the second pass would find the
        // first manager, and the start counts would not begin at zero.
        freshGame();
        primary = std::make_shared<fake_ads::Primary>();
        video = std::make_shared<fake_ads::Video>();
        nlohmann::json j = shippedSettings();
        j["isTestModeEnabled"] = testMode;
        AdsManager& ads = makeManager(j);

        EXPECT_EQ(&ads, &AdsManager::Instance());
        EXPECT_EQ(primary->starts, 1);
        EXPECT_EQ(video->starts, 1);
        EXPECT_EQ(video->gameId, "game-7");
        EXPECT_EQ(video->startedInTestMode, testMode);
        ASSERT_EQ(video->listeners.size(), 1u);
        // The network holds its listener weakly, so it does not keep the manager alive. The cast
        // gives the address of the listener base, which is what the stored pointer refers to.
        EXPECT_EQ(video->listeners[0].lock().get(), static_cast<VideoAdListener*>(&ads));
        // Creating starts the networks but requests nothing.
        EXPECT_TRUE(primary->interstitials.empty());
        EXPECT_TRUE(primary->banners.empty());
    }
}

// The switch gates starting the two networks and registering as video listener. It does not gate
// requests: StartFetchingAds still asks for an interstitial and a banner.
TEST_F(AdsInterstitialTest, PrimarySwitchOffStartsNothingButRequestsStillGoOut) {
    nlohmann::json j = shippedSettings();
    j["isPrimaryNetworkEnabled"] = false;
    AdsManager& ads = makeManager(j);
    EXPECT_EQ(primary->starts, 0);
    EXPECT_EQ(video->starts, 0);
    EXPECT_TRUE(video->listeners.empty());

    ads.StartFetchingAds();
    EXPECT_EQ(primary->interstitialIds(), Ids{"normal-unit"});
    EXPECT_EQ(primary->banners.size(), 1u);
}

TEST_F(AdsInterstitialTest, ConcurrentFirstUsesMakeOneManager) {
    writeSettings(shippedSettings());
    // Counts calls of the primary factory. It is atomic because, if creation did run twice, two
    // threads could raise it at once.
    std::atomic<int> made{0};
    AdsManager::Configure(AdsEnvironment{.makePrimary = [&] {
        ++made;
        return std::shared_ptr<PrimaryAdNetwork>(std::make_shared<fake_ads::Primary>());
    }});
    // Sized before the threads start, so each thread writes its own element and the vector never
    // reallocates under them.
    std::vector<AdsManager*> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = &AdsManager::Instance(); });
    // Joining first makes the plain reads of seen below free of data races.
    for (auto& t : threads) t.join();
    EXPECT_EQ(made.load(), 1);
    for (AdsManager* m : seen) EXPECT_EQ(m, seen[0]);
}

TEST_F(AdsInterstitialTest, ConfigureAfterCreationIsIgnoredAndSaysSo) {
    AdsManager& ads = makeManager(shippedSettings());
    auto other = std::make_shared<fake_ads::Primary>();
    // The manager already holds its networks, so the new factory has no effect: the request
    // reaches primary, other stays empty, and the late call leaves one error line.
    AdsManager::Configure(AdsEnvironment{.makePrimary = [other] { return other; }});
    ads.StartFetchingAds();
    EXPECT_EQ(primary->interstitials.size(), 1u);
    EXPECT_TRUE(other->interstitials.empty());
    EXPECT_EQ(errorLines().size(), 1u);
}

// Without a Configure call the manager falls back on networks that accept calls but never answer.
// No load or failure arrives, so the event is not raised and loading mode stays on.
TEST_F(AdsInterstitialTest, UnconfiguredManagerUsesNetworksThatNeverFill) {
    writeSettings(loadingMode());
    AdsManager& ads = AdsManager::Instance();
    ads.StartFetchingAds();
    int calls = 0;
    ads.OnLoadingInterstitialDidFinishOrFail.add([&] { ++calls; });
    ads.ShowIntersitial();
    ads.ShowBanner();
    EXPECT_FALSE(ads.IsInterstitialAvailable());
    EXPECT_FALSE(ads.IsRewardedAdAvailable());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(ads.isLoadingInterstitial);
}

// ---- normal interstitial ----

TEST_F(AdsInterstitialTest, StartFetchingRequestsNormalInterstitialAndHiddenBanner) {
    AdsManager& ads = makeManager(shippedSettings());
    ads.StartFetchingAds();
    EXPECT_FALSE(ads.isLoadingInterstitial);
    // One request, for the normal id, goes out straight away because loading mode is off.
    ASSERT_EQ(primary->interstitialIds(), Ids{"normal-unit"});
    EXPECT_EQ(primary->lastInterstitial().loads, 1);
    ASSERT_EQ(primary->banners.size(), 1u);
    const auto& banner = *primary->banners[0];
    EXPECT_EQ(banner.adUnitId, "banner-unit");
    EXPECT_EQ(banner.position, AdPosition::Bottom);
    EXPECT_EQ(banner.size, AdSize::Banner);
    // The banner is loaded ahead of time and hidden at once, so it stays off the screen until
    // ShowBanner; the order of the calls matters here.
    EXPECT_EQ(banner.calls, (Ids{"load", "hide"}));

    ads.ShowBanner();
    EXPECT_EQ(banner.calls, (Ids{"load", "hide", "show"}));
    EXPECT_TRUE(errorLines().empty());
}

TEST_F(AdsInterstitialTest, LoadedInterstitialWaitsForShowThenCloseRequestsNext) {
    AdsManager& ads = makeManager(shippedSettings());
    ads.StartFetchingAds();
    auto first = primary->interstitials[0];
    first->fireLoaded();
    EXPECT_EQ(first->shows, 0);  // outside loading mode nothing shows by itself

    focused = false;
    ads.ShowIntersitial();
    EXPECT_EQ(first->shows, 0);  // no focus, no show, and no failure to re-request for
    EXPECT_EQ(primary->interstitials.size(), 1u);

    focused = true;
    ads.ShowIntersitial();
    EXPECT_EQ(first->shows, 1);
    // Closing is what triggers the next request, so the list now holds the shown ad and its
    // successor, which has been loaded once but not shown.
    first->fireClosed();
    EXPECT_EQ(primary->interstitialIds(), (Ids{"normal-unit", "normal-unit"}));
    EXPECT_EQ(primary->lastInterstitial().loads, 1);
}

TEST_F(AdsInterstitialTest, ShowWhileFirstLoadPendingDoesNothing) {
    AdsManager& ads = makeManager(shippedSettings());
    // The video is ready on purpose: if it is not shown, the reason can only be that no load has
    // failed yet.
    video->ready.insert(VideoAdNetwork::kDefaultPlacement);
    ads.StartFetchingAds();
    ads.ShowIntersitial();
    ads.ShowIntersitial();
    EXPECT_EQ(primary->interstitials.size(), 1u);
    EXPECT_EQ(primary->lastInterstitial().shows, 0);
    EXPECT_TRUE(video->shows.empty());  // no fall-back before a load has failed
}

// A failure only sets a flag. The next show clears it, sends a new primary request and plays the
// default video placement if that is ready. With no video ready the request still goes out, and
// nothing is shown.
TEST_F(AdsInterstitialTest, FailedLoadFallsBackToVideoOnNextShow) {
    for (bool videoReady : {true, false}) {
        SCOPED_TRACE(videoReady);
        freshGame();
        primary = std::make_shared<fake_ads::Primary>();
        video = std::make_shared<fake_ads::Video>();
        if (videoReady) video->ready.insert(VideoAdNetwork::kDefaultPlacement);
        AdsManager& ads = makeManager(shippedSettings());
        ads.StartFetchingAds();
        primary->lastInterstitial().fireFailed();
        // The flag remembers the failure until a show or an availability query uses it up.
        EXPECT_TRUE(ads.shoulRequestInterstitial);
        EXPECT_EQ(primary->interstitials.size(), 1u);  // not retried at once

        ads.ShowIntersitial();
        EXPECT_FALSE(ads.shoulRequestInterstitial);
        EXPECT_EQ(primary->interstitialIds(), (Ids{"normal-unit", "normal-unit"}));
        EXPECT_EQ(video->shows, videoReady ? Ids{VideoAdNetwork::kDefaultPlacement} : Ids{});

        // The stand-in covers that one show only; the new request is pending now.
        ads.ShowIntersitial();
        EXPECT_EQ(primary->interstitials.size(), 2u);
        EXPECT_EQ(video->shows.size(), videoReady ? 1u : 0u);
    }
}

// IsInterstitialAvailable is more than a query: after a failed load it also sends the new request
// and clears the flag, and its answer then depends on the video network. It does not play the
// video.
TEST_F(AdsInterstitialTest, AvailabilityReRequestsAfterFailureAndAsksVideo) {
    for (bool videoReady : {true, false}) {
        SCOPED_TRACE(videoReady);
        freshGame();
        primary = std::make_shared<fake_ads::Primary>();
        video = std::make_shared<fake_ads::Video>();
        if (videoReady) video->ready.insert(VideoAdNetwork::kDefaultPlacement);
        AdsManager& ads = makeManager(shippedSettings());
        ads.StartFetchingAds();
        primary->lastInterstitial().fireFailed();

        EXPECT_EQ(ads.IsInterstitialAvailable(), videoReady);
        EXPECT_EQ(primary->interstitials.size(), 2u);
        EXPECT_FALSE(ads.shoulRequestInterstitial);
        EXPECT_TRUE(video->shows.empty());

        primary->lastInterstitial().fireLoaded();
        // With a primary ad loaded the answer is true whether or not a video is ready, and asking
        // again sends no further request.
        EXPECT_TRUE(ads.IsInterstitialAvailable());
        EXPECT_EQ(primary->interstitials.size(), 2u);
    }
}

// In loading mode each added listener makes a new request, so the second add replaces the first ad
// object. The first object's notifications still reach the manager and act on the shared state.
TEST_F(AdsInterstitialTest, NotificationsOfReplacedObjectsStillCount) {
    AdsManager& ads = makeManager(loadingMode());
    ads.StartFetchingAds();
    int calls = 0;
    ads.OnLoadingInterstitialDidFinishOrFail.add([&] { ++calls; });
    ads.OnLoadingInterstitialDidFinishOrFail.add([&] { ++calls; });
    ASSERT_EQ(primary->interstitials.size(), 2u);
    auto earlier = primary->interstitials[0];
    auto current = primary->interstitials[1];

    // The replaced object's failure still ends the episode.
    earlier->fireFailed();
    // One failure raises the event once, and both listeners run: 2 calls.
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(ads.isLoadingInterstitial);
    EXPECT_TRUE(ads.shoulRequestInterstitial);

    // The current one loads after the mode ended: held for the next show.
    current->fireLoaded();
    EXPECT_EQ(current->shows, 0);
    // The earlier failure left the request flag set, yet a loaded ad takes precedence: it is shown
    // and the request count stays at 2.
    ads.ShowIntersitial();
    EXPECT_EQ(current->shows, 1);
    EXPECT_EQ(primary->interstitials.size(), 2u);
    current->fireClosed();
    // The mode had already ended, so the close asks for the normal id and does not raise the event
    // again.
    EXPECT_EQ(primary->interstitialIds(), (Ids{"loading-unit", "loading-unit", "normal-unit"}));
    EXPECT_EQ(calls, 2);
}

TEST_F(AdsInterstitialTest, NotificationsAfterTheManagerIsGoneAreHarmless) {
    AdsManager& ads = makeManager(shippedSettings());
    ads.StartFetchingAds();
    ads.RequestRewardedAd();
    // These copies keep the fake ads in hand, so they can still notify after the manager has gone.
    auto interstitial = primary->interstitials[0];
    auto rewarded = primary->rewardeds[0];
    // Destroys the manager; the reference ads dangles from here on and must not be used.
    freshGame();
    interstitial->fireLoaded();
    interstitial->fireClosed();
    rewarded->fireClosed();
    video->finish(AdsManager::kRewardedPlacement, VideoShowResult::Finished);
    // The late closes would each have requested a next ad if they had still reached a manager, so
    // both counts stay at 1.
    EXPECT_EQ(primary->interstitials.size(), 1u);
    EXPECT_EQ(primary->rewardeds.size(), 1u);
}

// ---- loading interstitial ----

TEST_F(AdsInterstitialTest, LoadingInterstitialWithFocusShowsAndRaisesOnClose) {
    AdsManager& ads = makeManager(loadingMode());
    ads.StartFetchingAds();
    EXPECT_TRUE(ads.isLoadingInterstitial);
    EXPECT_TRUE(primary->interstitials.empty());  // waits for the first listener

    int calls = 0;
    // Adding the first listener is what sends the loading request. Had StartFetchingAds sent it,
    // an early failure could be raised before a listener was there to hear it.
    ads.OnLoadingInterstitialDidFinishOrFail.add([&] {
        ++calls;
        EXPECT_FALSE(AdsManager::Instance().isLoadingInterstitial);  // cleared before raising
    });
    ASSERT_EQ(primary->interstitialIds(), Ids{"loading-unit"});
    auto loading = primary->interstitials[0];
    EXPECT_EQ(loading->loads, 1);

    loading->fireLoaded();
    // In loading mode a loaded ad shows itself when the game has focus, without a call to
    // ShowIntersitial.
    EXPECT_EQ(loading->shows, 1);
    EXPECT_EQ(calls, 0);

    // The close ends the mode, raises the event and requests the next ad, which uses the normal id
    // because the mode is over.
    loading->fireClosed();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ads.isLoadingInterstitial);
    EXPECT_EQ(primary->interstitialIds(), (Ids{"loading-unit", "normal-unit"}));

    // Once per episode: a later close only requests the next normal one.
    loading->fireClosed();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(primary->interstitials.size(), 3u);
}

TEST_F(AdsInterstitialTest, LoadingInterstitialWithoutFocusIsHeldForNextShow) {
    AdsManager& ads = makeManager(loadingMode());
    ads.StartFetchingAds();
    int calls = 0;
    ads.OnLoadingInterstitialDidFinishOrFail.add([&] { ++calls; });
    auto loading = primary->interstitials[0];

    focused = false;
    // Without focus the ad is neither shown nor dropped, and the event is not raised, since the
    // load did not fail.
    loading->fireLoaded();
    EXPECT_EQ(loading->shows, 0);
    EXPECT_EQ(calls, 0);

    // The screen flow's fall-back ends the mode silently.
    ads.isLoadingInterstitial = false;
    focused = true;
    ads.ShowIntersitial();
    EXPECT_EQ(loading->shows, 1);
    loading->fireClosed();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(primary->interstitialIds(), (Ids{"loading-unit", "normal-unit"}));
}

TEST_F(AdsInterstitialTest, LoadingInterstitialFailureRaisesOnceAndWaitsForNextShow) {
    AdsManager& ads = makeManager(loadingMode());
    video->ready.insert(VideoAdNetwork::kDefaultPlacement);
    ads.StartFetchingAds();
    int calls = 0;
    ads.OnLoadingInterstitialDidFinishOrFail.add([&] { ++calls; });
    // A failure ends the mode and raises the event, but leaves the new request to the next show.
    primary->interstitials[0]->fireFailed();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ads.isLoadingInterstitial);
    EXPECT_TRUE(ads.shoulRequestInterstitial);
    EXPECT_EQ(primary->interstitials.size(), 1u);

    primary->interstitials[0]->fireFailed();  // the episode is over
    EXPECT_EQ(calls, 1);

    // This show uses up the failure: it requests the normal id and lets the ready video stand in.
    ads.ShowIntersitial();
    EXPECT_EQ(primary->interstitialIds(), (Ids{"loading-unit", "normal-unit"}));
    EXPECT_EQ(video->shows, Ids{VideoAdNetwork::kDefaultPlacement});
}

TEST_F(AdsInterstitialTest, ListenersRunInOrderAndEachAddInModeRequests) {
    AdsManager& ads = makeManager(loadingMode());
    ads.StartFetchingAds();
    std::string order;
    ads.OnLoadingInterstitialDidFinishOrFail.add([&] { order += 'a'; });
    // The id returned by add is the handle for removal, so b takes out the middle listener and
    // leaves the order of the others as it was.
    auto b = ads.OnLoadingInterstitialDidFinishOrFail.add([&] { order += 'b'; });
    ads.OnLoadingInterstitialDidFinishOrFail.add([&] { order += 'c'; });
    EXPECT_EQ(primary->interstitialIds(), (Ids{"loading-unit", "loading-unit", "loading-unit"}));

    ads.OnLoadingInterstitialDidFinishOrFail.remove(b);
    ads.OnLoadingInterstitialDidFinishOrFail.remove(12345);  // unknown: ignored
    EXPECT_EQ(primary->interstitials.size(), 3u);            // removing requests nothing

    primary->lastInterstitial().fireFailed();
    // The event is raised once, by the last of the three requested ads, and runs what is left in
    // the order of adding.
    EXPECT_EQ(order, "ac");
}

// Adding a listener sends a request only while loading mode is on. Here it stays off before and
// after StartFetchingAds, so the one request is the manager's own, and its failure and close leave
// the listeners uncalled.
TEST_F(AdsInterstitialTest, ListenerAddedOutsideLoadingModeRequestsNothing) {
    AdsManager& ads = makeManager(shippedSettings());
    int calls = 0;
    ads.OnLoadingInterstitialDidFinishOrFail.add([&] { ++calls; });
    EXPECT_TRUE(primary->interstitials.empty());
    ads.StartFetchingAds();
    ads.OnLoadingInterstitialDidFinishOrFail.add([&] { ++calls; });
    EXPECT_EQ(primary->interstitialIds(), Ids{"normal-unit"});
    primary->lastInterstitial().fireFailed();
    primary->lastInterstitial().fireClosed();
    EXPECT_EQ(calls, 0);
}

// Eight threads add and remove at the same time; an unguarded list would lose entries or corrupt
// itself.
TEST_F(AdsInterstitialTest, ListenersAddedFromManyThreadsAreAllKept) {
    AdsManager& ads = makeManager(shippedSettings());
    ads.StartFetchingAds();
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                auto id = ads.OnLoadingInterstitialDidFinishOrFail.add([&] { ++calls; });
                // Removes the listeners of odd i, so 100 of the 200 added by each thread remain.
                if (i % 2) ads.OnLoadingInterstitialDidFinishOrFail.remove(id);
            }
        });
    }
    for (auto& t : threads) t.join();
    // Turned on after the joins. During the adds it would have made each one request an ad, and
    // without it the failure would raise nothing.
    ads.isLoadingInterstitial = true;
    primary->lastInterstitial().fireFailed();
    EXPECT_EQ(calls.load(), 8 * 100);
}

// ---- banner ----

TEST_F(AdsInterstitialTest, BannerSwitchOffLogsAndShowsNothing) {
    nlohmann::json j = shippedSettings();
    j["isBannerEnabled"] = false;
    AdsManager& ads = makeManager(j);
    ads.StartFetchingAds();
    ads.ShowBanner();
    EXPECT_TRUE(primary->banners.empty());
    // StartFetchingAds skips the banner without a word; the single line comes from ShowBanner.
    EXPECT_EQ(errorLines(), Ids{"Banner not enabled"});
}

TEST_F(AdsInterstitialTest, BannerSizeAndPositionReachTheNetwork) {
    struct Case {
        int stored;
        AdSize requested;
    };
    // Stored numbers 0 to 4 map to the five sizes. 7 and -1 lie outside that range and fall back
    // to the plain banner instead of failing.
    const Case cases[] = {{0, AdSize::Banner},      {1, AdSize::MediumRectangle}, {2, AdSize::IABBanner},
                          {3, AdSize::Leaderboard}, {4, AdSize::SmartBanner},     {7, AdSize::Banner},
                          {-1, AdSize::Banner}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        freshGame();
        primary = std::make_shared<fake_ads::Primary>();
        nlohmann::json j = shippedSettings();
        j["bannerSize"] = c.stored;
        j["bannerPosition"] = 5;
        makeManager(j).StartFetchingAds();
        ASSERT_EQ(primary->banners.size(), 1u);
        EXPECT_EQ(primary->banners[0]->size, c.requested);
        EXPECT_EQ(primary->banners[0]->position, AdPosition::BottomRight);
    }
}

TEST_F(AdsInterstitialTest, TestModeRequestsSampleIds) {
    nlohmann::json j = loadingMode();
    j["isTestModeEnabled"] = true;
    AdsManager& ads = makeManager(j);
    ads.StartFetchingAds();
    // An empty listener is enough: adding it is what sends the loading request.
    ads.OnLoadingInterstitialDidFinishOrFail.add([] {});
    primary->lastInterstitial().fireLoaded();
    primary->lastInterstitial().fireClosed();
    ads.RequestRewardedAd();
    // The loading ad and the normal ad that follows its close share one sample id, so the list
    // shows the same id twice.
    EXPECT_EQ(primary->interstitialIds(), (Ids{ad_sample_ids::kInterstitial, ad_sample_ids::kInterstitial}));
    EXPECT_EQ(primary->banners[0]->adUnitId, ad_sample_ids::kBanner);
    EXPECT_EQ(primary->lastRewarded().adUnitId, ad_sample_ids::kRewarded);
}

}  // namespace

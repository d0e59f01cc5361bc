/*
 * Checks how the manager turns rewarded ad notifications from two fake networks into reports to
 * the caller's callback. ShowRewardedAd fails at once, without storing the callback, when neither
 * network has an ad; otherwise it stores the callback, and later notifications report through it.
 * The primary ad is preferred, and the video network stands in only after a primary load has
 * failed. Tests request an ad, fire its notifications in the order under test, and compare the
 * whole list of reports, so a missing, extra or misplaced report fails.
 */
#include <gtest/gtest.h>

#include "ads_fixture.h"

namespace {

struct Report {
    RewardedAdResult result;
    std::string message;
    // Lets EXPECT_EQ compare whole lists, covering result, message and order together.
    bool operator==(const Report&) const = default;
};

// GoogleTest uses this to print a report readably when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Report& r) {
    return os << "(" << static_cast<int>(r.result) << ", \"" << r.message << "\")";
}

using Reports = std::vector<Report>;
const std::string kRewarded = AdsManager::kRewardedPlacement;

class AdsRewardedTest : public AdsFixture {
protected:
    void SetUp() override {
        // The base has to run first: it creates the directory and context that makeManager writes
        // to and relies on.
        AdsFixture::SetUp();
        ads = &makeManager(shippedSettings());
    }

    // A callback that writes into `into`.
    static RewardedAdEvent recorder(Reports& into) {
        // Holds a reference, so the list must outlive any report the manager may still send.
        return [&into](RewardedAdResult r, const std::string& m) { into.push_back({r, m}); };
    }

    // A primary rewarded ad that has loaded.
    fake_ads::Rewarded& loadedPrimary() {
        // The returned reference stays good when a later request adds an ad, because the fake
        // network holds its ads by pointer. Replacing primary would end that.
        ads->RequestRewardedAd();
        primary->lastRewarded().fireLoaded();
        return primary->lastRewarded();
    }

    AdsManager* ads = nullptr;
    Reports reports;
};

TEST_F(AdsRewardedTest, RequestMakesAndLoadsOneAdAndLogsItsNotifications) {
    // Set beforehand, so the check below proves that a request clears it.
    ads->shouldRequestRewarded = true;
    ads->RequestRewardedAd();
    EXPECT_FALSE(ads->shouldRequestRewarded);
    ASSERT_EQ(primary->rewardeds.size(), 1u);
    auto& ad = primary->lastRewarded();
    EXPECT_EQ(ad.adUnitId, "rewarded-unit");
    EXPECT_EQ(ad.loads, 1);

    ad.fireLoaded();
    ad.fireOpening();
    EXPECT_EQ(infoLines(), (std::vector<std::string>{"HandleRewardedAdLoaded event received",
                                                     "HandleRewardedAdOpening event received"}));
    ad.fireFailed();
    // The failure leaves this flag behind, and the next ShowRewardedAd acts on it.
    EXPECT_TRUE(ads->shouldRequestRewarded);
    EXPECT_TRUE(errorLines().empty());  // a failed load is neither logged nor reported
}

TEST_F(AdsRewardedTest, WatchedToTheEndReportsFinishedThenSkippedAndRequestsNext) {
    auto& ad = loadedPrimary();
    ads->ShowRewardedAd(recorder(reports));
    EXPECT_EQ(ad.shows, 1);
    EXPECT_TRUE(reports.empty());

    // The reward and the close each send a report, and the callback stays stored between them. A
    // caller therefore gets Finished followed by Skipped for one fully watched ad.
    ad.fireEarned();
    ad.fireClosed();
    EXPECT_EQ(reports, (Reports{{RewardedAdResult::Finished, ""}, {RewardedAdResult::Skipped, ""}}));
    ASSERT_EQ(primary->rewardeds.size(), 2u);
    EXPECT_EQ(primary->lastRewarded().adUnitId, "rewarded-unit");
    EXPECT_EQ(primary->lastRewarded().loads, 1);
}

TEST_F(AdsRewardedTest, ClosedEarlyReportsOneSkippedAndRequestsNext) {
    auto& ad = loadedPrimary();
    ads->ShowRewardedAd(recorder(reports));
    // Without a reward first, the close is the only report.
    ad.fireClosed();
    EXPECT_EQ(reports, (Reports{{RewardedAdResult::Skipped, ""}}));
    EXPECT_EQ(primary->rewardeds.size(), 2u);
}

TEST_F(AdsRewardedTest, FailedToShowReportsOneFailedAndRequestsNothing) {
    auto& ad = loadedPrimary();
    ads->ShowRewardedAd(recorder(reports));
    ad.fireFailedToShow();
    EXPECT_EQ(reports, (Reports{{RewardedAdResult::Failed, ""}}));
    // Unlike a close, a failed show does not request a next ad.
    EXPECT_EQ(primary->rewardeds.size(), 1u);
}

// First pass: the request is still pending, so the show fails without a new request and the count
// stays at 1. Second pass: the load has failed, so the show sends one more request, taking the
// count from 2 to 3, before it reports.
TEST_F(AdsRewardedTest, NothingLoadedFailsAtOnceAndReRequestsAfterAFailedLoad) {
    for (bool lastLoadFailed : {false, true}) {
        SCOPED_TRACE(lastLoadFailed);
        Reports got;
        ads->RequestRewardedAd();
        if (lastLoadFailed) primary->lastRewarded().fireFailed();
        const size_t before = primary->rewardeds.size();
        size_t madeWhenReported = 0;
        ads->ShowRewardedAd([&](RewardedAdResult r, const std::string& m) {
            // Counted inside the callback, because a count taken after the call could not tell
            // which came first.
            madeWhenReported = primary->rewardeds.size();
            got.push_back({r, m});
        });
        EXPECT_EQ(got, (Reports{{RewardedAdResult::Failed, "don't know why"}}));
        // The new request goes out before the failure is reported.
        EXPECT_EQ(madeWhenReported, before + (lastLoadFailed ? 1 : 0));
        EXPECT_FALSE(ads->shouldRequestRewarded);
    }
}

TEST_F(AdsRewardedTest, VideoStandsInAfterFailedLoadAndMapsItsResults) {
    struct Case {
        VideoShowResult network;
        Reports expected;
    };
    const Case cases[] = {
        {VideoShowResult::Finished, {{RewardedAdResult::Finished, ""}}},
        {VideoShowResult::Failed, {{RewardedAdResult::Failed, ""}}},
        {VideoShowResult::Skipped, {{RewardedAdResult::Skipped, ""}}},
        {static_cast<VideoShowResult>(9), {}},
    };
    video->ready.insert(kRewarded);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.network));
        Reports got;
        ads->RequestRewardedAd();
        primary->lastRewarded().fireFailed();
        const size_t before = primary->rewardeds.size();
        // The fake keeps its list of shows across passes, so it is emptied to see this pass alone.
        video->shows.clear();

        ads->ShowRewardedAd(recorder(got));
        EXPECT_EQ(primary->rewardeds.size(), before + 1);
        EXPECT_EQ(video->shows, std::vector<std::string>{kRewarded});
        // Starting the video reports nothing; the result comes when the network says the video has
        // finished.
        EXPECT_TRUE(got.empty());

        video->finish(kRewarded, c.network);
        EXPECT_EQ(got, c.expected);
    }
}

// A ready video counts as available, so the show does not fail at once. The video still does not
// play, because it stands in only after a failed load, and here the load is pending.
TEST_F(AdsRewardedTest, VideoReadyWhilePrimaryStillLoadingStoresCallbackOnly) {
    video->ready.insert(kRewarded);
    ads->RequestRewardedAd();  // pending, no failure
    ads->ShowRewardedAd(recorder(reports));
    EXPECT_TRUE(video->shows.empty());
    EXPECT_EQ(primary->lastRewarded().shows, 0);
    EXPECT_EQ(primary->rewardeds.size(), 1u);
    EXPECT_TRUE(reports.empty());
    // The callback was stored all the same.
    video->finish(kRewarded, VideoShowResult::Skipped);
    EXPECT_EQ(reports, (Reports{{RewardedAdResult::Skipped, ""}}));
}

TEST_F(AdsRewardedTest, RewardedOffWithVideoReadyShowsAndReportsNothing) {
    // SetUp has already made a manager with rewarded ads on, so a new game is needed before other
    // settings can apply.
    freshGame();
    nlohmann::json j = shippedSettings();
    j["isRewardedEnabled"] = false;
    ads = &makeManager(j);

    ads->shouldRequestRewarded = true;
    ads->RequestRewardedAd();
    EXPECT_TRUE(primary->rewardeds.empty());
    EXPECT_TRUE(ads->shouldRequestRewarded);  // left as it was
    // Cleared so that the shows below do not take it for an earlier failed load.
    ads->shouldRequestRewarded = false;

    ads->ShowRewardedAd(recorder(reports));
    EXPECT_EQ(reports, (Reports{{RewardedAdResult::Failed, "don't know why"}}));

    reports.clear();
    video->ready.insert(kRewarded);
    EXPECT_TRUE(ads->IsRewardedAdAvailable());
    ads->ShowRewardedAd(recorder(reports));
    EXPECT_TRUE(video->shows.empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(AdsRewardedTest, StoredCallbackOutlivesAnImmediateFailure) {
    Reports earlier, later;
    auto& ad = loadedPrimary();
    // Showing uses up the loaded ad, which is why the second show finds nothing.
    ads->ShowRewardedAd(recorder(earlier));
    // Nothing is available for the second show: it fails at once and keeps the first callback.
    ads->ShowRewardedAd(recorder(later));
    EXPECT_EQ(later, (Reports{{RewardedAdResult::Failed, "don't know why"}}));

    // The reward goes to the callback of the show that really started.
    ad.fireEarned();
    EXPECT_EQ(earlier, (Reports{{RewardedAdResult::Finished, ""}}));
    EXPECT_EQ(later.size(), 1u);
}

TEST_F(AdsRewardedTest, VideoFinishOfOtherPlacementsReportsNothing) {
    video->ready.insert(kRewarded);
    // The ready video makes the manager keep the callback, so the silence below is due to the
    // placement names and not to a missing callback.
    ads->ShowRewardedAd(recorder(reports));  // stores the callback
    video->finish(VideoAdNetwork::kDefaultPlacement, VideoShowResult::Finished);
    video->finish("RewardedVideo", VideoShowResult::Finished);
    EXPECT_TRUE(reports.empty());
    // Ready, start and error notices from the video network cause neither a report nor a log line.
    ads->OnVideoAdReady(kRewarded);
    ads->OnVideoAdStart(kRewarded);
    ads->OnVideoAdError("boom");
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(eng::Log::lines().empty());
}

// The ad is loaded but ShowRewardedAd is never called, so the notifications find no callback and
// must be dropped quietly.
TEST_F(AdsRewardedTest, NoStoredCallbackMeansNoReport) {
    auto& ad = loadedPrimary();
    ad.fireEarned();
    ad.fireFailedToShow();
    video->finish(kRewarded, VideoShowResult::Finished);
    ad.fireClosed();
    EXPECT_EQ(primary->rewardeds.size(), 2u);  // the close still requests the next
}

// A callback that starts the next show replaces the stored callback while it runs.
TEST_F(AdsRewardedTest, CallbackMayStartTheNextShow) {
    auto& ad = loadedPrimary();
    video->ready.insert(kRewarded);  // lets the nested show store its callback
    Reports second;
    std::string tag = "first";
    // The nested show overwrites the stored callback while this one is still running. tag is
    // captured by value, so reading it afterwards would touch a destroyed object if the manager
    // ran the stored callback in place.
    ads->ShowRewardedAd([this, tag, &second](RewardedAdResult r, const std::string&) {
        reports.push_back({r, tag});
        if (r == RewardedAdResult::Finished) ads->ShowRewardedAd(recorder(second));
        reports.push_back({r, tag});  // its own state still intact
    });
    ad.fireEarned();
    // By now the nested callback is the stored one, so the Skipped report goes to second and not
    // to reports.
    ad.fireClosed();
    EXPECT_EQ(reports,
              (Reports{{RewardedAdResult::Finished, "first"}, {RewardedAdResult::Finished, "first"}}));
    EXPECT_EQ(second, (Reports{{RewardedAdResult::Skipped, ""}}));
}

TEST_F(AdsRewardedTest, MissingCallbackDoesNotCrash) {
    // Nothing is loaded yet, so this covers the immediate failure; the second show covers a null
    // callback meeting later notifications.
    ads->ShowRewardedAd(nullptr);
    auto& ad = loadedPrimary();
    ads->ShowRewardedAd(nullptr);
    ad.fireEarned();
    ad.fireClosed();
    EXPECT_EQ(primary->rewardeds.size(), 2u);
}

TEST_F(AdsRewardedTest, AvailabilityAsksBothNetworks) {
    EXPECT_FALSE(ads->IsRewardedAdAvailable());
    video->ready.insert(VideoAdNetwork::kDefaultPlacement);
    EXPECT_FALSE(ads->IsRewardedAdAvailable());  // only the rewarded placement counts
    video->ready.insert(kRewarded);
    EXPECT_TRUE(ads->IsRewardedAdAvailable());
    // With the video gone again, the last check can pass only through the loaded primary ad.
    video->ready.clear();
    loadedPrimary();
    EXPECT_TRUE(ads->IsRewardedAdAvailable());
}

}  // namespace

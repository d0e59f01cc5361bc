/*
 * Checks how the settings asset is loaded, read, changed in memory and rejected when broken. The
 * static accessors work on one cached instance, loaded from the resource root on first use; a
 * setter has the getter's name and takes a value. While loading fails, Instance returns null,
 * getters give defaults and each read tries again, but an unchanged reason is logged once. Assets
 * must therefore be written before the first access, since a loaded one is not read from disk
 * again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ads_fixture.h"

namespace {

using Settings = AdsManagerSettings;

class AdsSettingsTest : public AdsFixture {};

TEST_F(AdsSettingsTest, PropertiesReadTheStoredFields) {
    nlohmann::json j = shippedSettings();
    // Values that differ from the defaults, so a getter that ignored the asset would be caught: 6
    // reads back as Center and 3 as Leaderboard.
    j["bannerPosition"] = 6;
    j["bannerSize"] = 3;
    j["isLoadingInterstitialEnabled"] = true;
    j["delayAppMeasurementInit"] = true;
    writeSettings(j);

    ASSERT_NE(Settings::Instance(), nullptr);
    EXPECT_EQ(Settings::Instance(), Settings::Instance());  // loaded once, then cached
    EXPECT_FALSE(Settings::IsTestModeEnabled());
    EXPECT_TRUE(Settings::IsPrimaryNetworkEnabled());
    EXPECT_EQ(Settings::VideoNetworkGameId(), "game-7");
    EXPECT_EQ(Settings::PrimaryNetworkAndroidAppId(), "android-app");
    EXPECT_EQ(Settings::PrimaryNetworkIOSAppId(), "ios-app");
    EXPECT_TRUE(Settings::IsLoadingInterstitialEnabled());
    EXPECT_EQ(Settings::LoadingInterstitalId(), "loading-unit");
    EXPECT_EQ(Settings::InterstitalId(), "normal-unit");
    EXPECT_TRUE(Settings::IsRewardedAdEnabled());
    EXPECT_EQ(Settings::RewardedAdId(), "rewarded-unit");
    EXPECT_TRUE(Settings::IsBannerEnabled());
    EXPECT_EQ(Settings::BannerId(), "banner-unit");
    EXPECT_EQ(Settings::BannerPosition(), AdPosition::Center);
    EXPECT_EQ(Settings::BannerSize(), BannerSize::Leaderboard);
    EXPECT_TRUE(Settings::DelayAppMeasurementInit());
    EXPECT_TRUE(errorLines().empty());
}

// A partial asset is valid: keys it lacks are not errors, switches stay off, and position and size
// take their zero values, Top and Banner.
TEST_F(AdsSettingsTest, AbsentKeysKeepTheDefaults) {
    writeAsset(R"({"interstitalId": "only-this"})");
    ASSERT_NE(Settings::Instance(), nullptr);
    EXPECT_EQ(Settings::InterstitalId(), "only-this");
    EXPECT_FALSE(Settings::IsPrimaryNetworkEnabled());
    EXPECT_FALSE(Settings::IsBannerEnabled());
    EXPECT_EQ(Settings::BannerId(), "");
    EXPECT_EQ(Settings::VideoNetworkGameId(), "");
    EXPECT_EQ(Settings::BannerPosition(), AdPosition::Top);
    EXPECT_EQ(Settings::BannerSize(), BannerSize::Banner);
}

TEST_F(AdsSettingsTest, WritesChangeTheLoadedAsset) {
    writeSettings(shippedSettings());
    // A setter loads the asset first if need be, then changes the copy in memory.
    Settings::InterstitalId("changed");
    Settings::IsBannerEnabled(false);
    Settings::BannerSize(BannerSize::SmartBanner);
    EXPECT_EQ(Settings::InterstitalId(), "changed");
    EXPECT_FALSE(Settings::IsBannerEnabled());
    EXPECT_EQ(Settings::BannerSize(), BannerSize::SmartBanner);
    // The asset on disk is not read again once loaded.
    removeAsset();
    EXPECT_EQ(Settings::InterstitalId(), "changed");
}

// In test mode the getters replace the unit and app ids with sample ids as they are read, and
// writes to those ids are dropped. The video game id is exempt: it is read and written as stored.
TEST_F(AdsSettingsTest, TestModeServesSampleIdsAndIgnoresIdWrites) {
    nlohmann::json j = shippedSettings();
    j["isTestModeEnabled"] = true;
    writeSettings(j);

    EXPECT_EQ(Settings::LoadingInterstitalId(), ad_sample_ids::kInterstitial);
    EXPECT_EQ(Settings::InterstitalId(), ad_sample_ids::kInterstitial);
    EXPECT_EQ(Settings::BannerId(), ad_sample_ids::kBanner);
    EXPECT_EQ(Settings::RewardedAdId(), ad_sample_ids::kRewarded);
    EXPECT_EQ(Settings::PrimaryNetworkAndroidAppId(), ad_sample_ids::kApp);
    EXPECT_EQ(Settings::PrimaryNetworkIOSAppId(), ad_sample_ids::kApp);
    EXPECT_EQ(Settings::VideoNetworkGameId(), "game-7");

    Settings::InterstitalId("written-in-test-mode");
    Settings::RewardedAdId("written-in-test-mode");
    Settings::VideoNetworkGameId("video-written");
    EXPECT_EQ(Settings::VideoNetworkGameId(), "video-written");

    // Leaving test mode shows the stored ids were never touched.
    Settings::IsTestModeEnabled(false);
    EXPECT_EQ(Settings::InterstitalId(), "normal-unit");
    EXPECT_EQ(Settings::RewardedAdId(), "rewarded-unit");
    EXPECT_EQ(Settings::LoadingInterstitalId(), "loading-unit");
}

TEST_F(AdsSettingsTest, ShippedAssetIsValid) {
    // Three levels up from this test's directory is the project root, so the check needs the
    // source tree at the path it was compiled from. TearDown puts the old resource root back.
    const auto assets = std::filesystem::path(__FILE__).parent_path() / "../../../assets";
    eng::Resources::setRoot(assets.lexically_normal().string());
    ASSERT_NE(Settings::Instance(), nullptr);
    EXPECT_FALSE(Settings::IsTestModeEnabled());
    EXPECT_TRUE(Settings::IsPrimaryNetworkEnabled());
    EXPECT_TRUE(Settings::IsLoadingInterstitialEnabled());
    EXPECT_TRUE(Settings::IsBannerEnabled());
    EXPECT_TRUE(Settings::IsRewardedAdEnabled());
    EXPECT_EQ(Settings::BannerPosition(), AdPosition::Bottom);
    EXPECT_EQ(Settings::BannerSize(), BannerSize::Banner);
    EXPECT_FALSE(Settings::InterstitalId().empty());
    EXPECT_FALSE(Settings::LoadingInterstitalId().empty());
    EXPECT_FALSE(Settings::BannerId().empty());
    EXPECT_FALSE(Settings::RewardedAdId().empty());
    EXPECT_FALSE(Settings::VideoNetworkGameId().empty());
}

// One way for the asset to be unusable. The name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores; the reason is a piece of text the error line
// must contain.
struct BrokenAsset {
    const char* name;
    const char* text;  // null: no asset at all
    const char* reason;
};

class BrokenAssetTest : public AdsFixture, public ::testing::WithParamInterface<BrokenAsset> {};

TEST_P(BrokenAssetTest, OneErrorLineSwitchesOffAndRetriesOnNextRead) {
    const BrokenAsset& c = GetParam();
    // A null text skips the write, which leaves the directory without an asset; an empty text
    // still creates a file.
    if (c.text) writeAsset(c.text);

    EXPECT_EQ(Settings::Instance(), nullptr);
    // Every getter falls back to off or to its default, so callers need no null check of their
    // own.
    EXPECT_FALSE(Settings::IsPrimaryNetworkEnabled());
    EXPECT_FALSE(Settings::IsBannerEnabled());
    EXPECT_FALSE(Settings::IsTestModeEnabled());
    EXPECT_EQ(Settings::InterstitalId(), "");
    EXPECT_EQ(Settings::BannerSize(), BannerSize::Banner);
    Settings::InterstitalId("dropped");  // nowhere to write; must not crash
    EXPECT_EQ(Settings::InterstitalId(), "");

    // Many failed reads, one line naming the asset and the reason.
    auto errors = errorLines();
    // The reads and the write above each tried to load and failed for the same reason, so repeats
    // must not add lines.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("AdsManagerSettings"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];

    // Each read tries again, so a repaired asset is picked up at once.
    writeSettings(shippedSettings());
    EXPECT_NE(Settings::Instance(), nullptr);
    EXPECT_EQ(Settings::InterstitalId(), "normal-unit");
    // The successful load adds no line, so the one from the failure is still the only one.
    EXPECT_EQ(errorLines().size(), 1u);
}

// Wrongly typed values are rejected, not converted: text is no bool, 2.5 is not rounded, and
// 99999999999 does not fit a 32-bit int. One bad key makes the whole asset unusable, and the
// expected reason names that key.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenAssetTest,
    ::testing::Values(
        BrokenAsset{"Missing", nullptr, "not found"},
        BrokenAsset{"NotJson", "{ isBannerEnabled: yes", "not valid JSON"},
        BrokenAsset{"Empty", "", "not valid JSON"},
        BrokenAsset{"NotAnObject", "[true, false]", "not a JSON object"},
        BrokenAsset{"BoolAsText", R"({"isBannerEnabled": "yes"})", "\"isBannerEnabled\""},
        BrokenAsset{"IdAsNumber", R"({"interstitalId": 42})", "\"interstitalId\""},
        BrokenAsset{"IdAsNull", R"({"bannerId": null})", "\"bannerId\""},
        BrokenAsset{"SizeAsFraction", R"({"bannerSize": 2.5})", "\"bannerSize\""},
        BrokenAsset{"PositionTooBig", R"({"bannerPosition": 99999999999})", "\"bannerPosition\""},
        BrokenAsset{"SizeTooNegative", R"({"bannerSize": -99999999999})", "\"bannerSize\""},
        // Past the range of a double: the JSON library throws more than parse errors.
        BrokenAsset{"NumberBeyondDouble", R"({"bannerSize": 1e400})", "number overflow"},
        BrokenAsset{"NegativeBeyondDouble", R"({"isBannerEnabled": -1e400})", "number overflow"}),
    [](const auto& info) { return std::string(info.param.name); });

// Repeats are suppressed per reason, not for good: two reads of a missing asset and two of a
// malformed one give two lines, not one or four.
TEST_F(AdsSettingsTest, ANewReasonIsLoggedAgain) {
    EXPECT_EQ(Settings::Instance(), nullptr);  // missing
    EXPECT_EQ(Settings::Instance(), nullptr);
    writeAsset("not json");
    EXPECT_EQ(Settings::Instance(), nullptr);
    EXPECT_EQ(Settings::Instance(), nullptr);
    auto errors = errorLines();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("not found"), std::string::npos);
    EXPECT_NE(errors[1].find("not valid JSON"), std::string::npos);
}

// Without its asset the manager runs with everything off, and picks the asset up
// as soon as it appears.
TEST_F(AdsSettingsTest, ManagerWithoutAssetRunsSwitchedOff) {
    // Configured by hand, because makeManager would write the asset that has to be absent here.
    AdsManager::Configure(AdsEnvironment{
        .makePrimary = [this] { return primary; },
        .makeVideo = [this] { return video; },
        .hasFocus = [] { return true; },
    });
    AdsManager& ads = AdsManager::Instance();
    EXPECT_EQ(primary->starts, 0);
    EXPECT_EQ(video->starts, 0);

    ads.StartFetchingAds();
    EXPECT_FALSE(ads.isLoadingInterstitial);
    // The normal interstitial has no switch of its own, so its request goes out even without
    // settings, while the banner is skipped.
    EXPECT_EQ(primary->interstitialIds(), std::vector<std::string>{""});
    EXPECT_TRUE(primary->banners.empty());
    ads.ShowBanner();
    ads.RequestRewardedAd();
    EXPECT_TRUE(primary->rewardeds.empty());

    auto errors = errorLines();
    // The many failed reads since creation share one line; the second comes from ShowBanner.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("AdsManagerSettings"), std::string::npos);
    EXPECT_EQ(errors[1], "Banner not enabled");

    // The manager asks the settings at each request instead of keeping a copy from creation, so
    // the same manager now sends a rewarded request with the stored id.
    writeSettings(shippedSettings());
    ads.RequestRewardedAd();
    ASSERT_EQ(primary->rewardeds.size(), 1u);
    EXPECT_EQ(primary->lastRewarded().adUnitId, "rewarded-unit");
}

}  // namespace

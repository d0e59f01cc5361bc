// The ad manager's configuration asset: switches and ad-unit ids, loaded once
// from the data asset "AdsManagerSettings" (AdsManagerSettings.json, keys named
// as the stored fields below).
#pragma once
#include <memory>
#include <string>

#include "game/ads/ad_network.h"

// Which standard banner size is requested; each member selects the primary
// network's size of the same name. Stored as a whole number, so a value outside
// the list can arrive (it selects the standard banner).
enum class BannerSize : int {
    Banner = 0,
    MediumRectangle = 1,
    IABBanner = 2,
    Leaderboard = 3,
    SmartBanner = 4,
};

class AdsManagerSettings {
public:
    // The loaded asset, kept in the game's context; null while it cannot be loaded. Each read while it is
    // null tries the load again; a failure writes one error line, repeated only
    // when the reason changes.
    static AdsManagerSettings* Instance();

    // Properties. Each one reads and writes the loaded asset, whichever object
    // it is named on (hence static). While the asset cannot be loaded they read
    // as off / empty / 0 and writes are dropped.
    //
    // The six id properties return the primary network's sample ids while test
    // mode is on, and ignore writes then.
    static bool IsTestModeEnabled();
    static void IsTestModeEnabled(bool value);
    static bool IsPrimaryNetworkEnabled();
    static void IsPrimaryNetworkEnabled(bool value);
    // No test substitution: test mode reaches the video network at its start.
    static std::string VideoNetworkGameId();
    static void VideoNetworkGameId(const std::string& value);
    static std::string PrimaryNetworkAndroidAppId();
    static void PrimaryNetworkAndroidAppId(const std::string& value);
    static std::string PrimaryNetworkIOSAppId();
    static void PrimaryNetworkIOSAppId(const std::string& value);
    static bool IsLoadingInterstitialEnabled();
    static void IsLoadingInterstitialEnabled(bool value);
    static std::string LoadingInterstitalId();
    static void LoadingInterstitalId(const std::string& value);
    static std::string InterstitalId();
    static void InterstitalId(const std::string& value);
    static bool IsRewardedAdEnabled();
    static void IsRewardedAdEnabled(bool value);
    static std::string RewardedAdId();
    static void RewardedAdId(const std::string& value);
    static bool IsBannerEnabled();
    static void IsBannerEnabled(bool value);
    static std::string BannerId();
    static void BannerId(const std::string& value);
    static AdPosition BannerPosition();
    static void BannerPosition(AdPosition value);
    static ::BannerSize BannerSize();
    static void BannerSize(::BannerSize value);
    // For the primary network's own set-up; the game never reads it at run time.
    static bool DelayAppMeasurementInit();
    static void DelayAppMeasurementInit(bool value);

private:
    // Fills a settings object from the asset's JSON text; on failure returns null
    // and says why in `error`. Absent keys keep their defaults.
    static std::unique_ptr<AdsManagerSettings> parse(const std::string& text, std::string& error);

    bool isTestModeEnabled = false;
    bool isPrimaryNetworkEnabled = false;
    std::string videoNetworkGameId;
    std::string primaryNetworkAndroidAppId;
    std::string primaryNetworkIOSAppId;
    bool isLoadingInterstitialEnabled = false;
    std::string loadingInterstitalId;
    std::string interstitalId;
    bool isRewardedEnabled = false;
    std::string rewardedAdId;
    bool isBannerEnabled = false;
    std::string bannerId;
    AdPosition bannerPosition = AdPosition::Top;
    ::BannerSize bannerSize = ::BannerSize::Banner;
    bool delayAppMeasurementInit = false;

    // The game's loaded asset (in its context).
    static std::unique_ptr<AdsManagerSettings>& instance();
};

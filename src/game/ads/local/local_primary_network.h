// The primary ad network of the desktop game: interstitials, a banner and
// rewarded ads drawn by the game itself (see LocalAdHost and LocalAdScreen),
// behaving as the settings "LocalAdNetwork" say.
#pragma once
#include <memory>
#include <string>

#include "game/ads/ad_network.h"
#include "game/ads/local/local_ad_common.h"
#include "game/ads/local/local_ad_settings.h"

class LocalPrimaryNetwork final : public PrimaryAdNetwork {
public:
    // Uses LocalAdNetworkSettings::Current().
    LocalPrimaryNetwork();
    explicit LocalPrimaryNetwork(LocalAdNetworkSettings settings);

    // Opens the network from the host's next Update, then calls `onComplete`.
    // Loads made earlier wait for it; their load time counts from then.
    void start(std::function<void()> onComplete) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override;
    std::shared_ptr<RewardedAd> createRewarded(const std::string& adUnitId) override;

    const LocalAdNetworkSettings& settings() const { return settings_; }

private:
    LocalAdNetworkSettings settings_;
    std::shared_ptr<local_ads::StartGate> gate_ = std::make_shared<local_ads::StartGate>();
    bool starting_ = false;
};

// Ad-unit ids of the network's published samples serve ads marked as test ads.
bool IsLocalSampleAdUnit(const std::string& adUnitId);

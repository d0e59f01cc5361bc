// Ad networks that never fill: loads never complete, nothing is ever ready.
// The ad manager uses them when nobody configured real ones.
#pragma once
#include <memory>
#include <string>

#include "game/ads/ad_network.h"

class NullPrimaryAdNetwork final : public PrimaryAdNetwork {
public:
    void start(std::function<void()> onComplete) override;
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) override;
    std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override;
    std::shared_ptr<RewardedAd> createRewarded(const std::string& adUnitId) override;
};

class NullVideoAdNetwork final : public VideoAdNetwork {
public:
    void addListener(std::weak_ptr<VideoAdListener> listener) override {}
    void start(const std::string& gameId, bool testMode) override {}
    bool isReady(const std::string& placementId) const override { return false; }
    void show(const std::string& placementId) override {}
};

/*
 * Gives callers real objects whose methods do nothing and whose isLoaded() is false, so code
 * written against the ad interfaces runs unchanged without ads. Only start() answers, by running
 * its completion callback.
 */
#include "game/ads/null_ad_network.h"

namespace {

// Handlers are dropped at once: no notification will ever come.
class NullInterstitialAd final : public InterstitialAd {
public:
    void addLoadedHandler(AdHandler) override {}
    void addFailedToLoadHandler(AdHandler) override {}
    void addClosedHandler(AdHandler) override {}
    // Reports neither success nor failure, so a caller must not wait for either handler.
    void load(const AdRequest&) override {}
    bool isLoaded() const override { return false; }
    void show() override {}
};

class NullBannerView final : public BannerView {
public:
    void load(const AdRequest&) override {}
    void show() override {}
    void hide() override {}
};

class NullRewardedAd final : public RewardedAd {
public:
    void addLoadedHandler(AdHandler) override {}
    void addFailedToLoadHandler(AdHandler) override {}
    void addOpeningHandler(AdHandler) override {}
    void addFailedToShowHandler(AdHandler) override {}
    void addUserEarnedRewardHandler(AdHandler) override {}
    void addClosedHandler(AdHandler) override {}
    void load(const AdRequest&) override {}
    bool isLoaded() const override { return false; }
    // No reward, failure or close follows, so flow that depends on one of them has to test
    // isLoaded() first.
    void show() override {}
};

}  // namespace

void NullPrimaryAdNetwork::start(std::function<void()> onComplete) {
    // Runs before start() returns, so whatever the callback uses must already be set up. Calling
    // an empty std::function would throw, hence the test.
    if (onComplete) onComplete();
}

std::shared_ptr<InterstitialAd> NullPrimaryAdNetwork::createInterstitial(const std::string&) {
    return std::make_shared<NullInterstitialAd>();
}

std::shared_ptr<BannerView> NullPrimaryAdNetwork::createBanner(const std::string&, AdSize, AdPosition) {
    return std::make_shared<NullBannerView>();
}

std::shared_ptr<RewardedAd> NullPrimaryAdNetwork::createRewarded(const std::string&) {
    return std::make_shared<NullRewardedAd>();
}

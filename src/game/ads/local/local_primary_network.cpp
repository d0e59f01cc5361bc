#include "game/ads/local/local_primary_network.h"

#include <vector>

#include "engine/log.h"
#include "game/ads/local/local_ad_banner.h"
#include "game/ads/local/local_ad_host.h"
#include "game/ads/local/local_ad_pacing.h"
#include "game/ads/local/local_ad_screen.h"

namespace {

using local_ads::fire;

enum class State { Idle, Loading, Loaded, Failed, Showing, Used };

// What the two full-screen kinds share: the load with its latency and fill.
// Every scheduled step holds the object, so it lives while it owes a notification.
template <class Self>
class FullScreenLoad {
protected:
    FullScreenLoad(std::string adUnitId, LocalAdKindSettings kind, std::shared_ptr<local_ads::StartGate> gate)
        : adUnitId_(std::move(adUnitId)), kind_(kind), gate_(std::move(gate)) {}

    // Ignored while loading, loaded or showing (as a second load of a real ad is).
    void beginLoad(std::shared_ptr<Self> self) {
        if (state_ == State::Loading || state_ == State::Loaded || state_ == State::Showing) return;
        state_ = State::Loading;
        gate_->run([self] {
            LocalAdHost::Schedule(self->kind_.loadSeconds, [self] {
                const bool filled = local_ads::fills(self->kind_.fillRate) && !self->heldBack();
                self->state_ = filled ? State::Loaded : State::Failed;
                fire(self->state_ == State::Loaded ? self->onLoaded_ : self->onFailedToLoad_);
            });
        });
    }

    // A kind whose frequency cap answers a load with no fill hides this.
    bool heldBack() const { return false; }

    LocalAdScreen::Look look(LocalAdScreen::Mode mode, const char* creative, double seconds) const {
        LocalAdScreen::Look l;
        l.ignorePressesSeconds = ignorePresses_;
        l.mode = mode;
        l.creative = creative;
        l.seconds = seconds;
        l.testAd = IsLocalSampleAdUnit(adUnitId_);
        return l;
    }

    std::string adUnitId_;
    LocalAdKindSettings kind_;
    std::shared_ptr<local_ads::StartGate> gate_;
    State state_ = State::Idle;
    double ignorePresses_ = 0;
    std::vector<AdHandler> onLoaded_, onFailedToLoad_;
};

class LocalInterstitialAd final : public InterstitialAd,
                                  public FullScreenLoad<LocalInterstitialAd>,
                                  public std::enable_shared_from_this<LocalInterstitialAd> {
public:
    LocalInterstitialAd(std::string adUnitId, LocalAdKindSettings kind, double closeAfterSeconds,
                        LocalInterstitialPacing pacing, std::shared_ptr<local_ads::StartGate> gate)
        : FullScreenLoad(std::move(adUnitId), kind, std::move(gate)),
          closeAfter_(closeAfterSeconds),
          pacing_(pacing) {
        ignorePresses_ = pacing.ignorePressesSeconds;
    }

    void addLoadedHandler(AdHandler h) override { onLoaded_.push_back(std::move(h)); }
    void addFailedToLoadHandler(AdHandler h) override { onFailedToLoad_.push_back(std::move(h)); }
    void addClosedHandler(AdHandler h) override { onClosed_.push_back(std::move(h)); }
    void load(const AdRequest&) override { beginLoad(shared_from_this()); }
    bool isLoaded() const override { return state_ == State::Loaded; }

    // An interstitial has no failed-to-show notification for the game: a show
    // that cannot happen is logged and sends nothing.
    void show() override {
        if (state_ != State::Loaded) {
            eng::Log::error("Local ad network: an interstitial was shown before it had loaded");
            return;
        }
        LocalAdHost* host = LocalAdHost::Ensure();
        if (!host) return;
        if (host->showingFullScreen()) {
            eng::Log::error("Local ad network: an interstitial was shown over another ad; it stays loaded");
            return;
        }
        const std::string capped = local_ads::InterstitialCap::Shared().declineReason(pacing_);
        if (!capped.empty()) {
            eng::Log::info("Local ad network: interstitial skipped: " + capped + "; it stays loaded");
            return;
        }
        if (kind_.failToShow) {
            state_ = State::Used;
            eng::Log::error("Local ad network: the interstitial failed to show");
            return;
        }
        // Held while the screen it was asked over has its moment; a second show meanwhile is ignored.
        // Said in the log, so a run that ends within the moment still accounts for the show.
        state_ = State::Showing;
        eng::Log::info(local_ads::momentLine("Local ad network: the interstitial", pacing_));
        auto self = shared_from_this();
        local_ads::presentAfterMoment(
            *host, pacing_, [self] { self->present(); },
            [self] {
                self->state_ = State::Loaded;
                eng::Log::info(
                    "Local ad network: the screen changed before the interstitial opened; it stays loaded");
            });
    }

    // As real networks do, a load while the cap holds every show back (the first
    // level, a session's first minutes) gets no fill: the manager hears of it at
    // once (the loading screen goes on to the menu) and asks again later.
    bool heldBack() const {
        const std::string why = local_ads::InterstitialCap::Shared().noFillReason(pacing_);
        if (why.empty()) return false;
        eng::Log::info("Local ad network: no interstitial " + why + " (no fill)");
        return true;
    }

private:
    void present() {
        LocalAdHost* host = LocalAdHost::Live();
        if (!host) return;
        auto self = shared_from_this();
        LocalAdScreen::Events events;
        events.closed = [self](bool) {
            self->state_ = State::Used;
            fire(self->onClosed_);
        };
        host->present(std::make_shared<LocalAdScreen>(
            host->gameObject(), look(LocalAdScreen::Mode::Interstitial, "ui/ad_creative_1", closeAfter_),
            events));
        local_ads::InterstitialCap::Shared().shown("Local ad network: the interstitial", pacing_);
    }

    double closeAfter_;
    LocalInterstitialPacing pacing_;
    std::vector<AdHandler> onClosed_;
};

class LocalRewardedAd final : public RewardedAd,
                              public FullScreenLoad<LocalRewardedAd>,
                              public std::enable_shared_from_this<LocalRewardedAd> {
public:
    LocalRewardedAd(std::string adUnitId, LocalAdKindSettings kind, double videoSeconds,
                    double ignorePressesSeconds, std::shared_ptr<local_ads::StartGate> gate)
        : FullScreenLoad(std::move(adUnitId), kind, std::move(gate)), videoSeconds_(videoSeconds) {
        ignorePresses_ = ignorePressesSeconds;
    }

    void addLoadedHandler(AdHandler h) override { onLoaded_.push_back(std::move(h)); }
    void addFailedToLoadHandler(AdHandler h) override { onFailedToLoad_.push_back(std::move(h)); }
    void addOpeningHandler(AdHandler h) override { onOpening_.push_back(std::move(h)); }
    void addFailedToShowHandler(AdHandler h) override { onFailedToShow_.push_back(std::move(h)); }
    void addUserEarnedRewardHandler(AdHandler h) override { onEarned_.push_back(std::move(h)); }
    void addClosedHandler(AdHandler h) override { onClosed_.push_back(std::move(h)); }
    void load(const AdRequest&) override { beginLoad(shared_from_this()); }
    bool isLoaded() const override { return state_ == State::Loaded; }

    // Opening, then earned-reward when the video has run and closed when the
    // player dismisses it; failed-to-show instead when it cannot be shown.
    void show() override {
        auto self = shared_from_this();
        LocalAdHost* host = LocalAdHost::Ensure();
        if (!host) return;
        // Not loaded, or another ad on screen: the ad stays as it was.
        if (state_ != State::Loaded || host->showingFullScreen()) {
            host->post([self] { fire(self->onFailedToShow_); });
            return;
        }
        if (kind_.failToShow) {
            state_ = State::Used;
            host->post([self] { fire(self->onFailedToShow_); });
            return;
        }
        state_ = State::Showing;
        host->post([self] { fire(self->onOpening_); });
        LocalAdScreen::Events events;
        events.earned = [self] { fire(self->onEarned_); };
        events.closed = [self](bool) {
            self->state_ = State::Used;
            fire(self->onClosed_);
        };
        host->present(std::make_shared<LocalAdScreen>(
            host->gameObject(), look(LocalAdScreen::Mode::Rewarded, "ui/ad_creative_2", videoSeconds_),
            events));
    }

private:
    double videoSeconds_;
    std::vector<AdHandler> onOpening_, onFailedToShow_, onEarned_, onClosed_;
};

}  // namespace

bool IsLocalSampleAdUnit(const std::string& adUnitId) {
    return adUnitId == ad_sample_ids::kInterstitial || adUnitId == ad_sample_ids::kBanner ||
           adUnitId == ad_sample_ids::kRewarded;
}

LocalPrimaryNetwork::LocalPrimaryNetwork() : LocalPrimaryNetwork(LocalAdNetworkSettings::Current()) {}

LocalPrimaryNetwork::LocalPrimaryNetwork(LocalAdNetworkSettings settings) : settings_(std::move(settings)) {}

void LocalPrimaryNetwork::start(std::function<void()> onComplete) {
    if (starting_) return;
    starting_ = true;
    auto gate = gate_;
    LocalAdHost::Schedule(0, [gate, onComplete = std::move(onComplete)] {
        gate->open();
        if (onComplete) onComplete();
    });
}

std::shared_ptr<InterstitialAd> LocalPrimaryNetwork::createInterstitial(const std::string& adUnitId) {
    return std::make_shared<LocalInterstitialAd>(
        adUnitId, settings_.interstitial, settings_.interstitialCloseAfterSeconds, settings_.pacing, gate_);
}

std::shared_ptr<BannerView> LocalPrimaryNetwork::createBanner(const std::string& adUnitId, AdSize size,
                                                              AdPosition position) {
    return std::make_shared<LocalBannerView>(adUnitId, size, position, settings_.banner, gate_);
}

std::shared_ptr<RewardedAd> LocalPrimaryNetwork::createRewarded(const std::string& adUnitId) {
    return std::make_shared<LocalRewardedAd>(adUnitId, settings_.rewarded, settings_.rewardedVideoSeconds,
                                             settings_.pacing.ignorePressesSeconds, gate_);
}

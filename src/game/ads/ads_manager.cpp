#include "game/ads/ads_manager.h"

#include "engine/log.h"
#include "game/ads/ads_manager_settings.h"
#include "game/ads/null_ad_network.h"
#include "game/common/game_context.h"

struct AdsManager::Slot {
    std::mutex padlock;
    std::shared_ptr<AdsManager> instance;
    AdsEnvironment environment;
};

AdsManager::Slot& AdsManager::slot() { return GameContext::current().get<Slot>(); }

namespace {

AdSize standardSize(BannerSize size) {
    switch (size) {
        case BannerSize::MediumRectangle:
            return AdSize::MediumRectangle;
        case BannerSize::IABBanner:
            return AdSize::IABBanner;
        case BannerSize::Leaderboard:
            return AdSize::Leaderboard;
        case BannerSize::SmartBanner:
            return AdSize::SmartBanner;
        default:
            return AdSize::Banner;  // Banner, and any stored value outside the list
    }
}

// A notification handler that reaches the manager only while it exists: objects
// the network still holds may report after a test has replaced the manager.
AdHandler forward(std::weak_ptr<AdsManager> manager, void (AdsManager::*handler)()) {
    return [manager = std::move(manager), handler] {
        if (auto m = manager.lock()) ((*m).*handler)();
    };
}

}  // namespace

// ---- the single instance ----

AdsManager& AdsManager::Instance() {
    Slot& s = slot();
    std::lock_guard<std::mutex> lock(s.padlock);
    if (!s.instance) {
        // Stored only once fully started; a failure passes on and the next read tries again.
        std::shared_ptr<AdsManager> created(new AdsManager(s.environment));
        created->startNetworks();
        s.instance = std::move(created);
    }
    return *s.instance;
}

void AdsManager::Configure(AdsEnvironment env) {
    Slot& s = slot();
    std::lock_guard<std::mutex> lock(s.padlock);
    if (s.instance) {
        eng::Log::error("AdsManager::Configure came after the ad manager was made; ignored");
        return;
    }
    s.environment = std::move(env);
}

AdsManager::AdsManager(const AdsEnvironment& env)
    : focusQuery(env.hasFocus), fullScreenQuery(env.isShowingFullScreen), askedHook(env.interstitialAsked) {
    if (env.makePrimary) primaryNetwork = env.makePrimary();
    if (!primaryNetwork) primaryNetwork = std::make_shared<NullPrimaryAdNetwork>();
    if (env.makeVideo) videoNetwork = env.makeVideo();
    if (!videoNetwork) videoNetwork = std::make_shared<NullVideoAdNetwork>();
}

void AdsManager::startNetworks() {
    // With the switch off the manager still works; its requests just never get an
    // answer from a network that was not started.
    if (!AdsManagerSettings::IsPrimaryNetworkEnabled()) return;
    primaryNetwork->start([] {});
    videoNetwork->addListener(std::weak_ptr<VideoAdListener>(shared_from_this()));
    videoNetwork->start(AdsManagerSettings::VideoNetworkGameId(), AdsManagerSettings::IsTestModeEnabled());
}

bool AdsManager::hasFocus() const { return focusQuery ? focusQuery() : true; }

// ---- the loading-interstitial event ----

AdsManager::ListenerId AdsManager::LoadingInterstitialEvent::add(InterstitialDidFinishOrFail listener) {
    const ListenerId id = owner_.lastListenerId.fetch_add(1) + 1;
    ListenerList& list = owner_._OnLoadingInterstitialDidFinishOrFail;
    ListenerList current = std::atomic_load(&list);
    ListenerList next;
    do {
        auto grown = std::make_shared<std::vector<Listener>>(*current);
        grown->push_back(Listener{id, listener});
        next = std::move(grown);
    } while (!std::atomic_compare_exchange_weak(&list, &current, next));

    if (owner_.isLoadingInterstitial) owner_.RequestInterstitial(AdsManagerSettings::LoadingInterstitalId());
    return id;
}

void AdsManager::LoadingInterstitialEvent::remove(ListenerId id) {
    ListenerList& list = owner_._OnLoadingInterstitialDidFinishOrFail;
    ListenerList current = std::atomic_load(&list);
    ListenerList next;
    do {
        auto kept = std::make_shared<std::vector<Listener>>(*current);
        std::erase_if(*kept, [id](const Listener& l) { return l.id == id; });
        if (kept->size() == current->size()) return;
        next = std::move(kept);
    } while (!std::atomic_compare_exchange_weak(&list, &current, next));
}

void AdsManager::raiseLoadingInterstitialEvent() {
    // A snapshot: a listener that adds or removes listeners does not disturb this round.
    ListenerList listeners = std::atomic_load(&_OnLoadingInterstitialDidFinishOrFail);
    for (const Listener& l : *listeners) {
        if (l.call) l.call();
    }
}

// ---- interstitials and banner ----

void AdsManager::StartFetchingAds() {
    if (AdsManagerSettings::IsLoadingInterstitialEnabled()) {
        // The request waits for the first listener of the event.
        isLoadingInterstitial = true;
    } else {
        RequestInterstitial(AdsManagerSettings::InterstitalId());
    }
    if (AdsManagerSettings::IsBannerEnabled()) RequestBanner();
}

void AdsManager::RequestInterstitial(const std::string& interstitalId) {
    shoulRequestInterstitial = false;
    // The previous object is dropped as it is; the network still delivers what it owes it.
    interstitial = primaryNetwork->createInterstitial(interstitalId);
    if (!interstitial) return;
    std::weak_ptr<AdsManager> self = weak_from_this();
    interstitial->addLoadedHandler(forward(self, &AdsManager::HandleOnAdLoaded));
    interstitial->addFailedToLoadHandler(forward(self, &AdsManager::HandleOnAdFailedToLoad));
    interstitial->addClosedHandler(forward(self, &AdsManager::HandleOnAdClosed));
    interstitial->load(AdRequest{});
}

void AdsManager::HandleOnAdLoaded() {
    if (isLoadingInterstitial && hasFocus() && interstitial) {
        asked(AdMoment::Startup);
        interstitial->show();
    }
}

void AdsManager::HandleOnAdFailedToLoad() {
    if (isLoadingInterstitial) {
        // Cleared before raising, so the episode ends once whatever the listeners do.
        isLoadingInterstitial = false;
        raiseLoadingInterstitialEvent();
    }
    shoulRequestInterstitial = true;
}

void AdsManager::HandleOnAdClosed() {
    if (isLoadingInterstitial) {
        isLoadingInterstitial = false;
        raiseLoadingInterstitialEvent();
    }
    RequestInterstitial(AdsManagerSettings::InterstitalId());
}

void AdsManager::ShowIntersitial() {
    const AdMoment moment = notedMoment;
    notedMoment = AdMoment::Unspecified;
    asked(moment);
    if (interstitial && interstitial->isLoaded() && hasFocus()) {
        interstitial->show();
        return;
    }
    // The video network stands in only after the primary network's last load failed.
    if (shoulRequestInterstitial) {
        RequestInterstitial(AdsManagerSettings::InterstitalId());
        if (videoNetwork->isReady(VideoAdNetwork::kDefaultPlacement)) {
            videoNetwork->show(VideoAdNetwork::kDefaultPlacement);
            return;
        }
        eng::Log::info("Interstitial skipped: the last load failed and no video is ready");
        return;
    }
    // Nothing is shown: the log says why, so every show asked for is accounted for.
    const bool loaded = interstitial && interstitial->isLoaded();
    eng::Log::info(std::string("Interstitial skipped: ") +
                   (loaded ? "the window has no input focus" : "none has loaded"));
}

bool AdsManager::IsInterstitialAvailable() {
    if (shoulRequestInterstitial) RequestInterstitial(AdsManagerSettings::InterstitalId());
    if (interstitial && interstitial->isLoaded()) return true;
    return videoNetwork->isReady(VideoAdNetwork::kDefaultPlacement);
}

void AdsManager::ShowBanner() {
    if (!AdsManagerSettings::IsBannerEnabled()) eng::Log::error("Banner not enabled");
    if (bannerView) bannerView->show();
}

void AdsManager::RequestBanner() {
    bannerView = primaryNetwork->createBanner(AdsManagerSettings::BannerId(),
                                              standardSize(AdsManagerSettings::BannerSize()),
                                              AdsManagerSettings::BannerPosition());
    if (!bannerView) return;
    bannerView->load(AdRequest{});
    // Hidden until the screen flow asks for it.
    bannerView->hide();
}

// ---- rewarded ads ----

void AdsManager::RequestRewardedAd() {
    if (!AdsManagerSettings::IsRewardedAdEnabled()) return;
    shouldRequestRewarded = false;
    rewardedAd = primaryNetwork->createRewarded(AdsManagerSettings::RewardedAdId());
    if (!rewardedAd) return;
    std::weak_ptr<AdsManager> self = weak_from_this();
    rewardedAd->addLoadedHandler(forward(self, &AdsManager::HandleRewardedAdLoaded));
    rewardedAd->addFailedToLoadHandler(forward(self, &AdsManager::HandleRewardedAdFailedToLoad));
    rewardedAd->addOpeningHandler(forward(self, &AdsManager::HandleRewardedAdOpening));
    rewardedAd->addFailedToShowHandler(forward(self, &AdsManager::HandleRewardedAdFailedToShow));
    rewardedAd->addUserEarnedRewardHandler(forward(self, &AdsManager::HandleUserEarnedReward));
    rewardedAd->addClosedHandler(forward(self, &AdsManager::HandleRewardedAdClosed));
    rewardedAd->load(AdRequest{});
}

bool AdsManager::IsPrimaryRewardedAdAvailable() const { return rewardedAd && rewardedAd->isLoaded(); }

bool AdsManager::IsVideoRewardedAdAvailable() const { return videoNetwork->isReady(kRewardedPlacement); }

bool AdsManager::IsRewardedAdAvailable() const {
    return IsPrimaryRewardedAdAvailable() || IsVideoRewardedAdAvailable();
}

bool AdsManager::CanShowRewardedAdNow() const {
    return IsPrimaryRewardedAdAvailable() || (shouldRequestRewarded && IsVideoRewardedAdAvailable());
}

void AdsManager::ShowRewardedAd(RewardedAdEvent rewardedAdEvent) {
    if (IsRewardedAdAvailable()) {
        OnRewardedAdDidFinish = rewardedAdEvent;
        if (IsPrimaryRewardedAdAvailable()) {
            rewardedAd->show();
            return;
        }
        // Only the video network is ready. It stands in only after the primary
        // network's last load failed; a primary ad still loading is not waited for.
        if (!shouldRequestRewarded) return;
        RequestRewardedAd();
        if (IsVideoRewardedAdAvailable()) {
            videoNetwork->show(kRewardedPlacement);
            return;
        }
    } else if (shouldRequestRewarded) {
        RequestRewardedAd();
    }
    // A caller that passed no callback has nobody to tell.
    if (rewardedAdEvent) rewardedAdEvent(RewardedAdResult::Failed, "don't know why");
}

void AdsManager::reportRewarded(RewardedAdResult result) {
    if (!OnRewardedAdDidFinish) return;
    // Called through a copy: the callback may start the next show, which replaces
    // the stored one while it is still running.
    RewardedAdEvent callback = OnRewardedAdDidFinish;
    callback(result, std::string());
}

void AdsManager::HandleRewardedAdLoaded() { eng::Log::info("HandleRewardedAdLoaded event received"); }

void AdsManager::HandleRewardedAdFailedToLoad() { shouldRequestRewarded = true; }

void AdsManager::HandleRewardedAdOpening() { eng::Log::info("HandleRewardedAdOpening event received"); }

void AdsManager::HandleRewardedAdFailedToShow() { reportRewarded(RewardedAdResult::Failed); }

void AdsManager::HandleUserEarnedReward() { reportRewarded(RewardedAdResult::Finished); }

void AdsManager::HandleRewardedAdClosed() {
    reportRewarded(RewardedAdResult::Skipped);
    RequestRewardedAd();
}

// ---- the video network's listener ----

void AdsManager::OnVideoAdReady(const std::string&) {}

void AdsManager::OnVideoAdError(const std::string&) {}

void AdsManager::OnVideoAdStart(const std::string&) {}

void AdsManager::OnVideoAdFinish(const std::string& placementId, VideoShowResult showResult) {
    // The interstitial stand-in uses another placement; its finish is no reward.
    if (placementId != kRewardedPlacement || !OnRewardedAdDidFinish) return;
    switch (showResult) {
        case VideoShowResult::Failed:
            reportRewarded(RewardedAdResult::Failed);
            break;
        case VideoShowResult::Skipped:
            reportRewarded(RewardedAdResult::Skipped);
            break;
        case VideoShowResult::Finished:
            reportRewarded(RewardedAdResult::Finished);
            break;
        default:
            break;  // an unknown code reports nothing
    }
}

// The one ad manager of the game: interstitials (with the loading
// interstitial), the banner and rewarded ads over a primary and a video network.
// Created on first use and kept in the game's context, it outlives every scene.
// Use it from the main thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "game/ads/ad_network.h"
#include "game/ads/rewarded_ad_result.h"

// A listener of the loading interstitial: no arguments, no result.
using InterstitialDidFinishOrFail = std::function<void()>;

// Where the manager gets its networks and the input-focus query. Set it with
// AdsManager::Configure before the first AdsManager::Instance(). A factory left
// empty (or returning null) gives a network that never fills; an empty focus
// query counts as focused.
struct AdsEnvironment {
    std::function<std::shared_ptr<PrimaryAdNetwork>()> makePrimary = {};
    std::function<std::shared_ptr<VideoAdNetwork>()> makeVideo = {};
    std::function<bool()> hasFocus = {};
    // Whether one of the networks has a full-screen ad over the game right now;
    // empty counts as never.
    std::function<bool()> isShowingFullScreen = {};
    // Told of every interstitial asked for (ShowIntersitial with the moment noted
    // before it, and the loading interstitial's show), before any network is asked
    // to show; empty: nobody.
    std::function<void(AdMoment)> interstitialAsked = {};
};

class AdsManager final : public VideoAdListener, public std::enable_shared_from_this<AdsManager> {
public:
    using ListenerId = std::uint64_t;

    // The video network's placement for rewarded ads.
    static constexpr const char* kRewardedPlacement = "rewardedVideo";

    // The public event behind which the listener list sits.
    class LoadingInterstitialEvent {
    public:
        LoadingInterstitialEvent(const LoadingInterstitialEvent&) = delete;
        LoadingInterstitialEvent& operator=(const LoadingInterstitialEvent&) = delete;
        // Appends the listener; then, while loading mode is on, requests the
        // loading interstitial (every listener added in that mode makes a new
        // request). The id is what `remove` takes.
        ListenerId add(InterstitialDidFinishOrFail listener);
        // Takes the listener off the list; nothing else. Unknown ids are ignored.
        void remove(ListenerId id);

    private:
        friend class AdsManager;
        explicit LoadingInterstitialEvent(AdsManager& owner) : owner_(owner) {}
        AdsManager& owner_;
    };

    // The single manager, created on first use (creating it starts both networks
    // when IsPrimaryNetworkEnabled). The network factories and the networks'
    // start must not read Instance() themselves.
    static AdsManager& Instance();
    // Sets the networks and focus query for the manager still to be created; a
    // call after creation changes nothing and says so in the error log.
    static void Configure(AdsEnvironment environment);

    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    // Called once by the boot scene: the first interstitial request (or loading
    // mode) and the banner request.
    void StartFetchingAds();
    // Shows an interstitial if one is ready; after a failed load it re-requests
    // and lets the video network stand in for this show.
    void ShowIntersitial();
    // The moment the next ShowIntersitial is asked at (a level end, a pause): it goes
    // with that show to the environment's interstitialAsked, so a network can pace by
    // it. A show with no moment noted before it is Unspecified.
    void NoteMoment(AdMoment moment) { notedMoment = moment; }
    // Whether an interstitial can be shown now; re-requests first after a failed load.
    bool IsInterstitialAvailable();
    // Shows the banner view if there is one; logs "Banner not enabled" when the
    // switch is off.
    void ShowBanner();

    // Raised once per loading-mode episode, when the loading interstitial closes
    // or fails to load.
    LoadingInterstitialEvent OnLoadingInterstitialDidFinishOrFail{*this};

    // Loading-interstitial mode; clearing it from outside ends the mode silently.
    bool isLoadingInterstitial = false;
    // The last interstitial load failed; the next show or availability query requests again.
    bool shoulRequestInterstitial = false;
    // The last rewarded load failed; the next ShowRewardedAd requests again.
    bool shouldRequestRewarded = false;

    // Interstitial notifications (of the current and of earlier objects).
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad();
    void HandleOnAdClosed();

    // Makes, wires and loads a new primary rewarded ad (when rewarded ads are on).
    void RequestRewardedAd();
    // Shows a rewarded ad, or reports (Failed, "don't know why") at once. The
    // callback stays stored after the show and hears every later notification
    // until a later show that had an ad replaces it.
    void ShowRewardedAd(RewardedAdEvent rewardedAdEvent);
    bool IsRewardedAdAvailable() const;
    // Whether ShowRewardedAd would show an ad now: the primary's is loaded, or the
    // video network's is ready after the primary's last load failed.
    bool CanShowRewardedAdNow() const;
    // A network's full-screen ad (interstitial or video) covers the game now.
    bool IsShowingFullScreenAd() const { return fullScreenQuery && fullScreenQuery(); }

    // Rewarded-ad notifications of the primary network.
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad();
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow();
    void HandleUserEarnedReward();
    void HandleRewardedAdClosed();

    // The video network's listener.
    void OnVideoAdReady(const std::string& placementId) override;
    void OnVideoAdError(const std::string& message) override;
    void OnVideoAdStart(const std::string& placementId) override;
    void OnVideoAdFinish(const std::string& placementId, VideoShowResult showResult) override;

private:
    struct Listener {
        ListenerId id = 0;
        InterstitialDidFinishOrFail call;
    };
    using ListenerList = std::shared_ptr<const std::vector<Listener>>;

    explicit AdsManager(const AdsEnvironment& environment);
    // The start-up steps that need the finished object (the video listener is held weakly).
    void startNetworks();

    void RequestInterstitial(const std::string& interstitalId);
    void RequestBanner();
    bool IsPrimaryRewardedAdAvailable() const;
    bool IsVideoRewardedAdAvailable() const;

    bool hasFocus() const;
    void asked(AdMoment moment) const {
        if (askedHook) askedHook(moment);
    }
    void raiseLoadingInterstitialEvent();
    void reportRewarded(RewardedAdResult result);

    // The game's manager, its creation's lock and its configuration (in the context).
    struct Slot;
    static Slot& slot();

    // Replaced whole by add and remove (compare-and-swap), never changed in place,
    // and only ever touched through std::atomic_load / std::atomic_compare_exchange_*.
    // (Not std::atomic<std::shared_ptr>: libstdc++ 12's load() unlocks with relaxed
    // order, a race ThreadSanitizer reports.)
    ListenerList _OnLoadingInterstitialDidFinishOrFail = std::make_shared<const std::vector<Listener>>();
    std::atomic<ListenerId> lastListenerId{0};
    RewardedAdEvent OnRewardedAdDidFinish;
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<BannerView> bannerView;
    std::shared_ptr<RewardedAd> rewardedAd;

    std::shared_ptr<PrimaryAdNetwork> primaryNetwork;
    std::shared_ptr<VideoAdNetwork> videoNetwork;
    std::function<bool()> focusQuery;
    std::function<bool()> fullScreenQuery;
    std::function<void(AdMoment)> askedHook;
    AdMoment notedMoment = AdMoment::Unspecified;
};

// Scripted stand-ins for the two ad networks: they record what the ad manager
// asks for and send notifications only when a test says so.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/ads/ad_network.h"

namespace fake_ads {

// Runs the handlers synchronously, in the order they were added, so whatever the ad manager does
// in response has happened by the time a fake's fire method returns. An empty list does nothing. A
// handler added during the run is not in the copy and first runs at the next fire.
inline void fire(const std::vector<AdHandler>& handlers) {
    // A copy: a handler may add handlers to a new object, never to this one, but
    // stay safe anyway.
    std::vector<AdHandler> copy = handlers;
    for (auto& h : copy) h();
}

// Loading takes two steps: load() only counts the request, and isLoaded() stays false until the
// test calls fireLoaded(). Handlers are never removed, so firing the same event twice runs each of
// them twice.
class Interstitial final : public InterstitialAd {
public:
    explicit Interstitial(std::string id) : adUnitId(std::move(id)) {}

    void addLoadedHandler(AdHandler h) override { onLoaded.push_back(std::move(h)); }
    void addFailedToLoadHandler(AdHandler h) override { onFailed.push_back(std::move(h)); }
    void addClosedHandler(AdHandler h) override { onClosed.push_back(std::move(h)); }
    void load(const AdRequest&) override { ++loads; }
    bool isLoaded() const override { return loaded; }
    // Counts every call, even with no ad loaded, and fires nothing: the test reports the close
    // itself with fireClosed().
    void show() override {
        ++shows;
        loaded = false;  // a shown ad is used up
    }

    void fireLoaded() {
        // Set before the handlers run, so one that asks isLoaded() already gets true.
        loaded = true;
        fire(onLoaded);
    }
    // Leaves the loaded flag as it is; a failure fired after fireLoaded() still leaves isLoaded()
    // true.
    void fireFailed() { fire(onFailed); }
    void fireClosed() { fire(onClosed); }

    std::string adUnitId;
    int loads = 0;
    int shows = 0;
    bool loaded = false;
    std::vector<AdHandler> onLoaded, onFailed, onClosed;
};

class Banner final : public BannerView {
public:
    Banner(std::string id, AdSize s, AdPosition p) : adUnitId(std::move(id)), size(s), position(p) {}
    void load(const AdRequest&) override { calls.push_back("load"); }
    void show() override { calls.push_back("show"); }
    void hide() override { calls.push_back("hide"); }

    std::string adUnitId;
    AdSize size;
    AdPosition position;
    // One log for all three methods, so a test can check their order as well as their number:
    // load(), hide(), show() gives {"load", "hide", "show"}.
    std::vector<std::string> calls;
};

class Rewarded final : public RewardedAd {
public:
    explicit Rewarded(std::string id) : adUnitId(std::move(id)) {}

    void addLoadedHandler(AdHandler h) override { onLoaded.push_back(std::move(h)); }
    void addFailedToLoadHandler(AdHandler h) override { onFailed.push_back(std::move(h)); }
    void addOpeningHandler(AdHandler h) override { onOpening.push_back(std::move(h)); }
    void addFailedToShowHandler(AdHandler h) override { onFailedToShow.push_back(std::move(h)); }
    void addUserEarnedRewardHandler(AdHandler h) override { onEarned.push_back(std::move(h)); }
    void addClosedHandler(AdHandler h) override { onClosed.push_back(std::move(h)); }
    void load(const AdRequest&) override { ++loads; }
    bool isLoaded() const override { return loaded; }
    // Reports neither opening, reward nor close. The test picks the sequence, for instance
    // fireOpening(), fireEarned(), fireClosed() for a watched ad, or the same without fireEarned()
    // for one closed early.
    void show() override {
        ++shows;
        loaded = false;
    }

    void fireLoaded() {
        loaded = true;
        fire(onLoaded);
    }
    void fireFailed() { fire(onFailed); }
    void fireOpening() { fire(onOpening); }
    void fireFailedToShow() { fire(onFailedToShow); }
    void fireEarned() { fire(onEarned); }
    void fireClosed() { fire(onClosed); }

    std::string adUnitId;
    int loads = 0;
    int shows = 0;
    bool loaded = false;
    std::vector<AdHandler> onLoaded, onFailed, onOpening, onFailedToShow, onEarned, onClosed;
};

class Primary final : public PrimaryAdNetwork {
public:
    // Completes inside the call, with no later frame or thread involved. An empty callback is
    // allowed.
    void start(std::function<void()> onComplete) override {
        ++starts;
        if (onComplete) onComplete();
    }
    std::shared_ptr<InterstitialAd> createInterstitial(const std::string& id) override {
        // The list and the caller share one object, so events a test fires on the stored ad reach
        // the handlers the caller added to it.
        interstitials.push_back(std::make_shared<Interstitial>(id));
        return interstitials.back();
    }
    std::shared_ptr<BannerView> createBanner(const std::string& id, AdSize size,
                                             AdPosition position) override {
        banners.push_back(std::make_shared<Banner>(id, size, position));
        return banners.back();
    }
    std::shared_ptr<RewardedAd> createRewarded(const std::string& id) override {
        rewardeds.push_back(std::make_shared<Rewarded>(id));
        return rewardeds.back();
    }

    // One entry per object made, in creation order with repeats kept: two ads created for "a" give
    // {"a", "a"}.
    std::vector<std::string> interstitialIds() const {
        std::vector<std::string> ids;
        for (auto& i : interstitials) ids.push_back(i->adUnitId);
        return ids;
    }
    // Needs at least one interstitial made, as back() on an empty vector is undefined. The
    // reference outlives growth of the list, but after another create it is no longer the newest
    // ad.
    Interstitial& lastInterstitial() { return *interstitials.back(); }
    Rewarded& lastRewarded() { return *rewardeds.back(); }

    int starts = 0;
    // Every object made, oldest first; kept alive like a network owing notifications.
    std::vector<std::shared_ptr<Interstitial>> interstitials;
    std::vector<std::shared_ptr<Banner>> banners;
    std::vector<std::shared_ptr<Rewarded>> rewardeds;
};

class Video final : public VideoAdNetwork {
public:
    void addListener(std::weak_ptr<VideoAdListener> l) override { listeners.push_back(std::move(l)); }
    void start(const std::string& id, bool testMode) override {
        ++starts;
        gameId = id;
        startedInTestMode = testMode;
    }
    // Ready means the test has put the placement in the ready set. show() does not take it out, so
    // it stays ready until the test erases it.
    bool isReady(const std::string& placement) const override { return ready.count(placement) > 0; }
    void show(const std::string& placement) override { shows.push_back(placement); }

    // Reports to the listeners in the order they were added, whether or not show() was called for
    // that placement.
    void finish(const std::string& placement, VideoShowResult result) {
        for (auto& weak : listeners) {
            // The locked pointer keeps the listener alive during its call; one already destroyed
            // is skipped.
            if (auto l = weak.lock()) l->OnVideoAdFinish(placement, result);
        }
    }

    int starts = 0;
    // This and the test mode flag hold the arguments of the latest start().
    std::string gameId;
    bool startedInTestMode = false;
    std::set<std::string> ready;
    std::vector<std::string> shows;
    std::vector<std::weak_ptr<VideoAdListener>> listeners;
};

}  // namespace fake_ads

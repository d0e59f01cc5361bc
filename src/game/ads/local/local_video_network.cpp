/*
 * Runs each configured video placement through a repeating cycle and tells the listeners about it.
 * A scheduled step in prepare rolls the fill and marks the placement ready; show checks it, takes
 * the ready mark away and puts the ad on screen, after a held moment for closable placements;
 * closing the ad reports the result and calls prepare again. The ready and showing flags in the
 * placement map carry that state between steps. Scheduled steps and callbacks hold a shared
 * pointer to the network, so it must be owned by one before start or show is called.
 */
#include "game/ads/local/local_video_network.h"

#include "engine/log.h"
#include "game/ads/local/local_ad_common.h"
#include "game/ads/local/local_ad_host.h"
#include "game/ads/local/local_ad_pacing.h"
#include "game/ads/local/local_ad_screen.h"

LocalVideoNetwork::LocalVideoNetwork() : LocalVideoNetwork(LocalAdNetworkSettings::Current()) {}

// The loop reads the member, since the parameter has already been moved from.
LocalVideoNetwork::LocalVideoNetwork(LocalAdNetworkSettings settings) : settings_(std::move(settings)) {
    for (auto& [name, s] : settings_.placements) placements_[name].settings = s;
}

void LocalVideoNetwork::addListener(std::weak_ptr<VideoAdListener> listener) {
    listeners_.push_back(std::move(listener));
}

// Locking keeps a listener alive for its call, and expired ones are passed over. A listener added
// during a call first hears the next notification.
void LocalVideoNetwork::notify(const std::function<void(VideoAdListener&)>& call) {
    // A copy: a listener may add another one.
    auto listeners = listeners_;
    for (auto& weak : listeners)
        if (auto l = weak.lock()) call(*l);
}

void LocalVideoNetwork::start(const std::string& gameId, bool testMode) {
    if (started_) return;
    // Set before the id is checked, so a start with an empty id uses up the one effective call
    // too.
    started_ = true;
    testMode_ = testMode;
    auto self = shared_from_this();
    if (gameId.empty()) {
        LocalAdHost::Schedule(0, [self] {
            self->notify(
                [](VideoAdListener& l) { l.OnVideoAdError("Video Network: no game id, nothing will load"); });
        });
        return;
    }
    for (auto& [name, p] : placements_) prepare(name, p.settings.readyAfterSeconds);
}

// A miss schedules the next try after at least one second: a readyAfterSeconds of 0.2 waits 1 s,
// one of 5 waits 5 s.
void LocalVideoNetwork::prepare(const std::string& placementId, double afterSeconds) {
    auto self = shared_from_this();
    LocalAdHost::Schedule(afterSeconds, [self, placementId] {
        Placement& p = self->placements_[placementId];
        // Leaves a placement alone if it became ready or went on screen while this step was
        // waiting.
        if (p.ready || p.showing) return;
        if (local_ads::fills(p.settings.fillRate)) {
            p.ready = true;
            self->notify([&](VideoAdListener& l) { l.OnVideoAdReady(placementId); });
            return;
        }
        self->notify([&](VideoAdListener& l) {
            l.OnVideoAdError("Video Network: no fill for '" + placementId + "'");
        });
        // A placement that can never fill stops asking; one that may fill asks again.
        if (p.settings.fillRate > 0) self->prepare(placementId, std::max(1.0, p.settings.readyAfterSeconds));
    });
}

bool LocalVideoNetwork::isReady(const std::string& placementId) const {
    // A lookup with find, so asking about an unknown name answers false and adds no entry to the
    // map.
    auto it = placements_.find(placementId);
    return it != placements_.end() && it->second.ready && !it->second.showing;
}

// Goes through the host's schedule instead of calling listeners from inside show. Each listener
// gets the error and then the Failed finish before the next listener is called.
void LocalVideoNetwork::fail(const std::string& placementId, const std::string& message) {
    auto self = shared_from_this();
    LocalAdHost::Schedule(0, [self, placementId, message] {
        self->notify([&](VideoAdListener& l) {
            l.OnVideoAdError(message);
            l.OnVideoAdFinish(placementId, VideoShowResult::Failed);
        });
    });
}

void LocalVideoNetwork::show(const std::string& placementId) {
    LocalAdHost* host = LocalAdHost::Ensure();
    if (!isReady(placementId) || !host) {
        fail(placementId, "Video Network: placement '" + placementId + "' is not ready");
        return;
    }
    if (host->showingFullScreen()) {
        fail(placementId, "Video Network: another ad is on screen");
        return;
    }
    Placement& p = placements_[placementId];
    const bool rewarded = p.settings.rewarded;
    // A closable placement is an interstitial: the same cap as the primary's, so a
    // capped primary never hands its moment to a video. The placement stays ready.
    if (!rewarded) {
        const std::string capped = local_ads::InterstitialCap::Shared().declineReason(settings_.pacing);
        if (!capped.empty()) {
            eng::Log::info("Video Network: placement '" + placementId + "' skipped: " + capped +
                           "; it stays ready");
            return;
        }
    }
    // Cleared before prepare can run again, because its step returns early for a placement still
    // marked ready.
    p.ready = false;
    if (p.settings.failToShow) {
        fail(placementId, "Video Network: placement '" + placementId + "' failed to show");
        prepare(placementId, p.settings.readyAfterSeconds);
        return;
    }
    // Set before the held moment begins, so a second show meanwhile finds isReady false and is
    // answered with a failure.
    p.showing = true;
    auto self = shared_from_this();
    if (rewarded) {
        present(placementId);
        return;
    }
    eng::Log::info(local_ads::momentLine("Video Network: placement '" + placementId + "'", settings_.pacing));
    local_ads::presentAfterMoment(
        *host, settings_.pacing, [self, placementId] { self->present(placementId); },
        [self, placementId] {
            // Undoes both flags show changed, so the same fill can be shown later without another
            // prepare.
            Placement& held = self->placements_[placementId];
            held.showing = false;
            held.ready = true;
            eng::Log::info("Video Network: the screen changed before '" + placementId +
                           "' opened; it stays ready");
        });
}

void LocalVideoNetwork::present(const std::string& placementId) {
    LocalAdHost* host = LocalAdHost::Live();
    if (!host) return;
    Placement& p = placements_[placementId];
    auto self = shared_from_this();
    host->post(
        [self, placementId] { self->notify([&](VideoAdListener& l) { l.OnVideoAdStart(placementId); }); });

    LocalAdScreen::Look look;
    look.videoNetwork = true;
    look.testAd = testMode_;
    look.ignorePressesSeconds = settings_.pacing.ignorePressesSeconds;
    const bool rewarded = p.settings.rewarded;
    look.mode = rewarded ? LocalAdScreen::Mode::Rewarded : LocalAdScreen::Mode::Interstitial;
    // The reverse of the primary network's pairing, which uses the first creative for
    // interstitials.
    look.creative = rewarded ? "ui/ad_creative_1" : "ui/ad_creative_2";
    look.seconds = rewarded ? p.settings.videoSeconds : p.settings.closeAfterSeconds;
    LocalAdScreen::Events events;
    // The reward is read from the flag passed on closing; no separate earned event is set. A
    // rewarded video closed with earned false gives Skipped, while a closable one gives Finished
    // either way.
    events.closed = [self, placementId, rewarded](bool earned) {
        Placement& shown = self->placements_[placementId];
        // Must be cleared before the next prepare step runs, or that step would return early and
        // the placement would never get ready again.
        shown.showing = false;
        const VideoShowResult result =
            !rewarded || earned ? VideoShowResult::Finished : VideoShowResult::Skipped;
        self->notify([&](VideoAdListener& l) { l.OnVideoAdFinish(placementId, result); });
        // The next video of this placement loads after the usual wait.
        self->prepare(placementId, shown.settings.readyAfterSeconds);
    };
    host->present(std::make_shared<LocalAdScreen>(host->gameObject(), look, events));
    if (!rewarded)
        local_ads::InterstitialCap::Shared().shown("Video Network: placement '" + placementId + "'",
                                                   settings_.pacing);
}

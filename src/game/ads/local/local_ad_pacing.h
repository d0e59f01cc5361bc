// How often the local network lets an interstitial on screen, as real networks
// cap frequency on their side: a minimum gap between two interstitials and a
// most in any half hour, none during the player's first level or the first
// minutes of a session, none at the level end after one that had an ad, none in
// the minute after the player pressed Pause, and never before the screen it was
// asked over has been up for a moment. Both networks share one cap.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/ads/ad_network.h"
#include "game/ads/local/local_ad_host.h"
#include "game/ads/local/local_ad_settings.h"

namespace local_ads {

class InterstitialCap {
public:
    // The cap of the running game (in its context).
    static InterstitialCap& Shared();

    // Whether the player is in the first level; unset reads as "not".
    void setFirstLevelQuery(std::function<bool()> query) { firstLevel_ = std::move(query); }
    // Whether this process is the first run on its data directory. The session's
    // clock is the host's: it starts with the ad network.
    void setFirstSession(bool first) { firstSession_ = first; }

    // The game has asked for an interstitial at this moment; the shows that follow
    // belong to it.
    void asked(AdMoment moment);

    // Whether the first-level rule holds back interstitials now.
    bool inFirstLevel(const LocalInterstitialPacing& pacing) const {
        return pacing.noneDuringFirstLevel && firstLevel_ && firstLevel_();
    }
    // Why a load now gets no fill, for the log ("during the first level"), or
    // empty when it may fill: the first level and a session's quiet opening, so
    // nothing (the loading screen) waits for an ad that may not show.
    std::string noFillReason(const LocalInterstitialPacing& pacing) const;
    // Why an interstitial may not show now, for the log ("42 s since the last one
    // (420 s apart)"), or empty when it may.
    std::string declineReason(const LocalInterstitialPacing& pacing) const;
    // An interstitial has just come on screen; `who` names it in the one log line
    // that says so ("the interstitial is on screen, 2 in the last 1800 s").
    void shown(const std::string& who, const LocalInterstitialPacing& pacing);
    // Forgets every show and moment. Tests only.
    void reset();

private:
    // The recorded times belong to this host (a new world starts afresh).
    bool onHost(const LocalAdHost* host) const { return host && host->serial() == host_; }
    // Empty once the session's quiet opening is over.
    std::string quietOpening(const LocalInterstitialPacing& pacing, bool inParentheses) const;

    std::function<bool()> firstLevel_;
    bool firstSession_ = false;
    std::uint64_t host_ = 0;
    std::vector<double> shownAt_;  // on host_, oldest first
    AdMoment moment_ = AdMoment::Unspecified;
    bool pressedPause_ = false;
    double pausedAt_ = 0;
    bool lastLevelEndHadOne_ = false;  // the level end before the current one
    bool levelEndHasOne_ = false;      // the current (latest) level end
};

// "<who> opens in 1 s if the screen it was asked over stays": the log line of a
// show that waits for its moment.
std::string momentLine(const std::string& who, const LocalInterstitialPacing& pacing);

// Puts an interstitial on screen once the screen it was asked over has been up
// for `pacing.showDelaySeconds`: `present` then, or `cancelled` when in the
// meantime the player has moved on (another screen at the sample point) or
// another ad has opened.
void presentAfterMoment(LocalAdHost& host, const LocalInterstitialPacing& pacing,
                        std::function<void()> present, std::function<void()> cancelled);

}  // namespace local_ads

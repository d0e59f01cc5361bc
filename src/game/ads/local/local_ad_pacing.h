// How often the local network lets an interstitial on screen, as real networks
// cap frequency on their side: a minimum gap between two interstitials, none
// during the player's first level or the first minutes of a first session, and
// never before the screen it was asked over has been up for a moment. Both
// networks share one cap.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "game/ads/local/local_ad_settings.h"

class LocalAdHost;

namespace local_ads {

class InterstitialCap {
public:
    // The cap of the running process.
    static InterstitialCap& Shared();

    // Whether the player is in the first level; unset reads as "not".
    void setFirstLevelQuery(std::function<bool()> query) { firstLevel_ = std::move(query); }
    // Whether this process is the first run on its data directory. The session's
    // clock is the host's: it starts with the ad network.
    void setFirstSession(bool first) { firstSession_ = first; }

    // Whether the first-level rule holds back interstitials now.
    bool inFirstLevel(const LocalInterstitialPacing& pacing) const {
        return pacing.noneDuringFirstLevel && firstLevel_ && firstLevel_();
    }
    // Why an interstitial may not show now, for the log ("42 s since the last one
    // (120 s apart)"), or empty when it may.
    std::string declineReason(const LocalInterstitialPacing& pacing) const;
    // An interstitial has just come on screen.
    void shown();
    // Forgets the last show. Tests only.
    void reset();

private:
    std::function<bool()> firstLevel_;
    bool firstSession_ = false;
    bool hasShown_ = false;
    std::uint64_t shownOnHost_ = 0;  // a new world starts with no recent show
    double shownAt_ = 0;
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

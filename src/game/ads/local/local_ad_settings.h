// How the local ad network behaves: load times, fill, show failures, countdowns
// and the video network's placements. Read from the data asset "LocalAdNetwork"
// (LocalAdNetwork.json), or from a file named on the command line.
#pragma once
#include <map>
#include <optional>
#include <string>

// One kind of primary-network ad (interstitial, banner, rewarded).
struct LocalAdKindSettings {
    double loadSeconds = 1.5;  // from load() to the loaded or failed-to-load notification
    double fillRate = 1.0;     // chance a load fills: 1 always, 0 never
    bool failToShow = false;   // every show fails (banners ignore it)
};

// One placement of the video network.
struct LocalPlacementSettings {
    double readyAfterSeconds = 2.0;  // after start, and again after each show
    double fillRate = 1.0;           // chance an attempt makes it ready; 0: never ready
    bool rewarded = false;           // plays like a rewarded video, else like an interstitial
    double closeAfterSeconds = 5.0;  // interstitial-like: when the close button appears
    double videoSeconds = 5.0;       // rewarded: how long the video runs
    bool failToShow = false;
};

// How often interstitials (the primary's, and the video network's closable
// placements) may come on screen, and how any full-screen ad meets its first press.
struct LocalInterstitialPacing {
    double minSecondsBetween = 420;  // from one interstitial coming on screen to the next
    // At most this many come on screen in any `windowSeconds`; 0: no such cap.
    int maxPerWindow = 4;
    double windowSeconds = 1800;
    bool noneDuringFirstLevel = true;
    // None this long into a first session (the first run on a data directory), and
    // into any later one; a load meanwhile gets no fill, so nothing waits for it.
    double firstSessionQuietSeconds = 180;
    double returningSessionQuietSeconds = 120;
    // The level end after one that had an interstitial has none.
    bool noTwoLevelEndsInARow = true;
    // None this long after the player pressed Pause (the pause's own included).
    double quietAfterPauseSeconds = 60;
    double showDelaySeconds = 1.0;  // the screen it is asked over stays up this long first
    // A full-screen ad (rewarded too) takes no press this long after it opens: a tap
    // meant for the screen below never lands on it.
    double ignorePressesSeconds = 0.5;
};

struct LocalAdNetworkSettings {
    LocalAdKindSettings interstitial;
    LocalAdKindSettings banner;
    LocalAdKindSettings rewarded;
    double interstitialCloseAfterSeconds = 3.0;
    double rewardedVideoSeconds = 5.0;
    LocalInterstitialPacing pacing;
    // By name; the defaults hold the default placement "video" and "rewardedVideo".
    std::map<std::string, LocalPlacementSettings> placements = defaultPlacements();

    static std::map<std::string, LocalPlacementSettings> defaultPlacements();

    // The settings in force in this game (kept in its context), loaded on first use. A missing or broken
    // source writes one error line and gives the defaults (everything fills).
    static const LocalAdNetworkSettings& Current();
    // Reads from this file instead of the data asset (the next Current() loads it).
    static void LoadFrom(const std::string& path);

    // The settings in `text`; null with the reason in `error` when it is not
    // valid. Absent keys keep their defaults.
    static std::optional<LocalAdNetworkSettings> Parse(const std::string& text, std::string& error);
};

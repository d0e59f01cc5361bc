// What the ad manager needs of the two ad networks, and nothing more.
//
// There is no desktop SDK, so the game defines these interfaces itself: a local
// network renders its own ads behind them on the desktop, and a mobile build
// would wrap the real SDKs in the same shapes.
//
// Threading: every handler and listener call must be made from the engine's main
// thread (a network that hears from its SDK elsewhere hands the notification over
// first, e.g. from its per-frame update). The ad manager's handlers change plain
// flags and screen objects without locking.
//
// Lifetime: objects a network creates are shared. The ad manager keeps only the
// one it requested last and simply drops the earlier one, yet notifications of an
// earlier object are still expected and handled. So a network keeps an object
// alive for as long as it still owes it a notification (a pending load, a showing
// ad), and must never call a handler of an object it has destroyed.
#pragma once
#include <functional>
#include <memory>
#include <string>

// The primary network's published sample ids, returned by the settings while test
// mode is on. They always serve test ads, never paid ones.
namespace ad_sample_ids {
inline constexpr const char* kInterstitial = "local-sample-interstitial";
inline constexpr const char* kBanner = "local-sample-banner";
inline constexpr const char* kRewarded = "local-sample-rewarded";
inline constexpr const char* kApp = "local-sample-app";
}  // namespace ad_sample_ids

// A load request. The game always sends the default one, built with no options.
struct AdRequest {};

// The primary network's standard banner sizes.
enum class AdSize { Banner, MediumRectangle, IABBanner, Leaderboard, SmartBanner };

// The primary network's banner position codes. The code comes straight from the
// settings asset, so a network must accept a value outside this list (and place
// such a banner at the top).
enum class AdPosition : int {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6,
};

// What the game is at when it asks for an interstitial, for a network that paces
// its ads by the moment (as real networks cap by placement).
enum class AdMoment {
    Unspecified,
    Startup,   // the loading interstitial, shown as soon as it loads
    LevelEnd,  // over the win or the fail panel
    Pause,     // over the pause panel, after the player pressed Pause
};

// A notification handler. The sender and event arguments of the mobile SDKs are
// left out: the game never reads them.
using AdHandler = std::function<void()>;

// A full-screen ad between screens.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    // Handlers run in the order they were added, each time the notification comes.
    virtual void addLoadedHandler(AdHandler handler) = 0;
    virtual void addFailedToLoadHandler(AdHandler handler) = 0;
    // The user dismissed the shown ad.
    virtual void addClosedHandler(AdHandler handler) = 0;
    // Later exactly one of loaded or failed-to-load follows.
    virtual void load(const AdRequest& request) = 0;
    // True only while the ad can be shown.
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
};

// A banner strip; once shown it stays visible until hidden.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void load(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};

// A video the player watches for a reward.
class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual void addLoadedHandler(AdHandler handler) = 0;
    virtual void addFailedToLoadHandler(AdHandler handler) = 0;
    virtual void addOpeningHandler(AdHandler handler) = 0;
    // Sent instead of both earned-reward and closed when a show cannot happen.
    virtual void addFailedToShowHandler(AdHandler handler) = 0;
    // The reward is due (the reward's amount and type are not needed).
    virtual void addUserEarnedRewardHandler(AdHandler handler) = 0;
    virtual void addClosedHandler(AdHandler handler) = 0;
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
};

// Interstitials, the banner and rewarded ads.
class PrimaryAdNetwork {
public:
    virtual ~PrimaryAdNetwork() = default;
    // Nothing waits for the completion; it is called once start-up is done.
    virtual void start(std::function<void()> onComplete) = 0;
    // Each call makes a new object; none of them may be null.
    virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size,
                                                     AdPosition position) = 0;
    virtual std::shared_ptr<RewardedAd> createRewarded(const std::string& adUnitId) = 0;
};

// The video network's result of one show.
enum class VideoShowResult : int { Failed = 0, Skipped = 1, Finished = 2 };

// Told about the video network's placements.
class VideoAdListener {
public:
    virtual ~VideoAdListener() = default;
    virtual void OnVideoAdReady(const std::string& placementId) = 0;
    virtual void OnVideoAdError(const std::string& message) = 0;
    virtual void OnVideoAdStart(const std::string& placementId) = 0;
    // `showResult` may carry a code outside VideoShowResult's list.
    virtual void OnVideoAdFinish(const std::string& placementId, VideoShowResult showResult) = 0;
};

// Placements by name; the fallback for interstitials and rewarded ads.
class VideoAdNetwork {
public:
    // The placement shown in place of an interstitial. It must differ from the
    // rewarded placement, whose finishes are reported as rewards.
    static constexpr const char* kDefaultPlacement = "video";

    virtual ~VideoAdNetwork() = default;
    // Held weakly: a listener that is gone is skipped.
    virtual void addListener(std::weak_ptr<VideoAdListener> listener) = 0;
    virtual void start(const std::string& gameId, bool testMode) = 0;
    virtual bool isReady(const std::string& placementId) const = 0;
    // A show ends with OnVideoAdFinish for that placement.
    virtual void show(const std::string& placementId) = 0;
};

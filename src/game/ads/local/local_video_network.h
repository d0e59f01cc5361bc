// The video ad network of the desktop game: named placements drawn by the game
// itself, in their own colours so they are told apart from the primary
// network's ads. The default placement plays like an interstitial (closable
// after a countdown), a rewarded one like a rewarded video.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/ad_network.h"
#include "game/ads/local/local_ad_settings.h"

class LocalVideoNetwork final : public VideoAdNetwork,
                                public std::enable_shared_from_this<LocalVideoNetwork> {
public:
    // Uses LocalAdNetworkSettings::Current().
    LocalVideoNetwork();
    explicit LocalVideoNetwork(LocalAdNetworkSettings settings);

    void addListener(std::weak_ptr<VideoAdListener> listener) override;
    // Each configured placement gets ready after its readyAfterSeconds (per its
    // fill rate; one that does not fill reports an error and tries again). An
    // empty game id starts nothing and reports the error. Calls after the first
    // change nothing.
    void start(const std::string& gameId, bool testMode) override;
    bool isReady(const std::string& placementId) const override;
    // OnVideoAdStart next frame, then OnVideoAdFinish when the player closes it:
    // Finished for a closable placement or a rewarded one watched to its end,
    // Skipped for a rewarded one closed early. A placement that is not ready, or
    // set to fail, gets OnVideoAdError and OnVideoAdFinish(Failed) instead.
    void show(const std::string& placementId) override;

private:
    struct Placement {
        LocalPlacementSettings settings;
        bool ready = false;
        bool showing = false;
    };
    void prepare(const std::string& placementId, double afterSeconds);
    void notify(const std::function<void(VideoAdListener&)>& call);
    void fail(const std::string& placementId, const std::string& message);
    // Puts a placement on screen now.
    void present(const std::string& placementId);

    LocalAdNetworkSettings settings_;
    std::map<std::string, Placement> placements_;
    std::vector<std::weak_ptr<VideoAdListener>> listeners_;
    bool started_ = false;
    bool testMode_ = false;
};

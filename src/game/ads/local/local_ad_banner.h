// The local primary network's banner: a strip with a creative and an "Ad" mark
// at a standard size and position, drawn above the game by the host. It takes
// taps only inside its own rectangle and stays across scene loads.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/object.h"
#include "game/ads/ad_network.h"
#include "game/ads/local/local_ad_common.h"
#include "game/ads/local/local_ad_settings.h"

// The strip's size in canvas units: the network's dp sizes times 3 (the
// 1080-wide canvas is a 360 dp phone), never wider than the canvas.
eng::Vec2 LocalBannerCanvasSize(AdSize size);
// Its centre for a position code; a code outside the list places it at the top.
eng::Vec3 LocalBannerCanvasCentre(AdPosition position, eng::Vec2 size);

class LocalBannerView final : public BannerView, public std::enable_shared_from_this<LocalBannerView> {
public:
    LocalBannerView(std::string adUnitId, AdSize size, AdPosition position, LocalAdKindSettings kind,
                    std::shared_ptr<local_ads::StartGate> gate);
    ~LocalBannerView() override;

    // After the load time the banner fills (or, per the fill rate, stays empty
    // and says so in the log). Shown by default, as a real banner is.
    void load(const AdRequest& request) override;
    void show() override;
    void hide() override;

    bool isLoaded() const { return loaded_; }
    bool isVisible() const { return visible_; }
    // The strip on screen now (null when hidden, not loaded or not built).
    eng::GameObject* strip() const;

private:
    void sync();
    void build(eng::GameObject& layer);

    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    LocalAdKindSettings kind_;
    std::shared_ptr<local_ads::StartGate> gate_;
    bool loading_ = false, loaded_ = false, visible_ = true;
    eng::ObjectRef strip_;
    std::uint64_t stripHost_ = 0;  // serial of the host the strip was built on
};

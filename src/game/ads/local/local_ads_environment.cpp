#include "game/ads/local/local_ads_environment.h"

#include "engine/world.h"
#include "game/ads/local/local_ad_host.h"
#include "game/ads/local/local_ad_pacing.h"
#include "game/ads/local/local_primary_network.h"
#include "game/ads/local/local_video_network.h"
#include "game/common/prefs.h"

AdsEnvironment MakeLocalAdsEnvironment() {
    // The first level is the tutorial: the network keeps its interstitials for later.
    local_ads::InterstitialCap::Shared().setFirstLevelQuery([] {
        eng::World* w = eng::World::currentOrNull();
        return w && w->store().getInt(keys::Level) <= 1;
    });
    return AdsEnvironment{
        .makePrimary =
            [] {
                // Made with the ad manager, as the process starts (the boot scene asks for it
                // first): the first run's set-up has not yet written its flag, so an unset
                // flag means this is the first session on the data directory.
                eng::World* w = eng::World::currentOrNull();
                local_ads::InterstitialCap::Shared().setFirstSession(
                    w && w->store().getInt(keys::FirstTimeGame) == 0);
                return std::make_shared<LocalPrimaryNetwork>();
            },
        .makeVideo = [] { return std::make_shared<LocalVideoNetwork>(); },
        // Without a running world there is no window to have focus.
        .hasFocus =
            [] {
                eng::World* w = eng::World::currentOrNull();
                return w && w->hasFocus();
            },
        .isShowingFullScreen =
            [] {
                LocalAdHost* host = LocalAdHost::Live();
                return host && host->showingFullScreen();
            },
        .interstitialAsked = [](AdMoment moment) { local_ads::InterstitialCap::Shared().asked(moment); },
    };
}

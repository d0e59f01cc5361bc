#include "game/ads/local/local_ads_environment.h"

#include "engine/world.h"
#include "game/ads/local/local_primary_network.h"
#include "game/ads/local/local_video_network.h"

AdsEnvironment MakeLocalAdsEnvironment() {
    return AdsEnvironment{
        .makePrimary = [] { return std::make_shared<LocalPrimaryNetwork>(); },
        .makeVideo = [] { return std::make_shared<LocalVideoNetwork>(); },
        // Without a running world there is no window to have focus.
        .hasFocus = [] {
            eng::World* w = eng::World::currentOrNull();
            return w && w->hasFocus();
        },
    };
}

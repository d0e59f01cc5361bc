// The ad manager's environment for the desktop game: both local networks and
// the engine's input-focus query.
#pragma once
#include "game/ads/ads_manager.h"

AdsEnvironment MakeLocalAdsEnvironment();

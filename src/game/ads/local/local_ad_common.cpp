/*
 * Turns a fill rate into a yes or no for one request.
 */
#include "game/ads/local/local_ad_common.h"

#include "engine/random.h"

namespace local_ads {

bool fills(double rate) {
    if (rate >= 1.0) return true;
    if (rate <= 0.0) return false;
    return eng::Random::value() < rate;
}

}  // namespace local_ads

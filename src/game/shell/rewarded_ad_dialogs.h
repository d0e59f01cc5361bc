// What a reward button calls instead of showing the rewarded ad directly: the ad at
// once when one is ready; otherwise a loading overlay while the ad manager fetches
// one, then the ad, or a dialog saying that no video is available.
#pragma once
#include "game/ads/rewarded_ad_result.h"

namespace rewarded {

// Seconds (real time) the overlay waits for an ad before giving up.
inline constexpr double kFetchTimeout = 6.0;
inline constexpr const char* kLoadingText = "Loading video...";
inline constexpr const char* kNoVideoText = "No video available right now.\nPlease try again later.";

// `onResult` hears the ad's results as AdsManager::ShowRewardedAd reports them; it
// hears nothing when no ad could be shown (the dialog tells the player).
void ShowWithDialogs(RewardedAdEvent onResult);

}  // namespace rewarded

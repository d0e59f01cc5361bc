// What a reward button goes through before its rewarded ad: the ad at once when the
// ad manager can show one; otherwise a loading overlay while the manager fetches one,
// then the ad, or a dialog saying that no video is available.
#pragma once
#include <functional>

#include "game/common/texts.h"

namespace rewarded {

// Seconds (real time) the overlay waits for an ad before giving up.
inline constexpr double kFetchTimeout = 6.0;
inline constexpr const char* kLoadingText = texts::N_("Loading video...");
inline constexpr const char* kNoVideoText =
    texts::N_("No video available right now.\nPlease try again later.");

// Runs `showAd` (which calls AdsManager::ShowRewardedAd) once the manager can show
// an ad, or never, with the no-video dialog instead.
void ShowWhenReady(std::function<void()> showAd);

}  // namespace rewarded

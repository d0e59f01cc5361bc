// What a rewarded ad came to, and the callback that hears it.
#pragma once
#include <functional>
#include <string>

enum class RewardedAdResult : int {
    Finished = 0,  // the reward is due
    Failed = 1,    // the ad could not be shown, or nothing was there to show
    Skipped = 2,   // closed (also right after a Finished of the same ad)
    Unknown = 3,   // never reported
};

// (result, message); the message is empty except for the immediate "don't know
// why" failure. Callers grant the reward on Finished and ignore the rest: one show
// may report nothing, once, or twice (Finished then Skipped).
using RewardedAdEvent = std::function<void(RewardedAdResult result, const std::string& message)>;

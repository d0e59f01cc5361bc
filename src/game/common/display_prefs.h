// The player's text size and reduced-motion settings: read from the store with their
// bounds checked, and the text size handed to the engine, which draws every label by it.
#pragma once
#include <array>

namespace display {

// The text sizes offered, in percent, smallest first.
inline constexpr std::array<int, 3> kTextSizes{100, 125, 150};
// The share of its usual length a flight or slide takes with reduced motion.
inline constexpr float kReducedMotionShare = 0.35f;

// The stored text size; a stored value that is not one offered reads 100 (said once in
// the log; the stored value is kept until the player picks a size).
int TextSize();
// Stores `percent` (one offered, else nothing changes) and shows it at once.
void SetTextSize(int percent);
// The size after `percent` in the order offered, round to the smallest.
int NextTextSize(int percent);

// Reduced motion as stored; absent, as the system asks (the browser's preference on the
// page). A stored value other than 0 or 1 reads as absent (said once in the log).
bool ReducedMotion();
void SetReducedMotion(bool on);
// 1, or kReducedMotionShare with reduced motion: what a flight's or slide's time is
// multiplied by. Never the clock or anything judged.
float MotionShare();

// Hands the stored text size and motion to the engine (the labels' scale, the drifting
// decorations stilled, the flights' and slides' share): at the start of a game, and
// after a change.
void Apply();

}  // namespace display

// Words the game shows that come from no settings file, gathered here so a
// translation has one place to reach them.
#pragma once

namespace texts {

// Settings.
inline constexpr const char* kCredits = "Credits";
inline constexpr const char* kVersionPrefix = "Version ";
inline constexpr const char* kRelaxed = "No clock";
// Relaxed mode: the settings switch, and the win panel after a level played so.
inline constexpr const char* kRelaxedWin = "No clock: the coins and 1 star (3 need the clock)";
// The credits panel, when the shipped credits file cannot be read (its path follows).
inline constexpr const char* kCreditsUnreadable = "The credits cannot be shown: cannot read";

// The note after the mute key (M).
inline constexpr const char* kMuted = "Music and sound off (M)";
inline constexpr const char* kUnmuted = "Music and sound on (M)";

}  // namespace texts

// The game's stored progress: integer keys in the engine's store, read and written at once.
#pragma once
#include <cstdint>
#include <string>

#include "engine/world.h"

// The stored keys. Their spelling is what the saved progress holds: never rename.
namespace keys {
inline constexpr const char* FirstTimeGame = "FirstTimeGame";
inline constexpr const char* Level = "Level";
inline constexpr const char* LvlCounter = "LvlCounter";
inline constexpr const char* TotalCoins = "TotalCoins";
inline constexpr const char* TotalStars = "TotalStars";
inline constexpr const char* Undo = "Undo";
inline constexpr const char* Hint = "Hint";
inline constexpr const char* Shuffle = "Shuffle";
inline constexpr const char* Music = "Music";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* Restarted = "Restarted";
// One bit a one-time tip the player has read (Tips::Tip): 0 for a new player.
inline constexpr const char* TipsSeen = "TipsSeen";
// 1 while the first run's privacy notice waits for its Accept: a first run left there
// asks again at the next start, before any ad; 0 once accepted (absent: accepted before).
inline constexpr const char* PrivacyPending = "PrivacyPending";
// 1: relaxed mode, every level played with no clock running (a setting; absent: off).
inline constexpr const char* Relaxed = "Relaxed";
// The text size in percent: 100, 125 or 150 (a setting; absent: 100).
inline constexpr const char* TextSize = "TextSize";
// 1: reduced motion, the decorations still and the flights and slides short; 0: full
// motion (a setting; absent: as the system asks, see display_prefs.h).
inline constexpr const char* ReducedMotion = "ReducedMotion";
// The language the player chose (language::Shipped's ids); absent or 0: the system's.
inline constexpr const char* Language = "Language";
}  // namespace keys

namespace prefs {

inline int32_t GetInt(const std::string& key) { return eng::World::current().store().getInt(key); }
inline void SetInt(const std::string& key, int32_t value) {
    eng::World::current().store().setInt(key, value);
}
inline bool Has(const std::string& key) { return eng::World::current().store().has(key); }
inline void DeleteAll() { eng::World::current().store().deleteAll(); }

}  // namespace prefs

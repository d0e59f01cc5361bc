// Opening the game's links (rate, privacy policy, more games, update, a house ad): the
// same address asked for again within a moment is the second click of a double click
// on its button. It is on its way already and is not opened (nor counted) twice.
#pragma once
#include <string>

namespace links {

inline constexpr double kRepeatSeconds = 0.5;  // as a double click's two clicks

// Asked for within kRepeatSeconds (real time) of its last opening.
bool IsRepeat(const std::string& url);
// Opens the address unless it is a repeat; false when the platform could not open it.
// The last opening is the game's (in its context): a new game remembers no link.
bool Open(const std::string& url);

}  // namespace links

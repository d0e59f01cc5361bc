// A daily result as a short text code a person pastes into a chat: the day, how it
// ended, and every tap with its moment, so any copy of the game can play it again.
// docs/daily.md describes the format.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace daily {

struct Tap {
    int x = 1, y = 1;  // the tile's column (1 to 7) and row (from 1) at the moment of the tap
    int tick = 0;      // sixtieths of a second of the clock's running since the first tap
};

struct ResultCode {
    int day = 0;
    bool relaxed = false;   // played with the clock standing
    bool practice = false;  // a play after the day's scored attempt
    bool won = false;
    int stars = 0;
    std::vector<Tap> taps;
    int moves() const { return static_cast<int>(taps.size()); }
    int ticks() const { return taps.empty() ? 0 : taps.back().tick; }
};

inline constexpr int kCodeVersion = 1;
inline constexpr const char* kCodePrefix = "TTD";
// Bounds a reader holds a code to (a longer text is not read at all).
inline constexpr size_t kMaxCodeText = 16 * 1024;
inline constexpr int kMaxCodeTaps = 3000;
inline constexpr int kMaxCodeRow = 200;

std::string EncodeCode(const ResultCode& code);

enum class CodeError {
    None,
    NotACode,       // no code in the text
    TooLong,        // more text than any code
    FutureVersion,  // made by a newer version of the game
    Truncated,      // cut short (a part of it was not copied)
    Edited,         // its check does not match what it holds: changed by hand or damaged
    Invalid,        // its check matches, but what it holds cannot come from play
};
struct CodeRead {
    CodeError error = CodeError::NotACode;
    int version = 0;  // FutureVersion: the version that made it
    ResultCode code;
};
// Finds the code in a pasted text (a whole shared message, line breaks and all).
CodeRead ReadCode(std::string_view text);

}  // namespace daily

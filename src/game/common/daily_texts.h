// The daily board's shown words, in one place for the translators.
#pragma once

namespace texts::daily_words {

inline constexpr const char* kDailyButton = "Daily";
inline constexpr const char* kPanelTitle = "Daily Board";
inline constexpr const char* kPractice = "practice";
// The menu's line under the Daily button.
inline constexpr const char* kWaiting = "Today's board is waiting";
inline constexpr const char* kTodayWon = "Today: {stars} in {time}, {moves}";
inline constexpr const char* kTodayLost = "Today: lost after {moves}";
inline constexpr const char* kTodayUnfinished = "Today: left unfinished";
inline constexpr const char* kStreak = "streak {days}";
inline constexpr const char* kClockBehind = "Your clock is behind your last daily ({date})";
inline constexpr const char* kRecordAside = "Your daily record could not be read; it is kept aside.";
// The result panel.
inline constexpr const char* kWonLine = "Cleared in {time} with {moves}";
inline constexpr const char* kLostLine = "Not cleared: {moves}";
inline constexpr const char* kScoredNote = "Today's scored attempt";
inline constexpr const char* kPracticeNote = "Practice: today's scored result stands";
inline constexpr const char* kClockBehindNote = "Practice: your clock is behind your last daily";
inline constexpr const char* kRelaxedNote = "No clock: 1 star at most";
inline constexpr const char* kCopy = "Copy Result";
inline constexpr const char* kAgain = "Play Again";
inline constexpr const char* kHome = "Home";
inline constexpr const char* kCopied = "Copied: paste it into a chat";
inline constexpr const char* kCopyFailed = "The result could not be copied";
inline constexpr const char* kNoClipboard = "There is no clipboard here";
// The shared result: the first line a person reads, the code after it.
inline constexpr const char* kShareWon = "Tile Trio daily {date}: {stars}, {time}, {moves}";
inline constexpr const char* kShareLost = "Tile Trio daily {date}: not cleared, {moves}";
// A replay's verdict.
inline constexpr const char* kReplayTitle = "Checking a Result";
inline constexpr const char* kHolds = "The result holds";
inline constexpr const char* kDoesNotHold = "The result does not hold";
inline constexpr const char* kOtherDay = "This result is from {date}, not today";
// Plural-bearing pieces: one and other.
inline constexpr const char* kStarOne = "{n} star";
inline constexpr const char* kStarOther = "{n} stars";
inline constexpr const char* kMoveOne = "{n} move";
inline constexpr const char* kMoveOther = "{n} moves";
inline constexpr const char* kDayOne = "{n} day";
inline constexpr const char* kDayOther = "{n} days";
// A code that is not read.
inline constexpr const char* kNotACode = "There is no daily result code in this text.";
inline constexpr const char* kTooLong = "This text is longer than any daily result code.";
inline constexpr const char* kFutureVersion =
    "This code was made by a newer version of Tile Trio (code version {version}); update the game to check it.";
inline constexpr const char* kTruncated = "This code is cut short: copy all of it and try again.";
inline constexpr const char* kEdited = "This code has been changed or damaged: its check does not match.";
inline constexpr const char* kInvalid = "This code holds a result that cannot come from play.";

}  // namespace texts::daily_words

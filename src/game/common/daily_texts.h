// The daily board's shown words, in one place for the translators.
#pragma once
#include "game/common/texts.h"

namespace texts::daily_words {

using texts::N_;

inline constexpr const char* kDailyButton = N_("Daily");
inline constexpr const char* kPanelTitle = N_("Daily Board");
// ShareText puts this in brackets after the shared line when the code's practice flag is set, as
// DailyRun::result() does for a play that is not the scored attempt.
inline constexpr const char* kPractice = N_("practice");
// The menu's way to check a shared result.
inline constexpr const char* kCheckButton = N_("Check a Code");
inline constexpr const char* kAskMessage =
    N_("Paste a daily result someone shared:\nits taps are played again on that day's board.");
inline constexpr const char* kAskPlaceholder = N_("Paste the result here");
inline constexpr const char* kCancel = N_("Cancel");
inline constexpr const char* kCheck = N_("Check");
// The menu's line under the Daily button.
inline constexpr const char* kWaiting = N_("Today's board is waiting");
// texts::fill matches the names in braces, so a translation may move them but must keep their
// spelling. {stars} and {moves} arrive as whole counted phrases: 2 stars and 14 moves end up as "2
// stars" and "14 moves", with no noun needed here.
inline constexpr const char* kTodayWon = N_("Today: {stars} in {time}, {moves}");
inline constexpr const char* kTodayLost = N_("Today: lost after {moves}");
// Stands for Outcome::Started: today's record exists but holds neither a win nor a loss.
inline constexpr const char* kTodayUnfinished = N_("Today: left unfinished");
// MenuLine joins this to the end of whichever line it chose, and only for a streak above 0. {days}
// is a counted phrase, so 3 reads "streak 3 days".
inline constexpr const char* kStreak = N_("streak {days}");
// {date} is the day of the stored record, which lies after today, and not today's date.
inline constexpr const char* kClockBehind = N_("Your clock is behind your last daily ({date})");
// MenuLine puts this on a second line of its own, and only while no record can be read.
inline constexpr const char* kRecordAside = N_("Your daily record could not be read; it is kept aside.");
// The result panel.
inline constexpr const char* kWonLine = N_("Cleared in {time} with {moves}");
inline constexpr const char* kLostLine = N_("Not cleared: {moves}");
inline constexpr const char* kScoredNote = N_("Today's scored attempt");
inline constexpr const char* kPracticeNote = N_("Practice: today's scored result stands");
inline constexpr const char* kClockBehindNote = N_("Practice: your clock is behind your last daily");
// ShareText also sets this in brackets inside the shared line of a relaxed play, so the wording
// has to work there too.
inline constexpr const char* kRelaxedNote = N_("No clock: 1 star at most");
inline constexpr const char* kCopy = N_("Copy Result");
inline constexpr const char* kAgain = N_("Play Again");
inline constexpr const char* kHome = N_("Home");
inline constexpr const char* kCopied = N_("Copied: paste it into a chat");
inline constexpr const char* kCopyFailed = N_("The result could not be copied");
inline constexpr const char* kNoClipboard = N_("There is no clipboard here");
// The shared result: the first line a person reads, the code after it.
inline constexpr const char* kShareWon = N_("Tile Trio daily {date}: {stars}, {time}, {moves}");
// ShareText fills only {date} and {moves} here, so a translation that adds {stars} or {time} would
// get no value for them.
inline constexpr const char* kShareLost = N_("Tile Trio daily {date}: not cleared, {moves}");
// A replay's verdict.
inline constexpr const char* kReplayTitle = N_("Checking a Result");
inline constexpr const char* kHolds = N_("The result holds");
inline constexpr const char* kDoesNotHold = N_("The result does not hold");
// Why a replay's result does not hold.
inline constexpr const char* kNoTile = N_("tap {n}: no tile takes a tap at column {column}, row {row}");
inline constexpr const char* kNotTaken = N_("tap {n}: the board did not take it");
inline constexpr const char* kEndedEarly = N_("the board ended before the code's last tap");
inline constexpr const char* kForeignTap = N_("a tap that is not in the code");
// ReplayVerdict gives this when no fault was noted but the run's ended flag is still false.
inline constexpr const char* kNotEnded = N_("the board did not end");
// This and the next line name what the replayed board did, not what the code claims: this one
// answers a code that says the board was lost.
inline constexpr const char* kWasCleared = N_("the board was cleared");
inline constexpr const char* kWasNotCleared = N_("the board was not cleared");
// {stars} is what the replay earned and {claimed} what the code says: 1 against 3 reads "it earns
// 1 star, not 3 stars".
inline constexpr const char* kOtherStars = N_("it earns {stars}, not {claimed}");
inline constexpr const char* kOtherMoves = N_("it takes {moves}, not {claimed}");
// The play screen's caption on the daily board.
inline constexpr const char* kCaption = N_("Daily {date}");
inline constexpr const char* kOtherDay = N_("This result is from {date}, not today");
// Plural-bearing pieces: one and other.
inline constexpr PluralTexts kStars = NP_("{n} star", "{n} stars");
inline constexpr PluralTexts kMoves = NP_("{n} move", "{n} moves");
inline constexpr PluralTexts kDays = NP_("{n} day", "{n} days");
// The forms are also kept singly because counted() in daily_words.cpp takes the two as separate
// arguments and hands them to texts::trn with the number.
inline constexpr const char* kStarOne = kStars.one;
inline constexpr const char* kStarOther = kStars.other;
inline constexpr const char* kMoveOne = kMoves.one;
inline constexpr const char* kMoveOther = kMoves.other;
inline constexpr const char* kDayOne = kDays.one;
inline constexpr const char* kDayOther = kDays.other;
// A code that is not read.
inline constexpr const char* kNotACode = N_("There is no daily result code in this text.");
// The bound behind this is kMaxCodeText, 16 * 1024 = 16384 bytes for the whole pasted text, not
// for the code alone.
inline constexpr const char* kTooLong = N_("This text is longer than any daily result code.");
inline constexpr const char* kFutureVersion =
    N_("This code was made by a newer version of Tile Trio (code version {version}); update the game to "
       "check it.");
inline constexpr const char* kTruncated = N_("This code is cut short: copy all of it and try again.");
inline constexpr const char* kEdited = N_("This code has been changed or damaged: its check does not match.");
inline constexpr const char* kInvalid = N_("This code holds a result that cannot come from play.");

}  // namespace texts::daily_words

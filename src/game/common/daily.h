// The daily board: one board a calendar day, the same in every copy of the game, and
// the player's stored record of it (today's result, the streak of days played).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform.h"
#include "engine/store.h"

namespace daily {

// Days since 1970-01-01 in the proleptic Gregorian calendar; the calendar date of one.
int DayNumber(const eng::platform::CalendarDate& date);
eng::platform::CalendarDate DateOf(int day);
// "2027-01-04"; and back, for a well-formed date of a real day from 2000 to 2999 only.
std::string DateText(int day);
std::optional<int> ParseDate(const std::string& text);
// The days a daily board is made for: earlier or later dates are refused.
inline constexpr int kFirstDay = 10957;  // 2000-01-01
inline constexpr int kLastDay = 376199;  // 2999-12-31
inline bool DayInRange(int day) { return day >= kFirstDay && day <= kLastDay; }
// Today by the player's calendar (through the platform, which tests may set).
int Today();

// What the level generation builds for one day: its seed, tile count and variety.
struct Board {
    int day = 0;
    uint64_t seed = 0;
    int tiles = 0;
    int variety = 0;
};
Board BoardFor(int day);

// The stored record. Its keys are part of the saved progress: never rename.
namespace keys {
inline constexpr const char* Day = "DailyDay";          // the last day a scored attempt began
inline constexpr const char* Outcome = "DailyOutcome";  // that attempt: Outcome below
inline constexpr const char* Stars = "DailyStars";
inline constexpr const char* Ticks = "DailyTicks";  // its time, in sixtieths of a second
inline constexpr const char* Moves = "DailyMoves";
inline constexpr const char* Streak = "DailyStreak";  // days in a row, ending on Day
inline constexpr const char* Check = "DailyCheck";    // over the values above
// A record that did not read as one is kept here, as it was, for the player's sake.
inline constexpr const char* AsidePrefix = "DailyAside";
}  // namespace keys

enum class Outcome { Started = 0, Lost = 1, Won = 2 };

struct Record {
    int day = 0;  // 0: no daily played yet
    Outcome outcome = Outcome::Started;
    int stars = 0, ticks = 0, moves = 0, streak = 0;
};

// Values the record may hold: a scored attempt cannot take longer or more taps.
inline constexpr int kMaxTicks = 60 * 60 * 60 * 24;
inline constexpr int kMaxMoves = 100000;

struct ReadResult {
    std::optional<Record> record;  // empty: none stored, or one that did not read
    bool keptAside = false;        // a broken record was just moved to the aside keys
};
// Reads the record, every value bounded; a record that fails its bounds or its check
// is copied to the aside keys once (so nothing of it is lost) and reads as none.
ReadResult ReadRecord(eng::KeyValueStore& store);
void WriteRecord(eng::KeyValueStore& store, const Record& record);
// The aside keys hold a record the game could not read.
bool HasAside(eng::KeyValueStore& store);

// Whether a play today is the day's scored attempt. The calendar is taken honestly: a
// day at or before the last scored one (a clock moved back) is never scored again, and
// a day after it opens that one day only.
enum class Attempt { Scored, PlayedToday, ClockBehind };
Attempt AttemptFor(const std::optional<Record>& record, int today);
// The scored attempt has begun (its first tap): an attempt left unfinished still counts
// as played, with no stars. The streak goes on only from yesterday.
Record BeginScored(const std::optional<Record>& record, int today);
// The streak as the menu shows it today: 0 once a day was missed.
int ShownStreak(const std::optional<Record>& record, int today);

// "1:23" (minutes and seconds) from sixtieths of a second.
std::string TimeText(int ticks);

}  // namespace daily

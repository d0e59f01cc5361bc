/*
 * Turns calendar dates into day numbers and back, derives each day's board from its number alone,
 * and keeps the player's daily record in a key-value store. Day numbers are the common currency:
 * streaks, the played-today test and the board seed all work on them. WriteRecord stores the
 * values with a check computed over them; ReadRecord accepts them back if they pass both the
 * bounds and that check, and otherwise clears them. AttemptFor, BeginScored and ShownStreak touch
 * no store: they work on the record the caller has read.
 */
#include "game/common/daily.h"

#include <algorithm>
#include <cstdio>

namespace daily {
namespace {

// Days from civil: the usual era arithmetic, exact for every Gregorian date.
int daysFromCivil(int y, int m, int d) {
    // January and February count as the end of the year before, so a leap day is the last day of
    // its year and shifts no other month.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years, which keeps yoe within 0
    // to 399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Days since 1 March: 1 March gives 0 and 1 January gives 306.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 2000-01-01, y is 1999, era 4, yoe 399 and doe 146037, so the result is 584388 + 146037 -
    // 719468 = 10957, which is kFirstDay.
    return era * 146097 + doe - 719468;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int daysIn(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, as it indexes the table; ParseDate tests it first.
    return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

// SplitMix64: spreads neighbouring days over unrelated seeds.
uint64_t mix(uint64_t x) {
    // Each step can be reversed, so two different days never share a seed.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The values without the check. ReadRecord tests, copies and clears by this list, so a new stored
// value belongs here as well as in checkOf and WriteRecord.
const char* const kKeys[] = {keys::Day, keys::Outcome, keys::Stars, keys::Ticks, keys::Moves, keys::Streak};

// Catches a record changed by hand or half-written by an older copy: not a secret.
int32_t checkOf(const Record& r) {
    uint32_t h = 2166136261u;
    // The order of the values, and of their bytes from the lowest up, is part of the saved format:
    // changing either makes stored records fail their check.
    for (int32_t v : {r.day, static_cast<int32_t>(r.outcome), r.stars, r.ticks, r.moves, r.streak})
        for (int i = 0; i < 4; ++i) {
            h ^= (static_cast<uint32_t>(v) >> (8 * i)) & 0xFFu;
            h *= 16777619u;
        }
    return static_cast<int32_t>(h & 0x7FFFFFFF);
}

// keys::Day, for example, is kept under "DailyAside.DailyDay".
std::string asideKey(const char* key) { return std::string(keys::AsidePrefix) + "." + key; }

}  // namespace

int DayNumber(const eng::platform::CalendarDate& d) { return daysFromCivil(d.year, d.month, d.day); }

// The inverse of daysFromCivil, with years again starting in March. Day 10957 gives era 4, yoe
// 399, doy 306 and mp 10, which the last lines turn into 1 January 2000.
eng::platform::CalendarDate DateOf(int z) {
    z += 719468;
    const int era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = z - era * 146097;
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    const int d = doy - (153 * mp + 2) / 5 + 1;
    const int m = mp + (mp < 10 ? 3 : -9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

std::string DateText(int day) {
    const auto d = DateOf(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

std::optional<int> ParseDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p)
        for (int i = 0; i < lengths[p]; ++i) {
            const char c = text[starts[p] + i];
            if (c < '0' || c > '9') return std::nullopt;
            parts[p] = parts[p] * 10 + (c - '0');
        }
    // The month is tested before daysIn is called, so its table is never read out of range.
    if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > daysIn(parts[0], parts[1]))
        return std::nullopt;
    const int day = daysFromCivil(parts[0], parts[1], parts[2]);
    if (!DayInRange(day)) return std::nullopt;
    return day;
}

int Today() { return DayNumber(eng::platform::localDate()); }

Board BoardFor(int day) {
    Board b;
    b.day = day;
    b.seed = mix(static_cast<uint64_t>(day) ^ 0x7469'6C65'7472'696Full);
    // Three sizes and three varieties, so days differ; each fits a few minutes of play.
    b.tiles = 63 + 21 * static_cast<int>(b.seed % 3);
    // The seed's two lowest base-3 digits choose size and variety separately: a seed of 5 gives 63
    // + 42 = 105 tiles and a variety of 30.
    b.variety = 20 + 10 * static_cast<int>((b.seed / 3) % 3);
    return b;
}

ReadResult ReadRecord(eng::KeyValueStore& store) {
    Record r;
    r.day = store.getInt(keys::Day);
    const int32_t outcome = store.getInt(keys::Outcome);
    r.stars = store.getInt(keys::Stars);
    r.ticks = store.getInt(keys::Ticks);
    r.moves = store.getInt(keys::Moves);
    r.streak = store.getInt(keys::Streak);
    const int32_t check = store.getInt(keys::Check);
    // All zeros means no record yet, which must not be taken for a broken one and moved aside.
    bool empty = check == 0 && outcome == 0;
    for (const char* k : kKeys) empty = empty && store.getInt(k) == 0;
    if (empty) return {};
    r.outcome = static_cast<Outcome>(outcome);
    // DayInRange comes first, so the subtraction in the streak's limit cannot overflow. A streak
    // cannot reach back past kFirstDay: on that day it is at most 1.
    const bool bounded = DayInRange(r.day) && outcome >= 0 && outcome <= 2 && r.stars >= 0 && r.stars <= 3 &&
                         r.ticks >= 0 && r.ticks <= kMaxTicks && r.moves >= 0 && r.moves <= kMaxMoves &&
                         r.streak >= 1 && r.streak <= r.day - kFirstDay + 1;
    if (bounded && check == checkOf(r)) return {r, false};
    // Kept aside as it was (an earlier broken record already there stays), then the
    // record's own keys are cleared so a new one can begin.
    ReadResult result;
    if (!HasAside(store)) {
        for (const char* k : kKeys) store.setInt(asideKey(k), store.getInt(k));
        store.setInt(asideKey(keys::Check), check);
        store.setInt(asideKey("Kept"), 1);
    }
    // Zeros everywhere are what the empty test above looks for, so the next read finds no record.
    for (const char* k : kKeys) store.setInt(k, 0);
    store.setInt(keys::Check, 0);
    result.keptAside = true;
    return result;
}

// Values are not bounded here: one outside ReadRecord's limits is stored, but reads back as a
// broken record.
void WriteRecord(eng::KeyValueStore& store, const Record& r) {
    store.setInt(keys::Day, r.day);
    store.setInt(keys::Outcome, static_cast<int32_t>(r.outcome));
    store.setInt(keys::Stars, r.stars);
    store.setInt(keys::Ticks, r.ticks);
    store.setInt(keys::Moves, r.moves);
    store.setInt(keys::Streak, r.streak);
    store.setInt(keys::Check, checkOf(r));
}

bool HasAside(eng::KeyValueStore& store) { return store.getInt(asideKey("Kept")) == 1; }

Attempt AttemptFor(const std::optional<Record>& record, int today) {
    if (!record) return Attempt::Scored;
    if (today == record->day) return Attempt::PlayedToday;
    if (today < record->day) return Attempt::ClockBehind;
    return Attempt::Scored;
}

Record BeginScored(const std::optional<Record>& record, int today) {
    Record r;
    r.day = today;
    r.outcome = Outcome::Started;
    const bool fromYesterday = record && record->day == today - 1;
    // The cap is the limit ReadRecord enforces, so a record begun here on a day in range passes
    // its bounds.
    r.streak = fromYesterday ? std::min(record->streak + 1, today - kFirstDay + 1) : 1;
    return r;
}

int ShownStreak(const std::optional<Record>& record, int today) {
    if (!record) return 0;
    // Yesterday's streak still shows, because a play today can continue it.
    return record->day == today || record->day == today - 1 ? record->streak : 0;
}

std::string TimeText(int ticks) {
    // Part seconds are dropped and minutes run past 59: 5000 ticks give 83 seconds, "1:23".
    const int seconds = ticks / 60;
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    return text;
}

}  // namespace daily

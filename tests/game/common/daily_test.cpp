// The daily board's calendar, its board, the stored record's rules and the result code.
#include "game/common/daily.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/store.h"
#include "game/common/daily_code.h"
#include "game/common/daily_words.h"

using namespace daily;

TEST(DailyCalendar, DaysCountFromTheEpochAndOnlyRealDatesInRangeParse) {
    struct Case {
        const char* text;
        int day;  // -1: refused
    } cases[] = {
        {"2000-01-01", 10957}, {"2000-02-29", 11016},
        {"2027-01-04", 20822}, {"2999-12-31", 376199},
        {"2027-02-29", -1},    {"1900-02-29", -1},
        {"2027-13-01", -1},    {"2027-00-10", -1},
        {"1999-12-31", -1},    {"3000-01-01", -1},
        {"2027-1-04", -1},     {"2027-01-04 ", -1},
        {"２027-01-04", -1},   {"", -1},
        {"abcd-ef-gh", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto day = ParseDate(c.text);
        if (c.day < 0) {
            EXPECT_FALSE(day);
            continue;
        }
        ASSERT_TRUE(day);
        EXPECT_EQ(*day, c.day);
        EXPECT_EQ(DateText(*day), c.text);
        EXPECT_EQ(DayNumber(DateOf(*day)), *day);
    }
    EXPECT_EQ(DayNumber({1970, 1, 1}), 0);
    EXPECT_EQ(DateText(DayNumber({2028, 12, 31}) + 1), "2029-01-01");
}

TEST(DailyBoard, ADayAloneFixesItsBoardAndNeighbouringDaysDiffer) {
    // Pinned: every build (desktop, page) must build exactly this for the day.
    const Board b = BoardFor(20822);
    EXPECT_EQ(b.tiles, 105);
    EXPECT_EQ(b.variety, 40);
    EXPECT_EQ(b.seed, 78909445751560550ull);
    int sizes[3] = {0, 0, 0};
    for (int day = 20822; day < 20822 + 60; ++day) {
        const Board d = BoardFor(day);
        ASSERT_TRUE(d.tiles == 63 || d.tiles == 84 || d.tiles == 105) << d.tiles;
        ASSERT_TRUE(d.variety == 20 || d.variety == 30 || d.variety == 40) << d.variety;
        EXPECT_NE(d.seed, BoardFor(day + 1).seed);
        ++sizes[(d.tiles - 63) / 21];
    }
    for (int n : sizes) EXPECT_GT(n, 5);  // every size comes up in two months
}

TEST(DailyRecord, TheCalendarIsTakenHonestly) {
    const int today = 20822;
    Record played;
    played.day = today;
    played.streak = 4;
    Record yesterday = played;
    yesterday.day = today - 1;
    Record earlier = played;
    earlier.day = today - 3;
    Record ahead = played;  // scored on a day the clock has since been moved back from
    ahead.day = today + 2;

    EXPECT_EQ(AttemptFor(std::nullopt, today), Attempt::Scored);
    EXPECT_EQ(AttemptFor(played, today), Attempt::PlayedToday);
    EXPECT_EQ(AttemptFor(yesterday, today), Attempt::Scored);
    EXPECT_EQ(AttemptFor(earlier, today), Attempt::Scored);
    EXPECT_EQ(AttemptFor(ahead, today), Attempt::ClockBehind);
    EXPECT_EQ(AttemptFor(ahead, today + 1), Attempt::ClockBehind);  // skipped days do not reopen either

    EXPECT_EQ(BeginScored(std::nullopt, today).streak, 1);
    EXPECT_EQ(BeginScored(yesterday, today).streak, 5);
    EXPECT_EQ(BeginScored(earlier, today).streak, 1);  // a clock moved on a few days: no streak for them
    EXPECT_EQ(BeginScored(yesterday, today).outcome, Outcome::Started);

    EXPECT_EQ(ShownStreak(played, today), 4);
    EXPECT_EQ(ShownStreak(yesterday, today), 4);  // still alive until today ends
    EXPECT_EQ(ShownStreak(earlier, today), 0);
    EXPECT_EQ(ShownStreak(std::nullopt, today), 0);
}

TEST(DailyRecord, AStoredRecordReadsBackAndABrokenOneIsKeptAsideAndSaidOnce) {
    eng::MemoryStore store;
    EXPECT_FALSE(ReadRecord(store).record);
    Record r{20822, Outcome::Won, 3, 7500, 105, 2};
    WriteRecord(store, r);
    const auto back = ReadRecord(store).record;
    ASSERT_TRUE(back);
    EXPECT_EQ(back->stars, 3);
    EXPECT_EQ(back->ticks, 7500);
    EXPECT_EQ(back->streak, 2);

    struct Case {
        const char* key;
        int32_t value;
    } cases[] = {{keys::Stars, 9},   {keys::Stars, 2},  {keys::Day, 5},  {keys::Streak, 0},
                 {keys::Outcome, 7}, {keys::Moves, -1}, {keys::Check, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.value));
        eng::MemoryStore s;
        WriteRecord(s, r);
        s.setInt(c.key, c.value);
        const ReadResult read = ReadRecord(s);
        EXPECT_FALSE(read.record);
        EXPECT_TRUE(read.keptAside);
        EXPECT_TRUE(HasAside(s));
        // Nothing of it is lost: the aside keys hold the record as it was.
        EXPECT_EQ(s.getInt(std::string(keys::AsidePrefix) + "." + c.key), c.value);
        EXPECT_EQ(s.getInt(std::string(keys::AsidePrefix) + "." + keys::Ticks), 7500);
        EXPECT_NE(MenuLine(s, 20822).find("kept aside"), std::string::npos);
        // A new record begins, and a second broken one does not overwrite the first kept.
        WriteRecord(s, Record{20823, Outcome::Lost, 0, 10, 10, 1});
        s.setInt(keys::Stars, 3);
        EXPECT_TRUE(ReadRecord(s).keptAside);
        EXPECT_EQ(s.getInt(std::string(keys::AsidePrefix) + "." + keys::Ticks), 7500);
    }
}

namespace {
ResultCode sample() {
    ResultCode c;
    c.day = 20822;
    c.won = true;
    c.stars = 2;
    int tick = 0;
    for (int i = 0; i < 105; ++i) {
        tick += 40 + (i * 37) % 150;
        c.taps.push_back({1 + i % 7, 1 + (i * 5) % 16, i == 0 ? 0 : tick});
    }
    return c;
}
}  // namespace

TEST(DailyCode, ACodeReadsBackWholeFromAPastedChatMessage) {
    const ResultCode c = sample();
    const std::string code = EncodeCode(c);
    EXPECT_EQ(code.rfind("TTD1-", 0), 0u);
    EXPECT_LT(code.size(), 400u);  // pasteable: a few lines of a chat
    std::string wrapped = code;
    for (size_t at = 60; at < wrapped.size(); at += 61) wrapped.insert(at, "\n");
    for (const std::string& text :
         {code, ShareText(c), "look: " + wrapped + " beat that!", wrapped + "abc"}) {
        SCOPED_TRACE(text);
        const CodeRead r = ReadCode(text);
        ASSERT_EQ(r.error, CodeError::None);
        EXPECT_EQ(r.code.day, c.day);
        EXPECT_EQ(r.code.stars, 2);
        EXPECT_TRUE(r.code.won);
        ASSERT_EQ(r.code.moves(), c.moves());
        for (size_t i = 0; i < c.taps.size(); ++i) {
            EXPECT_EQ(r.code.taps[i].x, c.taps[i].x);
            EXPECT_EQ(r.code.taps[i].y, c.taps[i].y);
            EXPECT_EQ(r.code.taps[i].tick, c.taps[i].tick);
        }
    }
}

TEST(DailyCode, ACutChangedOrStrangeCodeGetsItsOwnAnswerAndNeverReadsAsGood) {
    const std::string code = EncodeCode(sample());
    // Cut anywhere: never read as a result.
    for (size_t n = 0; n < code.size(); ++n) {
        const CodeRead r = ReadCode(code.substr(0, n));
        ASSERT_NE(r.error, CodeError::None) << n;
        if (n > 6) {
            EXPECT_EQ(r.error, CodeError::Truncated) << n;
        }
    }
    // Any one character changed by hand: its check no longer matches.
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    for (size_t at = 5; at < code.size(); ++at) {
        std::string edited = code;
        edited[at] = alphabet[(alphabet.find(code[at]) + 1) % alphabet.size()];
        const CodeRead r = ReadCode(edited);
        ASSERT_NE(r.error, CodeError::None) << at;
    }
    struct Case {
        std::string text;
        CodeError error;
    } cases[] = {
        {"hello there", CodeError::NotACode},
        {"TTD-abc", CodeError::NotACode},
        {"TTD0-abc", CodeError::NotACode},
        {"TTD2-" + code.substr(5), CodeError::FutureVersion},
        {"TTD17-whatever", CodeError::FutureVersion},
        {"TTD1", CodeError::Truncated},
        {std::string(kMaxCodeText + 1, 'A'), CodeError::TooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const CodeRead r = ReadCode(c.text);
        EXPECT_EQ(r.error, c.error);
        EXPECT_FALSE(CodeErrorText(r).empty());
    }
    EXPECT_EQ(ReadCode("TTD17-whatever").version, 17);
    // A well-made code of something play never makes (a lost board with stars, a day
    // out of range, a column past seven) is refused though its check matches.
    ResultCode bad = sample();
    bad.won = false;
    EXPECT_EQ(ReadCode(EncodeCode(bad)).error, CodeError::Invalid);
    bad = sample();
    bad.day = 5;
    EXPECT_EQ(ReadCode(EncodeCode(bad)).error, CodeError::Invalid);
    bad = sample();
    bad.relaxed = true;  // no clock: one star at most
    EXPECT_EQ(ReadCode(EncodeCode(bad)).error, CodeError::Invalid);
}

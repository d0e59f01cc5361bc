// The progress code and file: what they carry, what they refuse, and what an import
// would change.
#include <gtest/gtest.h>

#include "engine/store.h"
#include "game/common/progress_code.h"

using namespace progress;

namespace {

// Values sit at the edges a code has to carry: the largest int32, a negative check value, zeros,
// and a bit mask (0b101011 is 43). A key added here is stored, captured, encoded and decoded by
// the first test, and must pass Decode's range checks.
Snapshot full() {
    return {{{"Level", 212},
             {"LvlCounter", 3},
             {"TotalCoins", 2147483647},
             {"TotalStars", 530},
             {"Undo", 0},
             {"Hint", 12},
             {"Shuffle", 1},
             {"TipsSeen", 0b101011},
             {"Music", 0},
             {"Sound", 1},
             {"Relaxed", 1},
             {"TextSize", 125},
             {"DailyDay", 20822},
             {"DailyOutcome", 2},
             {"DailyStars", 3},
             {"DailyTicks", 9000},
             {"DailyMoves", 57},
             {"DailyStreak", 4},
             {"DailyCheck", -123456789}}};
}

TEST(ProgressCode, WhatAStoreHoldsComesBackWholeFromTheCodeAndTheFile) {
    eng::MemoryStore store;
    for (auto& [k, v] : full().values) store.setInt(k, v);
    store.setInt("PrivacyPending", 1);  // this device's own: never carried
    store.setInt("Restarted", 1);
    store.setInt("Hint", 12);
    // The equality below also proves what Capture leaves out: full() holds neither PrivacyPending
    // nor Restarted, so either one slipping through would fail it.
    const Snapshot s = Capture(store);
    EXPECT_EQ(s, full());
    const std::string code = Encode(s);
    // rfind from position 0 can match only at the very start, so a result of 0 means "begins
    // with".
    EXPECT_EQ(code.rfind("TTP1-", 0), 0u);
    EXPECT_LT(code.size(), 80u) << code;  // short enough to paste into a chat
    // Blanks in front and a line end behind, as pasting often adds, must be dropped before the
    // code is read.
    const Decoded d = Decode("  " + code + "\r\n");
    ASSERT_EQ(d.problem, Problem::None) << d.detail;
    EXPECT_EQ(*d.snapshot, s);

    // Each line of the note gets its own "# ", so a two-line note cannot leave a bare second line
    // that would be taken for a code.
    const std::string file = FileText(s, "Tile Trio progress\nLevel 212");
    EXPECT_EQ(file.rfind("# Tile Trio progress\n# Level 212\n", 0), 0u) << file;
    // Three shapes of one file: as written, with a UTF-8 byte order mark in front, and with CRLF
    // line ends, a blank line and comments on both sides of the code.
    for (const std::string& variant : {file, "\xEF\xBB\xBF" + file, "#x\r\n\r\n" + code + "\r\n# end\r\n"}) {
        const Decoded f = ReadFile(variant);
        ASSERT_EQ(f.problem, Problem::None) << variant;
        EXPECT_EQ(*f.snapshot, s);
    }
    // A code once given out reads the same in every later version.
    const Decoded old = Decode("TTP1-dQMADlACAgICAly2BGI");
    // The round trips above would still pass if Encode and Decode changed together; this fixed
    // text would not.
    ASSERT_EQ(old.problem, Problem::None) << old.detail;
    EXPECT_EQ(*old.snapshot, (Snapshot{{{"Level", 7},
                                        {"TotalCoins", 40},
                                        {"Undo", 1},
                                        {"Hint", 1},
                                        {"Shuffle", 1},
                                        {"Music", 1},
                                        {"Sound", 1}}}));
    // Nothing at all is a code too (a new player's), and reads as nothing.
    EXPECT_EQ(*Decode(Encode({})).snapshot, Snapshot{});
}

TEST(ProgressCode, ABadCodeOrFileIsRefusedWithWhatIsWrong) {
    const std::string code = Encode(full());
    std::string flipped = code;
    // Index 10 lies past the five characters of "TTP1-", so the prefix stays good and only the
    // body is hurt. An 'A' becomes 'B' and anything else 'A', so the character really changes.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    std::string runOn = Encode({{{"Level", 5}}});
    struct Case {
        std::string text;
        Problem problem;
    };
    // The expected problems also fix which check wins. 300 letters without a prefix are TooLong,
    // not NotACode, and a TTP2 prefix on a format 1 body is Newer, not Damaged. The Impossible
    // rows show that Encode writes out-of-range values as given; refusing them is left to Decode.
    const Case cases[] = {
        {"", Problem::Empty},
        {" \n\t", Problem::Empty},
        {std::string(300, 'A'), Problem::TooLong},
        {"TTP1-" + std::string(5000, 'A'), Problem::TooLong},
        {"hello there", Problem::NotACode},
        {"TTP-AAAA", Problem::NotACode},
        {"TTP01-AAAA", Problem::NotACode},
        {"ttp1-" + code.substr(5), Problem::NotACode},
        {"TTP2-" + code.substr(5), Problem::Newer},
        {"TTP99999-AAAA", Problem::NotACode},
        {flipped, Problem::Damaged},
        {code.substr(0, code.size() - 3), Problem::Damaged},
        {code + "A", Problem::Damaged},
        {code + "AA", Problem::Damaged},
        {code.substr(0, 12) + "*" + code.substr(13), Problem::Damaged},
        {code.substr(0, 12) + " " + code.substr(13), Problem::Damaged},
        {Encode({{{"Level", 0}}}), Problem::Impossible},
        {Encode({{{"Music", 2}}}), Problem::Impossible},
        {Encode({{{"TotalCoins", -1}}}), Problem::Impossible},
        {Encode({{{"DailyStars", 4}}}), Problem::Impossible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 60));
        const Decoded d = Decode(c.text);
        EXPECT_EQ(d.problem, c.problem) << d.detail;
        // No snapshot comes with a problem, even for Impossible, where the values themselves could
        // be read.
        EXPECT_FALSE(d.snapshot);
    }
    EXPECT_EQ(Decode("TTP7-AAAA").format, 7);  // said, so the player can be told

    // NoCode stands for any count other than one: a file with two codes is refused even when they
    // are equal. A single line that is no comment is judged as a code, hence NotACode for "Level
    // 5". The size limit covers the whole file, so a long comment sinks a good code.
    const Case files[] = {
        {"# only a comment\n", Problem::NoCode},
        {code + "\n" + code + "\n", Problem::NoCode},
        {"Level 5\n", Problem::NotACode},
        {"# " + std::string(kMaxFileBytes, 'x') + "\n" + code, Problem::TooLong},
        {"\n\n", Problem::Empty},
        {flipped + "\n", Problem::Damaged},
    };
    for (const Case& c : files) {
        SCOPED_TRACE(c.text.substr(0, 60));
        EXPECT_EQ(ReadFile(c.text).problem, c.problem);
    }
}

TEST(ProgressCode, AnImportSaysWhatItChangesAndWhatItWouldLower) {
    const Snapshot now{{{"Level", 40},
                        {"TotalCoins", 500},
                        {"TotalStars", 90},
                        {"Undo", 2},
                        {"TipsSeen", 0b011},
                        {"Music", 1},
                        {"ReducedMotion", 1},
                        {"DailyDay", 20822},
                        {"DailyStreak", 9},
                        {"DailyStars", 3}}};
    // More of everything, other settings: nothing is lowered.
    Snapshot more{{{"Level", 41}, {"TotalCoins", 500}, {"TipsSeen", 0b111}, {"Music", 0}, {"Undo", 2}}};
    std::vector<Change> c = Compare(now, more);
    // Level 40 to 41, TipsSeen 3 to 7 and Music 1 to 0. Equal values are not listed, nor are keys
    // the import lacks, such as TotalStars. Music falls in number, yet as a setting it does not
    // count as lowered.
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].key, "Level");
    EXPECT_FALSE(Lowers(c));

    struct Lower {
        const char* key;
        int32_t to;
    };
    // TipsSeen is judged by its bits: 0b100 is 4, more than the present 3, but it loses both bits
    // already set.
    for (const Lower& l : {Lower{"Level", 12}, Lower{"TotalCoins", 499}, Lower{"TotalStars", 0},
                           Lower{"Undo", 1}, Lower{"TipsSeen", 0b100}}) {
        SCOPED_TRACE(l.key);
        EXPECT_TRUE(Lowers(Compare(now, {{{l.key, l.to}}})));
    }

    // A daily record of an earlier or the same day stays out; a later one comes whole,
    // its absent keys as the zero they read as there.
    EXPECT_TRUE(Compare(now, {{{"DailyDay", 20821}, {"DailyStreak", 30}}}).empty());
    EXPECT_TRUE(Compare(now, {{{"DailyDay", 20822}, {"DailyStreak", 30}}}).empty());
    c = Compare(now, {{{"DailyDay", 20823}, {"DailyStreak", 1}}});
    // DailyDay 20822 to 20823, DailyStreak 9 to 1, and DailyStars 3 to 0 through its absence.
    ASSERT_EQ(c.size(), 3u);
    EXPECT_TRUE(Lowers(c));  // a streak of 9 would go to 1

    eng::MemoryStore store;
    for (auto& [k, v] : now.values) store.setInt(k, v);
    store.setInt("PrivacyPending", 1);
    // Apply gets only the changes, so the store is first filled with the same values Compare was
    // given.
    Apply(store, c);
    EXPECT_EQ(store.getInt("DailyDay"), 20823);
    EXPECT_EQ(store.getInt("DailyStreak"), 1);
    EXPECT_EQ(store.getInt("DailyStars"), 0);
    EXPECT_EQ(store.getInt("Level"), 40);  // absent from the import: as it was
    EXPECT_EQ(store.getInt("PrivacyPending"), 1);
    // Neither snapshot holds this key and it was not set above, yet it must be 1 after an import.
    EXPECT_EQ(store.getInt("FirstTimeGame"), 1);
}

}  // namespace

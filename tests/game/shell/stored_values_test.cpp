// Stored counters the game could never have written: nothing overflows, nothing is won
// for free, and the player plays on.
#include <gtest/gtest.h>

#include <climits>

#include "engine/saturating.h"
#include "support/harness.h"

using testing_support::Harness;
using testing_support::HarnessOptions;
using namespace eng;

namespace {

// The cases cover both limits and sums that must not be clamped. For example, INT32_MAX - 2 plus 7
// stops at INT32_MAX, while INT32_MIN plus INT32_MAX is exactly -1 although both operands are at a
// limit.
TEST(SaturatingAdd, StopsAtTheLimits) {
    struct Case {
        int32_t a, b, sum;
    };
    for (Case c : {Case{1, 2, 3}, Case{INT32_MAX, 1, INT32_MAX}, Case{INT32_MAX - 2, 7, INT32_MAX},
                   Case{INT32_MIN, -1, INT32_MIN}, Case{INT32_MIN, INT32_MAX, -1}, Case{-5, 3, -2},
                   Case{INT32_MAX, INT32_MAX, INT32_MAX}, Case{INT32_MIN, INT32_MIN, INT32_MIN}})
        EXPECT_EQ(saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

// Wins level 5 with all three stars and `coins` gained.
void winLevelFive(Harness& h, int coins) {
    // The clock is set by hand to 9.9 of 10 with a drop speed of 0, so the star rating doesn't
    // depend on how many frames the win takes.
    GameManager& gm = h.gm();
    gm.GainedCoins = coins;
    gm.GameStartingTime = 10;
    gm.GameTime = 9.9f;
    gm.DropTimeSpeed = 0;
    gm.TimeCountdownStart = true;
    h.frames(1);
    // The loop starts at 1 and leaves only the first tile active, so a single tap finishes the
    // level.
    for (size_t i = 1; i < gm.AllObjects.size(); ++i) gm.AllObjects[i]->setActive(false);
    auto* rec = gm.AllObjects[0]->getComponent<Objectscript>();
    // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
    ASSERT_TRUE(h.tap(rec->posx, rec->posy));
    h.advance(1.4);  // a second after the copy lands
    ASSERT_TRUE(gm.canvasmanager->winpanel->activeInHierarchy());
}

TEST(StoredCounters, AWinAtTheLimitsSaturates) {
    struct Case {
        const char* what;
        std::map<std::string, int32_t> before;
        std::map<std::string, int32_t> after;
    };
    // Only the keys listed in `after` are checked. The win adds 7 coins and 3 stars: INT32_MAX - 3
    // plus 7 clamps to the limit, and a negative total counts as 0, giving 7 and 3.
    const Case cases[] = {
        {"coins and stars at the limit",
         {{"TotalCoins", INT32_MAX}, {"TotalStars", INT32_MAX}},
         {{"TotalCoins", INT32_MAX}, {"TotalStars", INT32_MAX}, {"Level", 6}}},
        {"just below the limit",
         {{"TotalCoins", INT32_MAX - 3}, {"TotalStars", INT32_MAX - 1}},
         {{"TotalCoins", INT32_MAX}, {"TotalStars", INT32_MAX}}},
        // Play never leaves a balance below 0: it counts as 0 rather than as a debt.
        {"negative totals",
         {{"TotalCoins", INT32_MIN}, {"TotalStars", -40}},
         {{"TotalCoins", 7}, {"TotalStars", 3}}},
        {"counter at the limit", {{"LvlCounter", INT32_MAX}}, {{"LvlCounter", INT32_MAX}, {"Level", 6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h({.level = 5});
        // The values are written after the scene has loaded, so it is the win that meets them. A
        // preset LvlCounter of INT32_MAX would already be put back to 1 by the load.
        for (auto& [k, v] : c.before) h.store().setInt(k, v);
        winLevelFive(h, 7);
        for (auto& [k, v] : c.after) EXPECT_EQ(h.store().getInt(k), v) << k;
    }
}

TEST(StoredCounters, ALevelAtTheLimitStaysThere) {
    Harness h({.level = 5});
    h.store().setInt("Level", INT32_MAX);
    winLevelFive(h, 1);
    EXPECT_EQ(h.store().getInt("Level"), INT32_MAX);
}

TEST(StoredCounters, ALevelBelowOnePlaysLevelOne) {
    for (int32_t stored : {0, -1, INT32_MIN}) {
        SCOPED_TRACE(stored);
        HarnessOptions o;
        // FirstTimeGame is set because a first run would write Level 1 itself and hide whether the
        // bad level was corrected. With `level` left at 0, the harness opens on the stored one.
        o.preset = {{"FirstTimeGame", 1}, {"Level", stored}, {"LvlCounter", 1}};
        Harness h(o);
        h.frames(2);
        EXPECT_EQ(h.store().getInt("Level"), 1);
        EXPECT_EQ(h.gm().AllObjects.size(), 9u) << "the board of level 1";
        EXPECT_FALSE(h.gm().canvasmanager->winpanel->activeInHierarchy());
        EXPECT_EQ(h.store().getInt("TotalStars"), 0);
    }
}

TEST(StoredCounters, ACounterOutsideOneToNineStartsTheRunOfTenAgain) {
    // The values lie on both sides of the accepted range 1 to 9, with 0 and 10 as its nearest
    // neighbours and the integer limits as the extremes.
    for (int32_t stored : {0, -3, INT32_MIN, INT32_MIN + 1, 10, INT32_MAX}) {
        SCOPED_TRACE(stored);
        HarnessOptions o;
        o.level = 16;
        o.preset = {{"FirstTimeGame", 1}, {"LvlCounter", stored}};
        Harness h(o);
        // No frame has been run yet: the counter is corrected and the board built by the time the
        // harness is constructed.
        EXPECT_EQ(h.store().getInt("LvlCounter"), 1);
        EXPECT_EQ(h.gm().VarietyOfObjects, 10);
        EXPECT_EQ(h.gm().AllObjects.size(), 84u);
    }
}

}  // namespace

// Hint: which tiles it taps for a given tray, and when it spends a count.
#include <gtest/gtest.h>

#include "game/play/play_fixture.h"

using namespace eng;
using namespace play_support;
using testing_support::Harness;
using testing_support::HarnessOptions;

namespace {

HarnessOptions at(int level, int hint) {
    return {.level = level,
            .preset = {{"FirstTimeGame", 1}, {"LvlCounter", 1}, {"Undo", 0}, {"Hint", hint}, {"Shuffle", 0}}};
}

// The first shown board tiles with that icon, in board order.
std::vector<GameObject*> shownOf(GameManager& gm, const std::string& name) {
    std::vector<GameObject*> out;
    for (auto& t : gm.AllObjects)
        if (t->activeInHierarchy() && tile::iconName(*t) == name) out.push_back(t.get());
    return out;
}

// Taps n reachable tiles of n different icons, each landing before the next but the
// last when `lastInFlight`.
void tapDistinct(Harness& h, int n, bool lastInFlight = false) {
    std::vector<std::string> taken;
    for (int i = 0; i < n; ++i)
        for (GameObject* t : reachable(h))
            if (std::find(taken.begin(), taken.end(), tile::iconName(*t)) == taken.end()) {
                taken.push_back(tile::iconName(*t));
                if (lastInFlight && i == n - 1)
                    tapObj(h, t);
                else
                    tapAndLand(h, t);
                break;
            }
}

// One copy of an icon landed, then the hint: its two taps for that icon are due (the
// first in the next frame, the second half a second later). Returns the icon.
std::string hintForASingle(Harness& h) {
    h.advance(1.1);
    const std::string A = iconsWith(h, 3).at(0);
    tapAndLand(h, firstOf(h, A));
    h.gm().HintFunction();
    return A;
}

TEST(Hint, PairPassTapsTheTileThatCompletesTheFirstPair) {
    // Tray A, A and tray A, B, B: the hint takes the first shown tile of the pair's icon.
    for (bool withSingleFirst : {false, true}) {
        SCOPED_TRACE(withSingleFirst ? "A B B" : "A A");
        Harness h(at(3, 2));
        h.advance(1.1);
        GameManager& gm = h.gm();
        auto icons = iconsWith(h, 3);
        ASSERT_GE(icons.size(), 2u);
        const std::string A = icons[0], B = icons[1];
        const std::string paired = withSingleFirst ? B : A;
        if (withSingleFirst) tapAndLand(h, firstOf(h, A));
        tapAndLand(h, firstOf(h, paired));
        tapAndLand(h, firstOf(h, paired));
        GameObject* expected = shownOf(gm, paired).front();
        gm.HintFunction();
        EXPECT_EQ(h.store().getInt("Hint"), 1);
        EXPECT_EQ(gm.HintText->text, "1");
        EXPECT_EQ(h.logCount("two"), 2);  // once per copy of the pair
        h.frames(1);                      // the 0-second tap runs in the next frame's sequences
        EXPECT_FALSE(expected->activeSelf());
        h.advance(0.4);
        EXPECT_EQ(trayNames(gm), withSingleFirst ? std::vector<std::string>{A} : std::vector<std::string>{});
        EXPECT_EQ(gm.GainedCoins, 1);
    }
}

TEST(Hint, SinglePassTapsTwoTilesHalfASecondApartAndThenRests) {
    Harness h(at(3, 3));
    h.advance(1.1);
    GameManager& gm = h.gm();
    auto icons = iconsWith(h, 3);
    const std::string A = icons[0], B = icons[1];
    tapAndLand(h, firstOf(h, A));
    tapAndLand(h, firstOf(h, B));
    auto as = shownOf(gm, A);
    gm.HintFunction();
    EXPECT_EQ(h.logCount("one"), 2);  // each single of the tray is walked
    EXPECT_EQ(h.store().getInt("Hint"), 2);
    gm.HintFunction();  // resting: refused
    EXPECT_EQ(h.store().getInt("Hint"), 2);
    h.advance(0.2);
    EXPECT_FALSE(as[0]->activeSelf());
    EXPECT_TRUE(as[1]->activeSelf());
    h.advance(0.4);
    EXPECT_FALSE(as[1]->activeSelf());
    h.advance(0.4);
    EXPECT_EQ(trayNames(gm), std::vector<std::string>{B}) << "A's triple is done; B is not helped";
    EXPECT_EQ(gm.GainedCoins, 1);
}

TEST(Hint, FindingNothingSpendsNothing) {
    // An empty tray, also as the first action of a level: nothing tapped, clock not started.
    {
        Harness h(at(3, 1));
        h.advance(1.1);
        h.gm().HintFunction();
        h.advance(0.6);
        EXPECT_EQ(h.store().getInt("Hint"), 1);
        EXPECT_EQ(static_cast<int>(reachable(h).size()), 24);
        EXPECT_FALSE(h.gm().TimeCountdownStart);
        EXPECT_GT(h.gm().Hintcooldowntime, 0) << "the rest starts anyway";
    }
    // Six different icons: no pair, and too many copies for the single pass.
    Harness h(at(6, 1));
    h.advance(1.1);
    GameManager& gm = h.gm();
    tapDistinct(h, 6);
    ASSERT_EQ(trayNames(gm).size(), 6u);
    gm.HintFunction();
    h.advance(0.6);
    EXPECT_EQ(trayNames(gm).size(), 6u);
    EXPECT_EQ(h.store().getInt("Hint"), 1);
}

// A full tray (its fail a second away) holds pairs whose thirds are on the board, but
// it has no room for one: the hint taps nothing, so it costs nothing.
TEST(Hint, AFullTrayHasNoRoomForTheHintsTapAndSpendsNothing) {
    Harness h(at(6, 1));
    h.advance(1.1);
    GameManager& gm = h.gm();
    fillTrayWithNoTriple(h);
    ASSERT_TRUE(gm.TrayFull());
    ASSERT_FALSE(shownOf(gm, trayNames(gm).front()).empty()) << "a pair's third is on the board";
    gm.HintFunction();
    h.advance(0.3);
    EXPECT_EQ(h.store().getInt("Hint"), 1);
    EXPECT_EQ(gm.HintText->text, "1");
    h.advance(1.0);
    EXPECT_TRUE(gm.canvasmanager->failpanel->activeSelf());
    EXPECT_EQ(h.store().getInt("Hint"), 1) << "kept for the next level";
}

TEST(Hint, FiveDifferentCopiesStillGetTheSinglePass) {
    Harness h(at(6, 1));
    h.advance(1.1);
    GameManager& gm = h.gm();
    tapDistinct(h, 5);
    ASSERT_EQ(trayNames(gm).size(), 5u);
    gm.HintFunction();
    h.advance(1.0);
    EXPECT_EQ(h.store().getInt("Hint"), 0);
    EXPECT_EQ(gm.GainedCoins, 1);
    EXPECT_EQ(trayNames(gm).size(), 4u);
    EXPECT_FALSE(gm.canvasmanager->failpanel->activeSelf());
}

// A copy still flying in counts as in the tray: the third of a pair on its way leaves
// the hint nothing to add, and five landed copies with a sixth in flight leave no room
// for two taps (one would fill the tray with no triple and lose the level).
TEST(Hint, CopiesStillFlyingInCountAsInTheTray) {
    for (bool thirdInFlight : {true, false}) {
        SCOPED_TRACE(thirdInFlight ? "A, A and A flying" : "five singles and a sixth flying");
        Harness h(at(6, 1));
        h.advance(1.1);
        GameManager& gm = h.gm();
        std::string A;
        size_t shownBefore = 0;
        if (thirdInFlight) {
            A = iconsWith(h, 3).at(0);
            tapAndLand(h, firstOf(h, A));
            tapAndLand(h, firstOf(h, A));
            tapObj(h, firstOf(h, A));
            shownBefore = shownOf(gm, A).size();
        } else {
            tapDistinct(h, 6, true);
        }
        ASSERT_EQ(gm.FlyingCopies.size(), 1u);
        gm.HintFunction();
        h.advance(2.0);
        EXPECT_EQ(h.store().getInt("Hint"), 1) << "nothing to tap: nothing spent";
        EXPECT_FALSE(IsShown(gm.canvasmanager->failpanel));
        if (thirdInFlight) {
            EXPECT_TRUE(trayNames(gm).empty());
            EXPECT_EQ(shownOf(gm, A).size(), shownBefore) << "no fourth A taken";
        } else {
            EXPECT_EQ(trayNames(gm).size(), 6u);
        }
    }
}

// The pause hides the board between the hint's two taps: the second waits for Resume
// (the clock with it) instead of being dropped with the count already spent.
TEST(Hint, TheSecondTapWaitsOutThePause) {
    Harness h(at(3, 1));
    GameManager& gm = h.gm();
    const std::string A = hintForASingle(h);
    auto as = shownOf(gm, A);
    h.advance(0.2);
    ASSERT_TRUE(h.session().click("Canvas/GamePlayPanel/Image/Pause"));
    h.advance(1.5);
    ASSERT_TRUE(IsShown(gm.canvasmanager->pausepanel));
    EXPECT_FALSE(gm.TimeCountdownStart) << "no tap under the pause starts the clock";
    EXPECT_TRUE(as[1]->activeSelf());
    ASSERT_TRUE(h.session().click("Canvas/pausepanel/Image/Resume"));
    h.advance(1.0);
    EXPECT_FALSE(as[1]->activeSelf());
    EXPECT_TRUE(trayNames(gm).empty());
    EXPECT_EQ(gm.GainedCoins, 1);
}

// A shuffle between the two taps gives the second hinted tile another icon: the tap
// takes a tile that shows the hint's icon now, and the triple still completes.
TEST(Hint, AShuffleInTheWaitDoesNotTurnTheSecondTapAside) {
    HarnessOptions o = at(6, 1);
    o.preset["Shuffle"] = 1;
    Harness h(o);
    GameManager& gm = h.gm();
    const std::string A = hintForASingle(h);
    h.advance(0.1);
    GameObject* second = shownOf(gm, A).front();
    gm.RefreshFunction();
    ASSERT_NE(tile::iconName(*second), A) << "the shuffle must have changed the hinted tile";
    h.advance(1.0);
    EXPECT_TRUE(second->activeSelf()) << "it no longer carries the hint's icon";
    EXPECT_TRUE(trayNames(gm).empty());
    EXPECT_EQ(gm.GainedCoins, 1);
}

TEST(Hint, PlayerTakingTheSecondHintedTileFirst) {
    Harness h(at(3, 1));
    GameManager& gm = h.gm();
    const std::string A = hintForASingle(h);
    auto as = shownOf(gm, A);
    const size_t before = as.size();
    h.advance(0.1);
    tapObj(h, as[1]);  // the tile the hint would tap at 0.5 s
    h.advance(1.0);
    EXPECT_EQ(shownOf(gm, A).size(), before - 2) << "the delayed tap found its tile gone";
    EXPECT_TRUE(trayNames(gm).empty());
    EXPECT_EQ(gm.GainedCoins, 1);
}

}  // namespace

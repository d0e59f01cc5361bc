// Shuffle: icon swaps over the board container's sibling order.
#include <gtest/gtest.h>

#include "game/play/play_fixture.h"

using namespace eng;
using namespace play_support;
using testing_support::Harness;
using testing_support::HarnessOptions;

namespace {

// Level 2: fifteen tiles in one container, so h = 7.
HarnessOptions fifteenTiles(int shuffle) {
    return {.level = 2, .preset = {{"FirstTimeGame", 1}, {"LvlCounter", 1}, {"Shuffle", shuffle}}};
}

// Sprites in sibling order, hidden children included, so index i here is the same i the shuffle
// pairs with i + 7.
std::vector<SpriteRef> icons(GameManager& gm) {
    std::vector<SpriteRef> out;
    for (GameObject* c : gm.Gridobjectparent->children()) out.push_back(tile::iconSprite(*c));
    return out;
}

// Counts tiles per icon name whatever their order: a pure swap leaves this map equal, while a lost
// or doubled icon changes it.
std::map<std::string, int> census(GameManager& gm) {
    std::map<std::string, int> m;
    for (auto& t : gm.AllObjects) ++m[tile::iconName(*t)];
    return m;
}

TEST(Shuffle, FifteenShownSwapSevenPairsAndSpendNothing) {
    Harness h(fifteenTiles(2));
    h.advance(1.1);
    GameManager& gm = h.gm();
    ASSERT_EQ(gm.Gridobjectparent->childCount(), 15);
    auto before = icons(gm);
    auto counts = census(gm);
    gm.RefreshFunction();
    auto after = icons(gm);
    // With h = 7 child i trades with child i + 7: 0 with 7, 1 with 8, up to 6 with 13. Child 14
    // has no partner and keeps its icon.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(after[i], before[i + 7]);
        EXPECT_EQ(after[i + 7], before[i]);
    }
    EXPECT_EQ(after[14], before[14]);
    EXPECT_EQ(h.store().getInt("Shuffle"), 2) << "an odd number shown costs nothing";
    EXPECT_EQ(gm.RefreshText->text, "2");
    // Each swapped pair logs its two indices; the first and the last pair stand for the seven.
    EXPECT_EQ(h.logCount("0   7"), 1);
    EXPECT_EQ(h.logCount("6   13"), 1);
    EXPECT_EQ(census(gm), counts) << "the triples stay complete";

    // Again with the same tiles and order: the same pairs swap back.
    gm.RefreshFunction();
    // Swapping the same pairs twice is its own inverse, so the second shuffle restores the first
    // order. Fifteen are still shown, so it is free as well.
    EXPECT_EQ(icons(gm), before);
    EXPECT_EQ(h.store().getInt("Shuffle"), 2);
}

TEST(Shuffle, FourteenShownOfFifteenSpendsOne) {
    Harness h(fifteenTiles(2));
    h.advance(1.1);
    GameManager& gm = h.gm();
    tapAndLand(h, reachable(h).front());  // the tapped tile becomes child 14, hidden
    // Taken after the tap, because the tap moves the tile to the end and shifts the children
    // behind it down by one.
    auto before = icons(gm);
    gm.RefreshFunction();
    auto after = icons(gm);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(after[i], before[i + 7]);
    EXPECT_EQ(after[14], before[14]);
    // Fourteen shown is an even number, so this shuffle is paid for: 2 becomes 1.
    EXPECT_EQ(h.store().getInt("Shuffle"), 1);
    EXPECT_EQ(gm.RefreshText->text, "1");
    EXPECT_EQ(trayNames(gm).size(), 1u) << "the tray is not touched";
}

TEST(Shuffle, OneThatWouldLeaveEveryIconWhereItIsIsRefusedAndCostsNothing) {
    struct Case {
        const char* what;
        void (*arrange)(Harness&);
    };
    const Case cases[] = {
        // Three whole triples leave: six shown tiles, children 0 to 5; partners 7 to 12 are hidden.
        {"every partner hidden",
         [](Harness& h) {
             // The icon is looked up afresh each round, since the triple just matched has left the
             // board.
             for (int k = 0; k < 3; ++k) {
                 const std::string icon = iconsWith(h, 3).at(0);
                 for (int i = 0; i < 3; ++i) tapAndLand(h, firstOf(h, icon));
             }
             h.advance(0.6);
             // 15 - 9 = 6 shown, an even number, so only the refusal keeps this case from being
             // charged. A failed ASSERT here leaves the lambda, not the test.
             ASSERT_EQ(static_cast<int>(reachable(h).size()), 6);
         }},
        {"every pair alike",
         [](Harness& h) {
             auto kids = h.gm().Gridobjectparent->children();
             // Children 7 to 13 take the sprites of 0 to 6, so each swap would trade equal icons.
             for (int i = 0; i < 7; ++i) tile::icon(*kids[i + 7])->sprite = tile::iconSprite(*kids[i]);
         }},
        {"one tile shown",
         [](Harness& h) {
             auto& all = h.gm().AllObjects;
             for (size_t i = 1; i < all.size(); ++i) all[i]->setActive(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h(fifteenTiles(1));
        h.advance(1.1);
        GameManager& gm = h.gm();
        c.arrange(h);
        // Read after arranging, so the comparison covers the shuffle alone.
        const std::string label = gm.RefreshText->text;
        auto before = icons(gm);
        gm.RefreshFunction();
        EXPECT_EQ(icons(gm), before);
        EXPECT_EQ(h.store().getInt("Shuffle"), 1);
        EXPECT_EQ(gm.RefreshText->text, label);
    }
}

// A full tray's fail is a second away: a shuffle then would swap icons on a board the
// fail takes anyway. Refused, at no cost; no pause comes up over the fail either.
TEST(Shuffle, AFullTraysFailSecondTakesNoShuffleAndNoPause) {
    Harness h({.level = 6, .preset = {{"FirstTimeGame", 1}, {"LvlCounter", 1}, {"Undo", 0}, {"Shuffle", 2}}});
    h.advance(1.1);
    GameManager& gm = h.gm();
    fillTrayWithNoTriple(h);
    // Without a full tray the checks below would say nothing about the fail second.
    ASSERT_TRUE(gm.TrayFull());
    std::vector<std::string> board;
    // Listed in AllObjects order, so a swap between two tiles shows even if the sibling order
    // stays the same.
    for (auto& t : gm.AllObjects) board.push_back(tile::iconName(*t));
    gm.RefreshFunction();
    // The press itself must land on the button; what is refused is the panel, checked below.
    ASSERT_TRUE(h.session().click("Canvas/GamePlayPanel/Image/Pause"));
    h.frames(1);
    EXPECT_EQ(h.store().getInt("Shuffle"), 2);
    std::vector<std::string> after;
    for (auto& t : gm.AllObjects) after.push_back(tile::iconName(*t));
    EXPECT_EQ(after, board);
    EXPECT_FALSE(gm.canvasmanager->pausepanel->activeSelf());
    // The refused shuffle and pause must not hold the fail up: it still comes within the second.
    h.advance(1.0);
    EXPECT_TRUE(gm.canvasmanager->failpanel->activeSelf());
}

}  // namespace

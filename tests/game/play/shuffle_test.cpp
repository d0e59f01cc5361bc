// Shuffle: icon swaps over the board container's sibling order.
#include <gtest/gtest.h>

#include "game/play/play_fixture.h"

using namespace eng;
using namespace play_support;
using testing_support::Harness;
using testing_support::HarnessOptions;

namespace {

// Stored level 0 builds the scene's fallback board: nine tiles in one container, no tutorial.
HarnessOptions nineTiles(int shuffle) {
    return {.preset = {{"FirstTimeGame", 1}, {"Level", 0}, {"LvlCounter", 1}, {"Shuffle", shuffle}, {"Music", 1}, {"Sound", 1}}};
}

std::vector<SpriteRef> icons(GameManager& gm) {
    std::vector<SpriteRef> out;
    for (GameObject* c : gm.Gridobjectparent->children()) out.push_back(tile::iconSprite(*c));
    return out;
}

std::map<std::string, int> census(GameManager& gm) {
    std::map<std::string, int> m;
    for (auto& t : gm.AllObjects) ++m[tile::iconName(*t)];
    return m;
}

TEST(Shuffle, NineShownSwapFourPairsAndSpendNothing) {
    Harness h(nineTiles(1));
    h.advance(1.1);
    GameManager& gm = h.gm();
    ASSERT_EQ(gm.Gridobjectparent->childCount(), 9);
    auto before = icons(gm);
    auto counts = census(gm);
    gm.RefreshFunction();
    auto after = icons(gm);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(after[i], before[i + 4]);
        EXPECT_EQ(after[i + 4], before[i]);
    }
    EXPECT_EQ(after[8], before[8]);
    EXPECT_EQ(h.store().getInt("Shuffle"), 1) << "odd number shown";
    EXPECT_EQ(h.logCount("0   4"), 1);
    EXPECT_EQ(h.logCount("3   7"), 1);
    EXPECT_EQ(census(gm), counts) << "the triples stay complete";

    // Again with the same tiles and order: the same pairs swap back.
    gm.RefreshFunction();
    EXPECT_EQ(icons(gm), before);
}

TEST(Shuffle, EightShownOfNineSpendsOne) {
    Harness h(nineTiles(2));
    h.advance(1.1);
    GameManager& gm = h.gm();
    tapAndLand(h, reachable(h).front());  // the tapped tile becomes child 8, hidden
    auto before = icons(gm);
    gm.RefreshFunction();
    auto after = icons(gm);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i + 4]);
    EXPECT_EQ(after[8], before[8]);
    EXPECT_EQ(h.store().getInt("Shuffle"), 1);
    EXPECT_EQ(gm.RefreshText->text, "1");
    EXPECT_EQ(trayNames(gm).size(), 1u) << "the tray is not touched";
}

TEST(Shuffle, EveryPartnerHiddenChangesNothingButStillSpends) {
    Harness h(nineTiles(1));
    h.advance(1.1);
    GameManager& gm = h.gm();
    for (int i = 0; i < 5; ++i) tapAndLand(h, reachable(h).back());
    h.advance(0.6);
    ASSERT_EQ(static_cast<int>(reachable(h).size()), 4);
    auto before = icons(gm);
    gm.RefreshFunction();
    EXPECT_EQ(icons(gm), before);
    EXPECT_EQ(h.store().getInt("Shuffle"), 0);
    gm.RefreshFunction();  // at 0: nothing
    EXPECT_EQ(h.store().getInt("Shuffle"), 0);
}

}  // namespace

// Level set-up and board generation, on the real game scene.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "support/harness.h"

using testing_support::Harness;
using testing_support::HarnessOptions;

namespace {

// Builds the game scene through a Harness and checks the board that set-up leaves behind. The
// options fix the starting level, the random seed and the stored values; the tests then read the
// result from the GameManager in h.gm() and what set-up wrote back from h.store(). Most checks
// hold as soon as the Harness exists, so time is advanced just for the grid layout switching off
// and the tutorial starting. No Harness is shared, so the tests can run in any order. Levels 1 to
// 5 are checked against a table of rows, higher ones against a tile count for each ten levels.
struct LevelCase {
    int level;
    int tiles;
    const char* container;
    const char* border;
};

class SmallLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(SmallLevels, BuildTheirTableRow) {
    const LevelCase c = GetParam();
    Harness h({.level = c.level});
    GameManager& gm = h.gm();
    EXPECT_EQ(gm.NumberofObjects, c.tiles);
    // Stops the test here if no container was chosen, since the lines below dereference it.
    ASSERT_TRUE(gm.Gridobjectparent);
    EXPECT_EQ(gm.Gridobjectparent->name, c.container);
    EXPECT_EQ(gm.Gridobjectparent->childCount(), c.tiles);
    EXPECT_EQ(static_cast<int>(gm.AllObjects.size()), c.tiles);
    eng::GameObject* area = gm.Gridobjectparent->parent();
    EXPECT_FALSE(area->findChild("BorderL")->activeSelf());
    EXPECT_TRUE(area->findChild(c.border)->activeSelf());
    EXPECT_TRUE(gm.Gridobjectparent->getComponent<eng::Image>()->enabled());
    // The small boards sit in their own container, so the big board's "Grid" image must be off or
    // both backgrounds would show.
    EXPECT_FALSE(area->findChild("Grid")->getComponent<eng::Image>()->enabled());
    EXPECT_FLOAT_EQ(gm.GameTime, gm.GameStartingTime);
}

// The last argument names the cases after their level, so a failure reads as Level3 and not as a
// bare index.
INSTANTIATE_TEST_SUITE_P(LevelTable, SmallLevels,
                         ::testing::Values(LevelCase{1, 9, "3x3", "Border1"},
                                           LevelCase{2, 15, "4x4", "Border2"},
                                           LevelCase{3, 24, "5x5", "Border3"},
                                           LevelCase{4, 36, "6x6", "Border4"},
                                           LevelCase{5, 48, "7x7", "Border5"}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST(Generation, TileCountListByLevel) {
    // The counts grow by 21 for every ten levels: 63 + 21 * (level / 10). Level 19 gives 63 + 21 =
    // 84, and 449 gives 63 + 21 * 44 = 987. The pairs 6 and 9, 10 and 19 pin both ends of a step.
    const std::map<int, int> expected = {{6, 63},   {9, 63},    {10, 84},  {19, 84},
                                         {20, 105}, {100, 273}, {449, 987}};
    for (auto [level, tiles] : expected) {
        Harness h({.level = level});
        GameManager& gm = h.gm();
        // With one entry for every ten levels, 45 entries end at index 44, which is level 449, the
        // highest level tried here.
        EXPECT_EQ(gm.NumberOfObjects.size(), 45u);
        EXPECT_EQ(gm.NumberofObjects, tiles) << "level " << level;
        EXPECT_EQ(static_cast<int>(gm.AllObjects.size()), tiles) << "level " << level;
        EXPECT_EQ(gm.Gridobjectparent->name, "Grid");
        EXPECT_FLOAT_EQ(gm.GameStartingTime, 10);
        EXPECT_FLOAT_EQ(gm.GameTime, 10);
        EXPECT_TRUE(gm.Gridobjectparent->parent()->findChild("BorderL")->activeSelf());
    }
}

TEST(Generation, VarietyComesFromTheLevelCounter) {
    struct Case {
        int counter, variety, storedAfter;
        bool logged;
    };
    // Up to 9 the counter gives ten sprites per step, so 6 allows 60. From 10 on it goes back to 1
    // and the variety to 10; 15 shows that a value past the limit is caught as well as the limit
    // itself.
    for (Case c : {Case{1, 10, 1, false}, Case{6, 60, 6, false}, Case{9, 90, 9, false}, Case{10, 10, 1, true},
                   Case{15, 10, 1, true}}) {
        // FirstTimeGame set to 1 keeps the first-run values from being written, so the preset
        // counter is the one generation reads.
        Harness h({.level = 12, .preset = {{"FirstTimeGame", 1}, {"LvlCounter", c.counter}}});
        EXPECT_EQ(h.gm().VarietyOfObjects, c.variety) << "counter " << c.counter;
        EXPECT_EQ(h.store().getInt("LvlCounter"), c.storedAfter);
        // The logged text joins the level, 12, with the counter after its reset, so it must match
        // to the space.
        EXPECT_EQ(h.logCount("12     Levelcounter1"), c.logged ? 1 : 0);
        // Every icon comes from the first `variety` sprites.
        std::set<std::string> allowed;
        for (int i = 0; i < c.variety; ++i) allowed.insert(h.gm().Objects[i]->name);
        for (auto& t : h.gm().AllObjects) EXPECT_TRUE(allowed.count(tile::iconName(*t)));
    }
}

TEST(Generation, LevelZeroPlaysLevelOne) {
    // The first-run values were never written: "Level" reads 0, which play never stores.
    Harness h({.preset = {{"FirstTimeGame", 1}}});
    GameManager& gm = h.gm();
    // The repaired level is also written back to the store, not just used for this board.
    EXPECT_EQ(h.store().getInt("Level"), 1);
    EXPECT_EQ(gm.NumberofObjects, 9);
    EXPECT_EQ(gm.Gridobjectparent->name, "3x3");
    EXPECT_EQ(static_cast<int>(gm.AllObjects.size()), 9);
}

TEST(Generation, ACounterOfZeroStartsTheRunOfTenAgain) {
    Harness h({.level = 7, .preset = {{"FirstTimeGame", 1}, {"LvlCounter", 0}}});
    EXPECT_EQ(h.store().getInt("LvlCounter"), 1);
    EXPECT_EQ(h.gm().VarietyOfObjects, 10);
}

TEST(Generation, TriplesAreCompleteAndNumberedByColumnAndRow) {
    for (int level : {1, 6, 449}) {
        for (unsigned long long seed : {1ull, 7ull, 99ull}) {
            Harness h({.level = level, .seed = seed});
            GameManager& gm = h.gm();
            // Tiles are added in AllObjects order, so the first in each list is the one generated
            // earliest; the starter checks below rely on that.
            std::map<int, std::vector<eng::GameObject*>> byId;
            for (size_t k = 0; k < gm.AllObjects.size(); ++k) {
                eng::GameObject& t = *gm.AllObjects[k];
                auto* rec = t.getComponent<Objectscript>();
                byId[rec->objectID].push_back(&t);
                EXPECT_EQ(rec->posx, static_cast<int>(k % 7) + 1);
                // Positions count from 1 and seven to a row whatever the container: k = 9 is
                // column 3, row 2. Even the nine tiles of the 3x3 board are numbered this way, so
                // its eighth tile is column 1, row 2.
                EXPECT_EQ(rec->posy, static_cast<int>(k / 7) + 1);
                EXPECT_EQ(rec->GMobject.get(), &gm);
            }
            EXPECT_EQ(byId.size(), gm.AllObjects.size() / 3);
            for (auto& [id, tiles] : byId) {
                ASSERT_EQ(tiles.size(), 3u) << "objectID " << id;
                EXPECT_EQ(tile::iconSprite(*tiles[0]), tile::iconSprite(*tiles[1]));
                EXPECT_EQ(tile::iconSprite(*tiles[0]), tile::iconSprite(*tiles[2]));
                // The starter is made first, in the top third, and ends with pair 3.
                EXPECT_EQ(tiles[0]->getComponent<Objectscript>()->pair, 3);
                // Starters fill the front of the list in objectID order: on a 63-tile board, ids 1
                // to 21 start at indexes 0 to 20.
                EXPECT_EQ(tiles[0], gm.AllObjects[id - 1].get());
                EXPECT_EQ(tiles[1]->getComponent<Objectscript>()->pair, 0);
            }
        }
    }
}

TEST(Generation, OneSeedBuildsOneBoard) {
    // Returns names, not sprite pointers, because the Harness and its scene are gone by the time
    // two boards are compared.
    auto icons = [](unsigned long long seed) {
        Harness h({.level = 20, .seed = seed});
        std::vector<std::string> v;
        for (auto& t : h.gm().AllObjects) v.push_back(tile::iconName(*t));
        return v;
    };
    EXPECT_EQ(icons(5), icons(5));
    EXPECT_NE(icons(5), icons(6));
}

TEST(Generation, GridLayoutTurnsOffOneSecondAfterTheLastTile) {
    Harness h({.level = 6});
    auto* layout = h.gm().Gridobjectparent->getComponent<eng::GridLayout>();
    // The checks at 0.95 s and 1.05 s bracket the switch-off at one second.
    h.advance(0.95);
    EXPECT_TRUE(layout->enabled());
    // Laid out seven to a row with the row pitch.
    eng::GameObject& t0 = *h.gm().AllObjects[0];
    // Index 7 is the first tile of the second row, directly below tile 0, so x is equal and y is
    // one row pitch lower.
    eng::GameObject& t7 = *h.gm().AllObjects[7];
    EXPECT_FLOAT_EQ(t0.localPosition().y - t7.localPosition().y, 149.5f);
    EXPECT_FLOAT_EQ(t0.localPosition().x, t7.localPosition().x);
    h.advance(0.1);
    EXPECT_FALSE(layout->enabled());
}

TEST(Generation, BoosterLabelsShowTheStoredCounts) {
    Harness h({.level = 3, .preset = {{"FirstTimeGame", 1}, {"Undo", 4}, {"Hint", 0}, {"Shuffle", 12}}});
    EXPECT_EQ(h.gm().UndoText->text, "4");
    EXPECT_EQ(h.gm().HintText->text, "0");
    EXPECT_EQ(h.gm().RefreshText->text, "12");
}

TEST(Generation, AFreshDataDirectoryOpensOnLevelOneWithTheTutorial) {
    Harness h;
    EXPECT_EQ(h.store().getInt("FirstTimeGame"), 1);
    EXPECT_EQ(h.store().getInt("Level"), 1);
    EXPECT_EQ(h.store().getInt("LvlCounter"), 1);
    EXPECT_EQ(h.store().getInt("Undo"), 1);
    GameManager& gm = h.gm();
    EXPECT_EQ(gm.Gridobjectparent->name, "3x3");
    EXPECT_TRUE(gm.Hand->activeSelf());
    EXPECT_FALSE(gm.instantiated);
    h.advance(0.5);
    EXPECT_TRUE(gm.instantiated);
    EXPECT_EQ(gm.TrainingCounter, 1);
    // Guards the index below. The list can hold six tiles when two triples share the first icon,
    // hence at least three.
    ASSERT_GE(gm.TrainingObjectsList.size(), 3u);
    EXPECT_EQ(gm.TrainingObjectsList[0], gm.AllObjects[0]);
    // Every sprite, clip and data asset the scene names was found.
    for (auto& l : eng::Log::lines()) EXPECT_FALSE(l.error) << l.text;
}

}  // namespace

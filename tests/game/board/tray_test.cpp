// Taps, the tray and matching, driven through the pointer path on the real scene.
#include <gtest/gtest.h>

#include "game/play/play_fixture.h"

using testing_support::Harness;
using namespace eng;

namespace {

// Level 5 (7 x 7, no column drop) with icons chosen per tile, so trays are exact.
struct TrayTest : ::testing::Test {
    Harness h{{.level = 5}};
    void SetUp() override { h.frames(2); }
    GameManager& gm() { return h.gm(); }
    GameObject& tileAt(int x, int y) {
        for (auto& t : gm().AllObjects) {
            auto* r = t->getComponent<Objectscript>();
            if (r->posx == x && r->posy == y) return *t;
        }
        throw std::runtime_error("no tile");
    }
    // Gives the tile at (x, y) the k-th loaded sprite.
    void icon(int x, int y, int k) { tile::icon(tileAt(x, y))->sprite = gm().Objects[k]; }
    std::vector<std::string> trayOrder() {
        std::vector<std::string> v;
        for (GameObject* c : gm().Stackobjectparent->children()) v.push_back(tile::iconName(*c));
        return v;
    }
    const std::string& name(int k) { return gm().Objects[k]->name; }
    int played(const std::string& clip) { return static_cast<int>(h.backend().nullAudio().playCount(clip)); }
};

TEST_F(TrayTest, SortKeepsEqualIconsTogetherAndMarksTheLandedSlot) {
    // Sprites are listed by name, so sprite 0 orders before sprite 1.
    icon(1, 6, 0);
    icon(2, 6, 1);
    icon(3, 6, 0);
    h.tap(1, 6);
    h.tap(2, 6);
    h.advance(0.4);
    h.tap(3, 6);
    h.advance(0.4);
    EXPECT_EQ(trayOrder(), (std::vector<std::string>{name(0), name(0), name(1)}));
    // Landing order is kept in the list; only the display is sorted.
    ASSERT_EQ(gm().StackObjects.size(), 3u);
    EXPECT_EQ(tile::iconName(*gm().StackObjects[1]), name(1));
    EXPECT_FLOAT_EQ(gm().AnimationPoint->localPosition().x, -289);
    EXPECT_FLOAT_EQ(gm().AnimationPoint->localPosition().y, 27);
}

TEST_F(TrayTest, ATripleLeavesWithACoinAndTheRestStays) {
    icon(1, 6, 0);
    icon(2, 6, 0);
    icon(3, 6, 1);
    icon(4, 6, 0);
    for (int x = 1; x <= 4; ++x) {
        h.tap(x, 6);
        h.advance(0.35);
    }
    EXPECT_EQ(gm().GainedCoins, 1);
    EXPECT_EQ(gm().CoinText->text, "0");  // ticks when the coin reaches it
    EXPECT_TRUE(gm().BonusTimeAddedBool || gm().GameTime > 0);
    ASSERT_EQ(gm().StackObjects.size(), 1u);
    EXPECT_EQ(tile::iconName(*gm().StackObjects[0]), name(1));
    EXPECT_EQ(played("match"), 1);
    EXPECT_TRUE(gm().coinanimobject);
    // Matched copies hold their slots for half a second, then go.
    EXPECT_EQ(gm().Stackobjectparent->childCount(), 4);
    h.advance(0.5);
    EXPECT_EQ(gm().Stackobjectparent->childCount(), 1);
    EXPECT_FALSE(gm().coinanimobject);
    h.advance(0.2);
    EXPECT_EQ(gm().CoinText->text, "1");
}

TEST_F(TrayTest, SeventhCopyThatCompletesATripleDoesNotFail) {
    const int icons[7] = {0, 0, 1, 2, 3, 4, 0};
    for (int x = 1; x <= 7; ++x) icon(x, 6, icons[x - 1]);
    for (int x = 1; x <= 7; ++x) {
        h.tap(x, 6);
        h.advance(0.35);
    }
    EXPECT_EQ(gm().StackObjects.size(), 4u);
    h.advance(1.5);
    EXPECT_FALSE(gm().canvasmanager->failpanel->activeSelf());
}

TEST_F(TrayTest, AFullTrayFailsOneSecondLaterAndRefusesTaps) {
    for (int x = 1; x <= 7; ++x) icon(x, 6, x);
    for (int x = 1; x <= 7; ++x) h.tap(x, 6);  // seven copies, all still in flight
    EXPECT_EQ(gm().Stackobjectparent->childCount(), 7);
    const int taps = played("tap");
    const int counter = gm().TrainingCounter;
    EXPECT_TRUE(h.tap(1, 5));
    EXPECT_TRUE(tileAt(1, 5).activeSelf());
    EXPECT_FALSE(tileAt(1, 5).getComponent<Objectscript>()->Selected);
    EXPECT_EQ(played("tap"), taps);
    EXPECT_EQ(gm().TrainingCounter, counter);
    h.advance(0.35);
    EXPECT_EQ(gm().StackObjects.size(), 7u);
    h.advance(0.9);
    EXPECT_FALSE(gm().canvasmanager->failpanel->activeSelf());
    h.advance(0.2);
    EXPECT_TRUE(gm().canvasmanager->failpanel->activeSelf());
    EXPECT_EQ(h.logCount("LevelFailed"), 1);
}

TEST_F(TrayTest, MatchedCopiesStillCountForTheTapGuard) {
    // Four landed singles, then a triple: the three matched copies hold slots for 0.5 s.
    const int icons[7] = {1, 2, 3, 4, 0, 0, 0};
    for (int x = 1; x <= 7; ++x) icon(x, 6, icons[x - 1]);
    for (int x = 1; x <= 7; ++x) {
        h.tap(x, 6);
        h.advance(0.35);
    }
    ASSERT_EQ(gm().StackObjects.size(), 4u);
    ASSERT_EQ(gm().Stackobjectparent->childCount(), 7);
    h.tap(1, 5);
    EXPECT_TRUE(tileAt(1, 5).activeSelf());
    h.advance(0.5);
    h.tap(1, 5);
    EXPECT_FALSE(tileAt(1, 5).activeSelf());
}

TEST_F(TrayTest, TwoQuickTapsLandInOrderAndTheFirstFlightHalts) {
    icon(1, 6, 1);
    icon(2, 6, 2);
    h.tap(1, 6);
    ObjectRef first = gm().Dummytest;
    h.advance(0.1);
    h.tap(2, 6);
    ObjectRef second = gm().Dummytest;
    ASSERT_TRUE(first && second && first != second);
    Vec3 halted = first->localPosition();
    h.frames(3);
    EXPECT_EQ(first->localPosition(), halted);
    // The first copy vanishes 0.3 s after its own tap (one frame of its lifetime is
    // already behind it), the second lands after it.
    h.advance(0.3 - 0.1 - 4.0 / 60 + 0.01);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    ASSERT_EQ(gm().StackObjects.size(), 1u);
    h.advance(0.15);
    ASSERT_EQ(gm().StackObjects.size(), 2u);
    EXPECT_EQ(tile::iconName(*gm().StackObjects[0]), name(1));
    EXPECT_EQ(tile::iconName(*gm().StackObjects[1]), name(2));
}

TEST_F(TrayTest, NamesThatDifferOnlyInCaseNeverMatch) {
    auto upper = std::make_shared<Sprite>(*gm().Objects[0]);
    upper->name[0] = static_cast<char>(std::toupper(upper->name[0]));
    icon(1, 6, 0);
    icon(2, 6, 0);
    tile::icon(tileAt(3, 6))->sprite = upper;
    for (int x = 1; x <= 3; ++x) {
        h.tap(x, 6);
        h.advance(0.35);
    }
    EXPECT_EQ(gm().StackObjects.size(), 3u);
    EXPECT_EQ(gm().GainedCoins, 0);
}

TEST_F(TrayTest, NoColumnDropBelowLevelSix) {
    std::vector<Vec3> before;
    for (auto& t : gm().AllObjects) before.push_back(t->localPosition());
    h.advance(1.0);  // past the layout's switch-off
    before.clear();
    for (auto& t : gm().AllObjects) before.push_back(t->localPosition());
    h.tap(3, 6);
    h.advance(0.5);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(gm().AllObjects[i]->localPosition(), before[i]);
    EXPECT_EQ(tileAt(3, 5).getComponent<Objectscript>()->posy, 5);
}

TEST(ColumnDrop, TilesAboveDropOneRowAndAMovingTileEndsTwoRowsDown) {
    Harness h({.level = 6});
    h.advance(1.1);  // the layout is off: only the game moves tiles now
    GameManager& gm = h.gm();
    auto at = [&](int k) -> GameObject& { return *gm.AllObjects[k]; };
    // Column 3 is tiles 2, 9, 16, ..., 58 (rows 1..9).
    std::vector<float> y0;
    for (auto& t : gm.AllObjects) y0.push_back(t->localPosition().y);
    ASSERT_TRUE(h.tap(3, 9));
    EXPECT_FALSE(at(58).activeSelf());
    EXPECT_EQ(at(58).siblingIndex(), 62);  // the taken tile goes last
    h.advance(0.1);                        // the drop is still moving
    EXPECT_TRUE(at(51).getComponent<Objectscript>()->tweening);
    EXPECT_EQ(at(51).getComponent<Objectscript>()->posy, 9);
    ASSERT_TRUE(h.tap(3, 9));  // takes the tile that is sliding into row 9
    h.advance(0.6);
    for (int row = 1; row <= 7; ++row) {
        int k = (row - 1) * 7 + 2;
        EXPECT_FLOAT_EQ(at(k).localPosition().y, y0[k] - 2 * 149.5f) << "row " << row;
        EXPECT_EQ(at(k).getComponent<Objectscript>()->posy, row + 2);
        EXPECT_FALSE(at(k).getComponent<Objectscript>()->tweening);
    }
    for (int k : {0, 1, 3, 55, 57, 60}) EXPECT_FLOAT_EQ(at(k).localPosition().y, y0[k]);
}

TEST(ShownTiles, TheTapsCountIsTheBoardsShownTilesThroughTapsBoostersAndAHiddenBoard) {
    // Kept as tiles show and hide, not counted: it must answer as a walk of the board
    // whatever shows or hides them.
    Harness h({.level = 6, .preset = {{"FirstTimeGame", 1}, {"Undo", 3}, {"Hint", 3}, {"Shuffle", 3}}});
    h.advance(1.1);
    GameManager& gm = h.gm();
    auto walk = [&] {
        int n = 0;
        for (auto& t : gm.AllObjects) n += t && t->activeInHierarchy();
        return n;
    };
    auto tapOne = [&] {
        const int before = walk();
        play_support::tapAndLand(h, play_support::reachable(h).front());
        EXPECT_EQ(gm.TotalElementsCounter, before);
    };
    EXPECT_EQ(gm.ShownBoardTiles, 63);
    tapOne();
    tapOne();
    EXPECT_EQ(gm.ShownBoardTiles, walk());
    gm.UndoFunction();
    h.advance(1.0);
    EXPECT_EQ(walk(), 62) << "the undo brought one back";
    EXPECT_EQ(gm.ShownBoardTiles, walk());
    gm.HintFunction();
    h.advance(2.0);
    gm.RefreshFunction();
    h.advance(1.0);
    EXPECT_EQ(gm.ShownBoardTiles, walk());
    GameObject* area = gm.Gridobjectparent->parent();
    area->setActive(false);
    EXPECT_EQ(gm.ShownBoardTiles, 0);
    area->setActive(true);
    EXPECT_EQ(gm.ShownBoardTiles, walk());
    tapOne();
}

}  // namespace

// A board taller than its area: clipped, opened on its last rows, scrollable.
#include <gtest/gtest.h>

#include <map>

#include "support/harness.h"

using testing_support::Harness;
using namespace eng;

namespace {

bool reachable(World& w, GameObject& t) {
    Vec3 p = t.worldPosition();
    return w.raycast({p.x, p.y}) == &t;
}

TEST(BoardView, TallBoardOpensOnItsLastRowsAndScrollsUpByWheelAndDrag) {
    Harness h({.level = 449});
    h.advance(1.2);
    GameManager& gm = h.gm();
    GameObject& top = *gm.AllObjects.front();
    GameObject& bottom = *gm.AllObjects.back();
    EXPECT_TRUE(reachable(h.world(), bottom));
    EXPECT_FALSE(reachable(h.world(), top));  // clipped away above the board area

    auto* view = h.world().find("BoardArea")->getComponent<ScrollView>();
    ASSERT_GT(view->maxOffset(), 140 * 149.5f - 1200);
    Vec2 centre = h.world().canvasToPixels(h.world().find("BoardArea")->worldPosition());
    // A wheel turn scrolls the view up by a row.
    h.world().injectInput({InputType::PointerMove, centre.x, centre.y});
    h.world().injectInput({InputType::Wheel, centre.x, centre.y, 1});
    h.frames(1);
    EXPECT_FLOAT_EQ(view->offset(), 149.5f);
    // A drag downwards scrolls further and taps nothing.
    const int before = static_cast<int>(gm.StackObjects.size() + gm.Stackobjectparent->childCount());
    h.world().injectInput({InputType::PointerDown, centre.x, centre.y});
    h.world().injectInput({InputType::PointerMove, centre.x, centre.y + 100});
    h.world().injectInput({InputType::PointerMove, centre.x, centre.y + 300});
    h.world().injectInput({InputType::PointerUp, centre.x, centre.y + 300});
    h.frames(1);
    EXPECT_GT(view->offset(), 149.5f + 500);
    EXPECT_EQ(gm.Stackobjectparent->childCount(), before);
    // Scrolled all the way, the first row comes into view.
    view->scrollBy(1e6f);
    h.frames(1);
    EXPECT_TRUE(reachable(h.world(), top));
    EXPECT_FALSE(reachable(h.world(), bottom));
}

// The wheel over a gap the tapped tiles left still scrolls the board.
TEST(BoardView, TheWheelScrollsOverAGapBetweenTiles) {
    Harness h({.level = 100});
    h.advance(1.1);
    GameManager& gm = h.gm();
    auto* view = gm.Gridobjectparent->parent()->getComponent<ScrollView>();
    const Vec2 centre = h.world().canvasToPixels(gm.Gridobjectparent->parent()->worldPosition());
    for (auto& t : gm.AllObjects)  // empty the spot under the pointer
        if (h.world().raycast(h.world().pixelsToCanvas(centre.x, centre.y)) == t.get()) t->setActive(false);
    h.world().injectInput({InputType::PointerMove, centre.x, centre.y});
    h.world().injectInput({InputType::Wheel, centre.x, centre.y, 2});
    h.frames(1);
    EXPECT_FLOAT_EQ(view->offset(), 2 * 149.5f);
}

// A tap before the grid layout is switched off leaves every other tile where it was:
// the layout would otherwise close the gap and slide the later tiles onto their
// neighbours' places.
TEST(BoardView, ATapInTheFirstSecondMovesNoOtherTile) {
    for (int level : {1, 6}) {
        SCOPED_TRACE(level);
        Harness h({.level = level, .preset = {{"FirstTimeGame", 1}, {"LvlCounter", 1}}});
        h.advance(level == 1 ? 0.55 : 0.2);
        GameManager& gm = h.gm();
        std::vector<Vec3> before;
        for (auto& t : gm.AllObjects) before.push_back(t->localPosition());  // the panel may still pop in
        GameObject* first = level == 1 ? gm.TrainingObjectsList[0].get() : gm.AllObjects.back().get();
        auto* rec = first->getComponent<Objectscript>();
        ASSERT_TRUE(h.tap(rec->posx, rec->posy));
        h.advance(1.2);  // past the layout's switch-off and the column drop
        for (size_t i = 0; i < gm.AllObjects.size(); ++i) {
            auto* r = gm.AllObjects[i]->getComponent<Objectscript>();
            if (r->posx == rec->posx && gm.AllObjects[i].get() != first && level >= 6) continue;  // dropped
            EXPECT_EQ(gm.AllObjects[i]->localPosition(), before[i]) << "tile " << i;
        }
    }
}

// A column drop on a tall board slides the tiles the player can see and the column's top
// tile (the board's scroll extent follows its slide); a tile far out of sight takes its
// new row at once. Either way each tile above the tapped one ends a row lower, and a
// second tap while the first drop still slides ends them two rows lower.
TEST(BoardView, AColumnDropSlidesWhatShowsAndEndsEveryTileRowsLower) {
    Harness h({.level = 449});
    h.advance(1.5);
    GameManager& gm = h.gm();
    auto rec = [](GameObject* t) { return t->getComponent<Objectscript>(); };
    std::map<int, GameObject*> column;  // by row
    for (auto& t : gm.AllObjects)
        if (rec(t.get())->posx == 3) column[rec(t.get())->posy] = t.get();
    const int bottom = column.rbegin()->first;
    GameObject *next = column[bottom - 1], *top = column.begin()->second, *far = column[bottom - 60];
    std::map<GameObject*, float> before;
    for (auto& [row, t] : column) before[t] = t->localPosition().y;

    ASSERT_TRUE(h.tap(3, bottom));
    EXPECT_TRUE(rec(next)->tweening);
    EXPECT_TRUE(rec(top)->tweening);
    EXPECT_FALSE(rec(far)->tweening);
    EXPECT_EQ(far->localPosition().y, before[far] - 149.5f);
    EXPECT_GT(next->localPosition().y, before[next] - 149.5f);
    h.advance(0.5);
    for (auto& [row, t] : column) {
        if (row == bottom) continue;
        EXPECT_EQ(t->localPosition().y, before[t] - 149.5f) << "row " << row;
        EXPECT_FALSE(rec(t)->tweening) << "row " << row;
    }

    // The next tile down, tapped twice in quick succession: the second drop starts over
    // from the first one's start in sight, and from where it rests out of sight.
    ASSERT_TRUE(h.tap(3, bottom));
    h.frames(2);
    ASSERT_TRUE(h.tap(3, bottom));
    h.advance(0.5);
    for (auto& [row, t] : column) {
        if (row >= bottom - 2) continue;
        EXPECT_EQ(t->localPosition().y, before[t] - 3 * 149.5f) << "row " << row;
    }
}

}  // namespace

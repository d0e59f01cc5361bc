// A board taller than its area: clipped, opened on its last rows, scrollable.
#include <gtest/gtest.h>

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

}  // namespace

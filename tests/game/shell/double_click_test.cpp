// A press that changes the screen ends with that change: the second click of a
// double click on Play, Next or Retry lands on the new level and must take no tile
// (nor start its clock); a tap a moment later does.
#include <cmath>

#include "game/board/objectscript.h"
#include "game/shell/shell_fixture.h"

using namespace eng;

namespace shell_test {
namespace {

struct DoubleClick : ShellTest {
    // A click on `path`, then 80 ms later a second one on the new screen, at the
    // shown tile nearest to the first (where that tile is depends on the level).
    // The tile's column and row.
    std::pair<int, int> doubleClick(const std::string& path) {
        GameObject* o = h->session().findPath(path);
        EXPECT_NE(o, nullptr) << path;
        if (!o) return {};
        const Vec3 at = o->worldPosition();
        press(at);
        h->advance(0.08);
        GameObject* nearest = nullptr;
        float best = 1e9f;
        for (auto& t : h->gm().AllObjects) {
            if (!t || !t->activeInHierarchy()) continue;
            const Vec3 p = t->worldPosition();
            const float d = std::hypot(p.x - at.x, p.y - at.y);
            if (d < best) best = d, nearest = t.get();
        }
        EXPECT_NE(nearest, nullptr);
        if (!nearest) return {};
        press(nearest->worldPosition());
        auto* rec = nearest->getComponent<Objectscript>();
        return {rec->posx, rec->posy};
    }
    void press(Vec3 at) {
        const Vec2 px = h->world().canvasToPixels(at);
        h->world().injectInput({InputType::PointerDown, px.x, px.y});
        h->world().injectInput({InputType::PointerUp, px.x, px.y});
        h->frames(1);
    }
    void tap(std::pair<int, int> tile) {
        ASSERT_TRUE(h->session().tapTile(tile.first, tile.second));
        h->frames(1);
    }
    int tilesTaken() {
        int n = 0;
        for (auto& t : h->gm().AllObjects) n += t && t->getComponent<Objectscript>()->Selected;
        return n;
    }
    bool noTileTaken() { return tilesTaken() == 0 && !h->gm().TimeCountdownStart; }
    void win() {
        playOut();
        ASSERT_TRUE(shown(cm().winpanel));
        h->advance(1.5);  // the win's interstitial has had its moment
    }
};

TEST_F(DoubleClick, OnPlayNextAndRetryTakesNoTileAndALaterTapDoes) {
    struct Case {
        const char* name;
        const char* button;
        void (DoubleClick::*reach)();
    };
    const Case cases[] = {
        {"Play", "Canvas/MainMenuPanel/Image/Play", nullptr},
        {"Next", "Canvas/winpanel/Image/Next", &DoubleClick::win},
        {"Retry after a win", "Canvas/winpanel/Image/Retry", &DoubleClick::win},
        {"Retry after a fail", "Canvas/failpanel/Image/Retry", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (std::string(c.name) == "Play") {
            start(returning());
            toMenu();
        } else {
            start({.level = 3});
            if (c.reach) {
                (this->*c.reach)();
            } else {
                h->gm().GameTime = 0;  // out of time
                h->advance(2.5);
                ASSERT_TRUE(shown(cm().failpanel));
            }
        }
        const auto tile = doubleClick(c.button);
        EXPECT_TRUE(noTileTaken());
        // Still within the moment: a tap takes nothing either.
        h->advance(0.15);
        tap(tile);
        EXPECT_TRUE(noTileTaken());
        h->advance(0.15);
        tap(tile);
        EXPECT_EQ(tilesTaken(), 1) << "a tap a moment later takes the tile";
        EXPECT_TRUE(h->gm().TimeCountdownStart);
    }
}

TEST_F(DoubleClick, ClosingThePausePanelGivesTheBoardItsMomentAgain) {
    start({.level = 3});
    h->advance(1.1);
    const std::pair<int, int> tile{1, 1};
    ASSERT_TRUE(click("Canvas/GamePlayPanel/Image/Pause"));
    ASSERT_TRUE(click("Canvas/pausepanel/Image/Resume"));
    tap(tile);
    EXPECT_EQ(tilesTaken(), 0);
    h->advance(CanvasManager::kBoardSettleSeconds);
    tap(tile);
    EXPECT_EQ(tilesTaken(), 1);
}

}  // namespace
}  // namespace shell_test

// A press that changes the screen ends with that change: the second click of a
// double click on Play, Next or Retry lands on the new level and must take no tile
// (nor start its clock); a tap a moment later does.
#include <algorithm>
#include <cmath>

#include "engine/platform.h"
#include "game/board/objectscript.h"
#include "game/shell/plain_dialog.h"
#include "game/shell/settle_on_show.h"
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
    void pause() {
        ASSERT_TRUE(click("Canvas/MainMenuPanel/Image/Play"));
        h->advance(1.0);
        ASSERT_TRUE(click("Canvas/GamePlayPanel/Image/Pause"));
        h->advance(1.5);
    }
    void fail() {
        ASSERT_TRUE(click("Canvas/MainMenuPanel/Image/Play"));
        h->gm().GameTime = 0;  // out of time
        h->advance(2.5);
        ASSERT_TRUE(shown(cm().failpanel));
    }
    void askToQuit() {
        back();
        ASSERT_TRUE(shown(cm().QuitPanel));
        h->advance(0.5);
    }
    void playThenWin() {
        ASSERT_TRUE(click("Canvas/MainMenuPanel/Image/Play"));
        win();
    }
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

// The second click of a double click on a button that brings another screen lands on
// whatever that screen has there: Play under the pause panel's Home and the quit
// notice's Stay, More Games under the win panel's Home. It presses nothing; a click
// there a moment later does.
TEST_F(DoubleClick, OnAButtonThatChangesTheScreenPressesNothingOnTheNextOne) {
    struct Case {
        const char* name;
        const char* button;
        const char* under;  // what the next screen has where the two overlap
        void (DoubleClick::*reach)();
    };
    const char* play = "Canvas/MainMenuPanel/Image/Play";
    const Case cases[] = {
        {"pause, Home", "Canvas/pausepanel/Image/Home", play, &DoubleClick::pause},
        {"fail, Home", "Canvas/failpanel/Image/Home", play, &DoubleClick::fail},
        {"win, Home", "Canvas/winpanel/Image/Home", "Canvas/MainMenuPanel/Image/MoreGames",
         &DoubleClick::playThenWin},
        {"quit notice, Stay", "Canvas/QuitPanel/Image/Stay", play, &DoubleClick::askToQuit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        int linksOpened = 0;
        HarnessOptions o = returning();
        o.configure = [&linksOpened] {
            platform::setUrlOpener([&linksOpened](const std::string&) {
                ++linksOpened;
                return true;
            });
        };
        start(std::move(o));
        toMenu();
        (this->*c.reach)();
        GameObject* b = h->session().findPath(c.button);
        GameObject* under = h->session().findPath(c.under);
        ASSERT_TRUE(b && under);
        const Rect r1 = b->worldRect(), r2 = under->worldRect();
        const float x0 = std::max(r1.x, r2.x), x1 = std::min(r1.x + r1.w, r2.x + r2.w);
        const float y0 = std::max(r1.y, r2.y), y1 = std::min(r1.y + r1.h, r2.y + r2.h);
        ASSERT_TRUE(x0 < x1 && y0 < y1) << "the two do not overlap";
        const Vec3 at{(x0 + x1) / 2, (y0 + y1) / 2, 0};
        press(at);
        h->advance(0.08);
        press(at);
        h->frames(2);
        EXPECT_TRUE(shown(cm().MainMenuPanel));
        EXPECT_FALSE(shown(cm().GamePlayPanel)) << "the second click pressed Play";
        EXPECT_EQ(linksOpened, 0) << "the second click opened a link";
        // A click there a moment later is the player's own.
        h->advance(0.6);
        press(at);
        h->frames(2);
        EXPECT_TRUE(shown(cm().GamePlayPanel) || linksOpened == 1);
    }
}

// The fail panel comes by itself the moment the clock runs out, under taps meant for
// the board: they press none of its buttons (the revive would start an ad, Home end the
// level) until it has been up a moment.
TEST_F(DoubleClick, TheFailPanelTakesNoTapMeantForTheBoardAsItComes) {
    start({.level = 3});
    h->advance(1.1);
    tap({1, 1});
    ASSERT_TRUE(h->gm().TimeCountdownStart);
    h->gm().GameTime = 0.001f;
    h->frames(2);
    ASSERT_TRUE(shown(cm().failpanel));
    for (const char* b : {"ExtraTime", "Retry", "Home"}) {
        GameObject* o = h->session().findPath(std::string("Canvas/failpanel/Image/") + b);
        ASSERT_NE(o, nullptr) << b;
        press(o->worldPosition());
        h->advance(0.05);
    }
    h->frames(1);
    EXPECT_TRUE(shown(cm().failpanel));
    EXPECT_FALSE(PlainLoading::AnyShown()) << "a tap started the revive's ad";
    EXPECT_FALSE(shown(cm().MainMenuPanel) && !shown(cm().GamePlayPanel)) << "a tap went Home";
    h->advance(CanvasManager::kBoardSettleSeconds);
    ASSERT_TRUE(click("Canvas/failpanel/Image/Home"));
    h->frames(2);
    EXPECT_FALSE(shown(cm().GamePlayPanel)) << "Home takes a press once the panel has settled";
}

// The win panel comes a second after the last landing, under a player still tapping
// at the board: each of its buttons takes no press as it comes, and one a moment later.
TEST_F(DoubleClick, TheWinPanelTakesNoTapMeantForTheBoardAsItComes) {
    for (const char* b : {"DoubleCoins", "Next", "Retry", "Home"}) {
        SCOPED_TRACE(b);
        start({.level = 3});
        h->advance(1.1);
        for (size_t i = 1; i < h->gm().AllObjects.size(); ++i) h->gm().AllObjects[i]->setActive(false);
        auto* rec = h->gm().AllObjects[0]->getComponent<Objectscript>();
        tap({rec->posx, rec->posy});
        for (int i = 0; i < 200 && !shown(cm().winpanel); ++i) h->frames(1);
        ASSERT_TRUE(shown(cm().winpanel));
        const std::string path = std::string("Canvas/winpanel/Image/") + b;
        // Home, Next and Retry close the panel; Double Coins goes for an ad.
        auto pressed = [&] { return !shown(cm().winpanel) || PlainLoading::AnyShown(); };
        GameObject* o = h->session().findPath(path);
        ASSERT_NE(o, nullptr);
        press(o->worldPosition());
        h->frames(1);
        EXPECT_FALSE(pressed()) << "a tap as the panel came pressed it";
        h->advance(SettleOnShow::kSettleSeconds);
        ASSERT_TRUE(click(path));
        h->frames(2);
        EXPECT_TRUE(pressed()) << "a press once the panel has settled";
    }
}

}  // namespace
}  // namespace shell_test

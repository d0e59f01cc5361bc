// The clock's scene values against steady play: a player who never misses a triple,
// tapping at a fixed pace, scrolling the board through the pointer path between taps;
// and the built-in careful player, whose scrolls are moves of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "game/devtools/autoplay.h"
#include "game/play/play_fixture.h"

using namespace eng;
using namespace play_support;
using testing_support::Harness;
using testing_support::HarnessOptions;

namespace {

// The next tile of a no-miss player: one that completes what the tray holds, else the
// first shown tile.
GameObject* nextTile(GameManager& gm) {
    std::map<std::string, int> inTray;
    for (GameObject* c : gm.Stackobjectparent->children())
        if (!c->destroyPending() && !rec(c)->tweening) ++inTray[tile::iconName(*c)];
    GameObject* first = nullptr;
    for (auto& ref : gm.AllObjects) {
        GameObject* t = ref.get();
        if (!t->activeInHierarchy()) continue;
        if (inTray.count(tile::iconName(*t))) return t;
        if (!first) first = t;
    }
    return first;
}

// Plays the level at `pace` seconds a tap; returns the stars of the win, or -1 for a loss.
int playSteadily(Harness& h, double pace) {
    GameManager& gm = h.gm();
    GameObject* area = gm.Gridobjectparent->parent();
    const Vec2 centre = h.world().canvasToPixels(area->worldPosition());
    for (int taps = 0; taps < 2000; ++taps) {
        if (gm.canvasmanager->failpanel->activeSelf()) return -1;
        GameObject* t = nextTile(gm);
        if (!t) break;
        // Bring it into view with the wheel over the board, then tap it.
        const Rect view = area->worldRect();
        const float dy = t->worldPosition().y - (view.y + view.h / 2);
        if (std::abs(dy) > view.h / 2 - 80) {
            h.world().injectInput({InputType::PointerMove, centre.x, centre.y});
            h.world().injectInput({InputType::Wheel, centre.x, centre.y, std::round(dy / 149.5f)});
            h.frames(1);
        }
        const double before = h.world().time().realtimeSinceStartup;
        if (!h.tap(rec(t)->posx, rec(t)->posy) || t->activeSelf()) {
            ADD_FAILURE() << "the tile did not take the tap";
            return -1;
        }
        h.advance(pace - (h.world().time().realtimeSinceStartup - before) - (dy != 0 ? 1.0 / 60 : 0));
    }
    h.advance(1.5);
    if (!gm.canvasmanager->winpanel->activeSelf()) return -1;
    return dev::LitWinStars(*gm.canvasmanager);
}

HarnessOptions level(int n) {
    return {.level = n, .memoryStore = true, .preset = {{"FirstTimeGame", 1}, {"LvlCounter", 1}}};
}

// The built-in careful player at a steady pace: it sees only the rows on screen and
// every scroll of the wheel is one of its moves.
std::string autoplay(int n, int counter, double pace) {
    HarnessOptions o{
        .level = n, .memoryStore = true, .preset = {{"FirstTimeGame", 1}, {"LvlCounter", counter}}};
    o.session.autoplay = true;
    o.session.autoplayPace = pace;
    Harness h(o);
    for (int i = 0; i < 4000 && !h.session().finished(); ++i) h.advance(1.0);
    return h.session().autoplayResult();
}

TEST(ClockPace, ACarefulTapEveryOneAndAHalfSecondsClearsTheLargestBoard) {
    // Level 441 draws from all 90 icons, the most the 987-tile board has.
    const std::string r = autoplay(441, 9, 1.5);
    EXPECT_NE(r.find("level=441 outcome=won"), std::string::npos) << r;
    EXPECT_EQ(r.find("stars=0"), std::string::npos) << r;
}

// A person's gaps vary around a median of 1.8 s with pauses of 4 to 8 s among them:
// the clock holds for them on a short, a middle and a tall board.
TEST(ClockPace, APersonTakingTheirTimeKeepsTheClock) {
    for (int level : {6, 30, 100}) {
        SCOPED_TRACE(level);
        HarnessOptions o{
            .level = level, .memoryStore = true, .preset = {{"FirstTimeGame", 1}, {"LvlCounter", 1}}};
        o.session.autoplay = true;
        o.session.autoplayPlayer = dev::AutoplayPlayer::Person;
        o.session.autoplayPace = 1.8;
        o.session.autoplaySeed = static_cast<unsigned long long>(level);
        Harness h(o);
        for (int i = 0; i < 4000 && !h.session().finished(); ++i) h.advance(1.0);
        const std::string& r = h.session().autoplayResult();
        EXPECT_NE(r.find("outcome=won"), std::string::npos) << r;
        EXPECT_EQ(r.find("stars=0"), std::string::npos) << r;
    }
}

TEST(ClockPace, TheTutorialLevelLeavesTimeToReadItsCaptions) {
    const std::string r = autoplay(1, 1, 3.0);
    EXPECT_NE(r.find("level=1 outcome=won"), std::string::npos) << r;
    EXPECT_TRUE(r.find("stars=3") != std::string::npos || r.find("stars=2") != std::string::npos) << r;
}

TEST(ClockPace, StarsFollowThePace) {
    struct Case {
        int level;
        double pace;
        int minStars, maxStars;  // -1: lost
    };
    const Case cases[] = {
        {5, 3.0, 3, 3},   {5, 3.45, 1, 1}, {6, 2.5, 3, 3},    {6, 3.15, 2, 2}, {6, 3.3, 1, 1},
        {6, 3.6, -1, -1}, {10, 2.5, 3, 3}, {10, 3.5, -1, -1}, {30, 2.5, 3, 3}, {30, 3.3, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " at " + std::to_string(c.pace) + " s");
        Harness h(level(c.level));
        h.advance(1.1);
        const int stars = playSteadily(h, c.pace);
        EXPECT_GE(stars, c.minStars);
        EXPECT_LE(stars, c.maxStars);
    }
}

}  // namespace

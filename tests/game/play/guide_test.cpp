// The one-time tips and keyboard play, through real taps and key presses.
#include <gtest/gtest.h>

#include <cmath>

#include "game/play/keyboard_play.h"
#include "game/play/tips.h"
#include "support/harness.h"

using testing_support::Harness;
using testing_support::HarnessOptions;
using namespace eng;

namespace {

constexpr int32_t kGeneralTips = (1 << Tips::Tray) | (1 << Tips::Stars) | (1 << Tips::Keys);
constexpr int32_t kAllTips = (1 << Tips::kTipCount) - 1;

struct Guide {
    Harness h;
    explicit Guide(HarnessOptions o) : h((o.tips = true, std::move(o))) { h.frames(2); }
    GameManager& gm() { return h.gm(); }
    Tips& tips() { return *h.world().findComponent<Tips>(true); }
    KeyboardPlay& keys() { return *h.world().findComponent<KeyboardPlay>(true); }
    CanvasManager& cm() { return *h.world().findComponent<CanvasManager>(true); }
    int showing() { return tips().showing(); }
    // The moment a tip is up before a tap can put it away.
    void read() { h.advance(Tips::kReadSeconds); }
    int32_t seen() { return h.store().getInt("TipsSeen"); }
    // A key press and the frame that reads it.
    void press(const std::string& key) {
        ASSERT_TRUE(h.session().key(key)) << key;
        h.frames(1);
    }
    // Board tiles of which the card at `r` hides a shown part.
    int hiddenTiles(const Rect& r) {
        const Rect view = gm().Gridobjectparent->parent()->worldRect();
        int n = 0;
        for (auto& t : gm().AllObjects) {
            if (!t->activeInHierarchy()) continue;
            const Rect seen = t->worldRect().intersect(view);
            n += seen.w > 0 && seen.h > 0 && seen.overlaps(r);
        }
        return n;
    }
    bool tapTile(GameObject& t) {
        auto* r = t.getComponent<Objectscript>();
        return h.tap(r->posx, r->posy);
    }
    std::vector<GameObject*> shownWith(const std::string& icon) {
        std::vector<GameObject*> out;
        for (auto& t : gm().AllObjects)
            if (t->activeInHierarchy() && tile::iconName(*t) == icon) out.push_back(t.get());
        return out;
    }
    // Level 1's tutorial triple, tapped by Enter on the highlight the tutorial leads.
    void tutorialByKeys() {
        h.advance(0.7);
        press("enter");  // marks the tutorial's tile
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(keys().target(), gm().TrainingObjectsList[i].get()) << i;
            press("enter");
            h.advance(0.1);
        }
        h.advance(1.3);  // the triple's payoff plays out first
    }
};

// Moves the highlight to `to` with arrow presses only.
void walkTo(Guide& g, GameObject& to) {
    for (int guard = 0; guard < 60 && g.keys().target() != &to; ++guard) {
        GameObject* at = g.keys().target();
        if (!at) {
            g.press("right");
            continue;
        }
        const Vec3 d = to.worldPosition() - at->worldPosition();
        if (std::abs(d.y) > at->size.y * at->worldScale() / 2)
            g.press(d.y > 0 ? "up" : "down");
        else
            g.press(d.x > 0 ? "right" : "left");
    }
    ASSERT_EQ(g.keys().target(), &to);
}

TEST(Tips, EachShowsOnceStopsTheClockAndItsTapReachesNothingElse) {
    Guide g({.level = 1});
    g.tutorialByKeys();
    ASSERT_EQ(g.gm().GainedCoins, 1);
    ASSERT_EQ(g.showing(), Tips::Tray);
    EXPECT_TRUE(g.tips().card->activeInHierarchy());
    const float clock = g.gm().GameTime;
    g.h.advance(2.0);
    EXPECT_FLOAT_EQ(g.gm().GameTime, clock) << "the reader loses no time";

    // The dismissing tap on a tile takes no tile; neither does a second click right after.
    GameObject* tile = g.keys().target();
    ASSERT_TRUE(tile);
    ASSERT_TRUE(g.tapTile(*tile));
    EXPECT_EQ(g.showing(), -1);
    EXPECT_EQ(g.seen(), 1 << Tips::Tray);
    EXPECT_TRUE(tile->activeSelf());
    ASSERT_TRUE(g.tapTile(*tile));
    EXPECT_TRUE(tile->activeSelf()) << "the second click of a double click";
    g.h.advance(0.4);
    EXPECT_LT(g.gm().GameTime, clock) << "the clock runs again";

    // The next triple brings the stars' tip; the keys' waits for the one after.
    for (GameObject* t : g.shownWith(tile::iconName(*tile))) {
        g.tapTile(*t);
        g.h.advance(0.1);
    }
    g.h.advance(0.4);
    EXPECT_EQ(g.showing(), -1) << "not over the payoff";
    g.h.advance(0.9);
    ASSERT_EQ(g.showing(), Tips::Stars);
    g.read();
    g.press("space");  // a key reads it as a tap would
    EXPECT_EQ(g.showing(), -1);
    EXPECT_EQ(g.seen(), (1 << Tips::Tray) | (1 << Tips::Stars));
}

TEST(Tips, ReadTipsNeverShowAgainAfterARestart) {
    int32_t seen = 0;
    {
        Guide g({.level = 1});
        g.tutorialByKeys();
        ASSERT_EQ(g.showing(), Tips::Tray);
        g.read();
        g.press("enter");
        seen = g.seen();
    }
    // A new process on the same progress.
    Guide g(
        {.level = 1, .preset = {{"FirstTimeGame", 1}, {"Level", 1}, {"LvlCounter", 1}, {"TipsSeen", seen}}});
    g.tutorialByKeys();
    EXPECT_EQ(g.gm().GainedCoins, 1);
    EXPECT_NE(g.showing(), Tips::Tray);
    EXPECT_EQ(g.showing(), Tips::Stars) << "the next unread one comes instead";
}

// Each booster's tip waits for the moment it can help, beside it; its key reads it
// without pressing the booster.
TEST(Tips, BoosterTipsComeWhenTheyCanHelp) {
    Guide g({.level = 5,
             .preset = {{"FirstTimeGame", 1},
                        {"Level", 5},
                        {"Hint", 1},
                        {"Undo", 1},
                        {"Shuffle", 1},
                        {"TipsSeen", kGeneralTips}}});
    // Two alike in the tray, the third on the board: the hint can finish it.
    const std::string icon = tile::iconName(*g.gm().AllObjects[0]);
    auto same = g.shownWith(icon);
    ASSERT_GE(same.size(), 3u);
    g.tapTile(*same[0]);
    g.h.advance(0.4);
    EXPECT_EQ(g.showing(), -1);
    g.tapTile(*same[1]);
    g.h.advance(0.4);
    ASSERT_EQ(g.showing(), Tips::Hint);
    EXPECT_TRUE(g.tips().ring->activeInHierarchy());
    EXPECT_EQ(g.tips().ring->worldPosition(), g.tips().boosters[1]->worldPosition());
    const Rect card = g.tips().card->worldRect();
    EXPECT_FALSE(card.overlaps(g.tips().tray->worldRect())) << "the pair stays in sight";
    EXPECT_FALSE(card.overlaps(g.tips().boosters[1]->worldRect()));
    EXPECT_EQ(g.hiddenTiles(card), 0) << "the card hides none of the board, the pair's third included";
    EXPECT_LE(card.y + card.h, 960.0f) << "and stays on screen";
    g.read();
    g.press("h");
    EXPECT_EQ(g.showing(), -1);
    g.h.advance(1.0);
    EXPECT_EQ(g.h.store().getInt("Hint"), 1) << "the key read the tip and pressed nothing";

    // Five in the tray and the latest can go back: undo's moment.
    std::vector<std::string> inTray{icon};
    for (auto& t : g.gm().AllObjects) {
        if (g.gm().StackObjects.size() >= 5) break;
        if (!t->activeInHierarchy()) continue;
        const std::string n = tile::iconName(*t);
        if (std::find(inTray.begin(), inTray.end(), n) != inTray.end()) continue;
        inTray.push_back(n);
        g.tapTile(*t);
        g.h.advance(0.4);
    }
    ASSERT_EQ(g.gm().StackObjects.size(), 5u);
    ASSERT_EQ(g.showing(), Tips::Undo);
    EXPECT_EQ(g.tips().ring->worldPosition(), g.tips().boosters[0]->worldPosition());
    g.read();
    ASSERT_TRUE(g.h.session().click("Canvas/GamePlayPanel/Image/Undo"));
    g.h.frames(1);
    EXPECT_EQ(g.showing(), -1);
    EXPECT_EQ(g.h.store().getInt("Undo"), 1) << "the tap on the booster only read the tip";
    EXPECT_EQ(g.seen(), kGeneralTips | (1 << Tips::Hint) | (1 << Tips::Undo));
}

// A tip comes by itself, between two of a quick player's taps: the taps that follow at
// once were meant for the board and put nothing away unread, and neither does the
// second click of a double click on Resume when the tip comes back into sight.
TEST(Tips, TapsRightAsATipComesTakeNothingAndLeaveItUnread) {
    Guide g({.level = 5,
             .preset = {{"FirstTimeGame", 1},
                        {"Level", 5},
                        {"Hint", 1},
                        {"Undo", 1},
                        {"Shuffle", 1},
                        {"TipsSeen", kGeneralTips}}});
    auto same = g.shownWith(tile::iconName(*g.gm().AllObjects[0]));
    ASSERT_GE(same.size(), 3u);
    g.tapTile(*same[0]);
    g.h.advance(0.4);
    g.tapTile(*same[1]);
    for (int i = 0; i < 60 && g.showing() < 0; ++i) g.h.frames(1);
    ASSERT_EQ(g.showing(), Tips::Hint);
    // The player's next taps, 0.1 s apart: a tile, then a key.
    GameObject* next = nullptr;
    for (auto& t : g.gm().AllObjects)
        if (t->activeInHierarchy() && t.get() != same[2]) next = t.get();
    ASSERT_TRUE(next);
    g.tapTile(*next);
    g.h.advance(0.1);
    g.press("enter");
    EXPECT_EQ(g.showing(), Tips::Hint) << "put away before it could be read";
    EXPECT_EQ(g.seen(), kGeneralTips);
    EXPECT_TRUE(next->activeSelf()) << "the tip's layer took the tap";
    EXPECT_EQ(g.gm().StackObjects.size(), 2u);

    // Covered by the pause panel and back: its moment starts again with Resume.
    g.press("p");
    ASSERT_TRUE(IsShown(g.cm().pausepanel));
    g.h.advance(0.5);
    GameObject* resume = g.h.session().findPath("Canvas/pausepanel/Image/Resume");
    ASSERT_TRUE(resume);
    const Vec2 px = g.h.world().canvasToPixels(resume->worldPosition());
    for (int i = 0; i < 2; ++i) {
        g.h.world().injectInput({InputType::PointerDown, px.x, px.y});
        g.h.world().injectInput({InputType::PointerUp, px.x, px.y});
        g.h.frames(1);
        g.h.advance(0.08);
    }
    ASSERT_FALSE(IsShown(g.cm().pausepanel));
    EXPECT_EQ(g.showing(), Tips::Hint) << "the second click on Resume put it away";

    // A moment later a tap reads it, and only reads it.
    g.h.advance(0.35);
    g.tapTile(*next);
    EXPECT_EQ(g.showing(), -1);
    EXPECT_EQ(g.seen(), kGeneralTips | (1 << Tips::Hint));
    EXPECT_TRUE(next->activeSelf());
}

// The odd moments: a pause over a tip (P reaches the pause button above it), copies
// landing under one, and a level that ends under one (it stays unread).
TEST(Tips, APauseCoversATipAndALevelEndingUnderOneLeavesItUnread) {
    Guide g({.level = 1});
    g.tutorialByKeys();
    ASSERT_EQ(g.showing(), Tips::Tray);
    g.press("p");
    EXPECT_TRUE(IsShown(g.cm().pausepanel));
    EXPECT_FALSE(g.tips().card->activeInHierarchy());
    g.press("p");
    EXPECT_FALSE(IsShown(g.cm().pausepanel));
    EXPECT_TRUE(g.tips().card->activeInHierarchy());
    EXPECT_EQ(g.showing(), Tips::Tray);
    EXPECT_EQ(g.seen(), 0);
    g.read();
    g.press("enter");
    g.h.advance(0.4);

    // The last six tiles in a burst: the first triple's tip waits for a calm tray, and
    // the second triple empties the board before it comes. The stars' tip stays unread.
    std::vector<GameObject*> rest;
    for (auto& t : g.gm().AllObjects)
        if (t->activeInHierarchy()) rest.push_back(t.get());
    ASSERT_EQ(rest.size(), 6u);
    std::stable_sort(rest.begin(), rest.end(),
                     [](GameObject* a, GameObject* b) { return tile::iconName(*a) < tile::iconName(*b); });
    for (GameObject* t : rest) g.tapTile(*t);
    bool tipShown = false;
    for (int i = 0; i < 600 && !IsShown(g.cm().winpanel); ++i) {
        tipShown = tipShown || g.showing() >= 0;
        g.h.frames(1);
    }
    EXPECT_FALSE(tipShown);
    EXPECT_TRUE(IsShown(g.cm().winpanel));
    EXPECT_FALSE(g.tips().layer->activeSelf());
    EXPECT_EQ(g.seen(), 1 << Tips::Tray) << "the stars' tip comes another time";
}

// A tip waits while copies fly into the tray, and over its card nothing lands.
TEST(Tips, ATipWaitsForACalmTray) {
    Guide g({.level = 5, .preset = {{"FirstTimeGame", 1}, {"Level", 5}}});
    const std::string a = tile::iconName(*g.gm().AllObjects[0]);
    std::vector<GameObject*> burst = g.shownWith(a);
    burst.resize(3);
    for (auto& t : g.gm().AllObjects)
        if (burst.size() < 6 && t->activeInHierarchy() && tile::iconName(*t) != a) burst.push_back(t.get());
    for (GameObject* t : burst) g.tapTile(*t);
    for (int i = 0; i < 40; ++i) {
        g.h.frames(1);
        if (g.showing() >= 0) {
            EXPECT_EQ(g.gm().Stackobjectparent->childCount(), static_cast<int>(g.gm().StackObjects.size()));
        }
    }
    g.h.advance(1.0);
    ASSERT_EQ(g.showing(), Tips::Tray);
    EXPECT_EQ(g.gm().StackObjects.size(), 3u);
    // A tap on a tile while it is up reads it; the tile stays.
    GameObject* t = g.shownWith(tile::iconName(*g.gm().StackObjects[0]))[0];
    g.tapTile(*t);
    EXPECT_TRUE(t->activeSelf());
    EXPECT_EQ(g.gm().Stackobjectparent->childCount(), 3);
}

TEST(Keys, OnTheMenuAndInTheMomentAfterAScreenChangeTheyTakeNothing) {
    Guide g({.playerFlow = true, .tips = true});
    g.h.throughBoot();
    auto* cm = &g.cm();
    for (int i = 0; i < 1200 && !IsShown(cm->MainMenuPanel); ++i) {
        if (IsShown(cm->privacypanel)) g.h.session().click("Canvas/privacypanel/Image/Accept");
        g.h.frames(1);
    }
    ASSERT_TRUE(IsShown(cm->MainMenuPanel));
    for (const char* k : {"right", "enter", "space", "u", "h", "s", "p"}) g.press(k);
    EXPECT_FALSE(IsShown(cm->GamePlayPanel));
    EXPECT_FALSE(IsShown(cm->pausepanel));
    EXPECT_EQ(g.gm().Stackobjectparent->childCount(), 0);
    EXPECT_EQ(g.h.store().getInt("Undo"), 1);
    EXPECT_FALSE(g.keys().target());

    // Play, and a key in the same frame: the board has not settled, so no tile goes.
    ASSERT_TRUE(g.h.session().click("Canvas/MainMenuPanel/Image/Play"));
    g.h.frames(1);
    g.h.advance(0.6);  // the tutorial points
    g.press("enter");  // marks
    g.press("p");
    g.press("p");  // resumed: the board settles again
    g.press("enter");
    EXPECT_EQ(g.gm().Stackobjectparent->childCount(), 0) << "a tap in the settling moment";
    g.h.advance(0.4);
    g.press("enter");
    EXPECT_EQ(g.gm().Stackobjectparent->childCount(), 1);
}

TEST(Keys, ATileTheTutorialHoldsBackNudgesTheHand) {
    Guide g({.level = 1});
    g.h.advance(0.7);
    g.press("enter");
    GameObject* first = g.keys().target();
    ASSERT_EQ(first, g.gm().TrainingObjectsList[0].get());
    GameObject* pointer = g.gm().Hand->child(0);
    const float restY = pointer->localPosition.y;
    // A held tile next to the hand's, by the keys.
    for (const char* k : {"right", "left", "down", "up"}) {
        g.press(k);
        if (g.keys().target() != first) break;
    }
    GameObject* held = g.keys().target();
    ASSERT_NE(held, first);
    ASSERT_FALSE(held->getComponent<Button>()->enabled());
    g.press("enter");
    g.h.advance(0.15);
    EXPECT_GT(pointer->localPosition.y, restY + 10) << "the hand bobs";
    g.h.advance(0.3);
    EXPECT_FLOAT_EQ(pointer->localPosition.y, restY);
    EXPECT_TRUE(held->activeSelf());
    EXPECT_EQ(g.gm().Stackobjectparent->childCount(), 0);
    // The mouse's tap on a held tile nudges too.
    ASSERT_TRUE(g.tapTile(*held));
    g.h.advance(0.15);
    EXPECT_GT(pointer->localPosition.y, restY + 10);
}

// A whole level by the keyboard alone: the arrows walk the highlight (the tall
// board scrolls with it), Enter taps.
TEST(Keys, ALevelCanBeWonWithTheKeyboardAlone) {
    Guide g({.level = 6,
             .preset = {{"FirstTimeGame", 1}, {"Level", 6}, {"LvlCounter", 1}, {"TipsSeen", kAllTips}}});
    auto* view = g.gm().Gridobjectparent->parent()->getComponent<ScrollView>();
    const float startOffset = view->offset();
    bool scrolled = false;
    for (int step = 0; step < 200 && !IsShown(g.cm().winpanel) && !IsShown(g.cm().failpanel); ++step) {
        // The tray's icon first, else the lowest shown tile.
        GameObject* want = nullptr;
        for (auto& c : g.gm().StackObjects)
            if (c && !want)
                for (GameObject* t : g.shownWith(tile::iconName(*c))) want = t;
        if (!want)
            for (auto& t : g.gm().AllObjects)
                if (t->activeInHierarchy() && (!want || t->worldPosition().y > want->worldPosition().y))
                    want = t.get();
        if (!want) {
            g.h.advance(0.5);
            continue;
        }
        walkTo(g, *want);
        scrolled = scrolled || view->offset() != startOffset;
        g.press("enter");
        g.h.advance(0.35);
    }
    g.h.advance(1.5);
    EXPECT_TRUE(IsShown(g.cm().winpanel));
    EXPECT_TRUE(scrolled) << "the highlight took the view to the board's top rows";
    EXPECT_EQ(g.h.store().getInt("Level"), 7);
}

}  // namespace

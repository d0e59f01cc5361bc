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
    // The player stops: no press for the while after which a tip may come.
    void stop() { h.advance(Tips::kStoppedSeconds + 0.1); }
    int32_t seen() { return h.store().getInt("TipsSeen"); }
    // A key press and the frame that reads it.
    void press(const std::string& key) {
        ASSERT_TRUE(h.session().key(key)) << key;
        h.frames(1);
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
        if (std::abs(d.y) > at->size().y * at->worldScale() / 2)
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
    EXPECT_EQ(g.showing(), -1) << "the player has not stopped";
    g.stop();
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
    g.stop();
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
        g.stop();
        ASSERT_EQ(g.showing(), Tips::Tray);
        g.read();
        g.press("enter");
        seen = g.seen();
    }
    // A new process on the same progress.
    Guide g(
        {.level = 1, .preset = {{"FirstTimeGame", 1}, {"Level", 1}, {"LvlCounter", 1}, {"TipsSeen", seen}}});
    g.tutorialByKeys();
    g.stop();
    EXPECT_EQ(g.gm().GainedCoins, 1);
    EXPECT_NE(g.showing(), Tips::Tray);
    EXPECT_EQ(g.showing(), Tips::Stars) << "the next unread one comes instead";
}

// A relaxed level has no clock for the stars to follow: its tip is not shown there and
// stays unread for a level played with the clock.
TEST(Tips, TheStarsTipWaitsOutARelaxedLevel) {
    Guide g({.level = 1,
             .preset = {{"FirstTimeGame", 1},
                        {"Level", 1},
                        {"LvlCounter", 1},
                        {"Relaxed", 1},
                        {"TipsSeen", 1 << Tips::Tray}}});
    g.tutorialByKeys();
    g.stop();
    ASSERT_TRUE(g.gm().Relaxed);
    EXPECT_EQ(g.gm().GainedCoins, 1);
    EXPECT_NE(g.showing(), Tips::Stars);
    g.read();
    g.press("enter");
    EXPECT_EQ(g.seen() & (1 << Tips::Stars), 0);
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
    g.stop();
    ASSERT_EQ(g.showing(), Tips::Hint);
    EXPECT_TRUE(g.tips().ring->activeInHierarchy());
    EXPECT_EQ(g.tips().ring->worldPosition(), g.tips().boosters[1]->worldPosition());
    const Rect card = g.tips().card->worldRect();
    EXPECT_FALSE(card.overlaps(g.tips().tray->worldRect())) << "the pair stays in sight";
    EXPECT_FALSE(card.overlaps(g.tips().boosters[1]->worldRect()));
    int thirdsInSight = 0;
    for (GameObject* third : g.shownWith(icon)) thirdsInSight += !card.overlaps(third->worldRect());
    EXPECT_GE(thirdsInSight, 1) << "a third for the pair stays in sight";
    EXPECT_FALSE(card.overlaps(g.tips().pauseButton->worldRect())) << "the pause button stays in sight";
    EXPECT_FALSE(card.overlaps(g.tips().stars->worldRect())) << "so does the clock";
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
    EXPECT_EQ(g.showing(), -1) << "not between a quick player's taps";
    g.stop();
    ASSERT_EQ(g.showing(), Tips::Undo);
    EXPECT_FALSE(g.tips().card->worldRect().overlaps(g.tips().stars->worldRect()));
    EXPECT_EQ(g.tips().ring->worldPosition(), g.tips().boosters[0]->worldPosition());
    g.read();
    ASSERT_TRUE(g.h.session().click("Canvas/GamePlayPanel/Image/Undo"));
    g.h.frames(1);
    EXPECT_EQ(g.showing(), -1);
    EXPECT_EQ(g.h.store().getInt("Undo"), 1) << "the tap on the booster only read the tip";
    EXPECT_EQ(g.seen(), kGeneralTips | (1 << Tips::Hint) | (1 << Tips::Undo));
}

// A tip comes only where the player has stopped. A press right as it comes was meant
// for the board: it goes there and the tip goes away unread, to come at the next stop.
// Once it has been in sight a moment its layer takes the presses, and one reads it
// only after its read moment (the Undo tip that came 0.4 s after the fifth tile, took
// the sixth tap and was put away unread by the seventh).
TEST(Tips, ATipComesWhereThePlayerStoppedAndTakesNoTapMeantForTheBoard) {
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
    g.h.advance(Tips::kStoppedSeconds - 0.2);
    EXPECT_EQ(g.showing(), -1) << "the player may still be tapping";
    for (int i = 0; i < 60 && g.showing() < 0; ++i) g.h.frames(1);
    ASSERT_EQ(g.showing(), Tips::Hint);

    // The player's next tap, 0.1 s later, takes its tile.
    std::vector<GameObject*> others;
    for (auto& t : g.gm().AllObjects)
        if (t->activeInHierarchy() && tile::iconName(*t) != tile::iconName(*same[0]))
            others.push_back(t.get());
    ASSERT_GE(others.size(), 2u);
    g.h.advance(0.1);
    g.tapTile(*others[0]);
    EXPECT_FALSE(others[0]->activeSelf()) << "the tip took a tap meant for the board";
    EXPECT_EQ(g.showing(), -1);
    EXPECT_EQ(g.seen(), kGeneralTips) << "put away unread";

    // At the next stop it comes again; past its first moment a press does nothing yet.
    g.stop();
    ASSERT_EQ(g.showing(), Tips::Hint);
    g.h.advance(Tips::kReactSeconds + 0.1);
    g.tapTile(*others[1]);
    EXPECT_TRUE(others[1]->activeSelf());
    EXPECT_EQ(g.showing(), Tips::Hint) << "put away before it could be read";
    g.h.advance(Tips::kReadSeconds - Tips::kReactSeconds);
    g.tapTile(*others[1]);
    EXPECT_EQ(g.showing(), -1);
    EXPECT_EQ(g.seen(), kGeneralTips | (1 << Tips::Hint));
    EXPECT_TRUE(others[1]->activeSelf()) << "the reading tap takes no tile";
}

// The odd moments: a pause over a tip (P reaches the pause button above it), copies
// landing under one, and a level that ends under one (it stays unread).
TEST(Tips, APauseCoversATipAndALevelEndingUnderOneLeavesItUnread) {
    Guide g({.level = 1});
    g.tutorialByKeys();
    g.stop();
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
    g.stop();
    ASSERT_EQ(g.showing(), Tips::Tray);
    EXPECT_EQ(g.gm().StackObjects.size(), 3u);
    g.read();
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
    // The board's own keys (the menu's buttons take the arrows and Enter: focus_ring_test).
    for (const char* k : {"u", "h", "s", "p"}) g.press(k);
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
    const float restY = pointer->localPosition().y;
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
    EXPECT_GT(pointer->localPosition().y, restY + 10) << "the hand bobs";
    g.h.advance(0.3);
    EXPECT_FLOAT_EQ(pointer->localPosition().y, restY);
    EXPECT_TRUE(held->activeSelf());
    EXPECT_EQ(g.gm().Stackobjectparent->childCount(), 0);
    // The mouse's tap on a held tile nudges too.
    ASSERT_TRUE(g.tapTile(*held));
    g.h.advance(0.15);
    EXPECT_GT(pointer->localPosition().y, restY + 10);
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

// The level clock with its stars, and the win and fail, on the real scene.
#include <gtest/gtest.h>

#include <functional>

#include "support/harness.h"

using testing_support::Harness;
using namespace eng;

namespace {

struct ClockTest : ::testing::Test {
    Harness h{{.level = 5}};
    GameManager& gm() { return h.gm(); }
    std::array<bool, 3> stars() {
        return {tile::showsSprite(gm().star1, gm().starfill), tile::showsSprite(gm().star2, gm().starfill),
                tile::showsSprite(gm().star3, gm().starfill)};
    }
    void run(float gameTime, float speed = 0) {
        gm().GameStartingTime = 10;
        gm().DropTimeSpeed = 0;
        gm().TimeCountdownStart = true;
        // Drain through the bands above, as a real clock does, so each star has its look.
        for (float v : {10.0f, 7.4f, 4.9f, 2.4f})
            if (v > gameTime) {
                gm().GameTime = v;
                h.frames(1);
            }
        gm().GameTime = gameTime;
        gm().DropTimeSpeed = speed;
    }
    int played(const std::string& clip) { return static_cast<int>(h.backend().nullAudio().playCount(clip)); }
    // Leaves one tile on the board and taps it: the end of the board.
    void tapLastTile() {
        for (size_t i = 1; i < gm().AllObjects.size(); ++i) gm().AllObjects[i]->setActive(false);
        auto* rec = gm().AllObjects[0]->getComponent<Objectscript>();
        ASSERT_TRUE(h.tap(rec->posx, rec->posy));
    }
    bool shown(const ObjectRef& panel) { return panel && panel->activeInHierarchy(); }
};

TEST_F(ClockTest, StarBandsIncludeTheirLowerBoundary) {
    struct Case {
        float time;
        std::array<bool, 3> lit;  // star1, star2, star3
    };
    for (Case c :
         {Case{10, {true, true, true}}, Case{7.5f, {true, true, true}}, Case{7.49f, {true, true, false}},
          Case{5, {true, true, false}}, Case{4.99f, {true, false, false}}, Case{2.5f, {true, false, false}},
          Case{2.49f, {false, false, false}}}) {
        run(c.time);
        h.frames(1);
        EXPECT_EQ(stars(), c.lit) << "clock " << c.time;
    }
}

TEST_F(ClockTest, DrainsOnlyWhileRunningAndHonoursTheTimeScale) {
    run(10, 1);
    gm().TimeCountdownStart = false;
    h.advance(1);
    EXPECT_FLOAT_EQ(gm().GameTime, 10);
    gm().TimeCountdownStart = true;
    h.world().time().timeScale = 0;
    h.advance(1);
    EXPECT_FLOAT_EQ(gm().GameTime, 10);
    h.world().time().timeScale = 1;
    h.advance(2.6);
    EXPECT_NEAR(gm().GameTime, 7.4, 0.02);
    EXPECT_EQ(stars(), (std::array<bool, 3>{true, true, false}));
    auto* fill = gm().TimeFillBar->getComponent<Image>();
    EXPECT_NEAR(fill->fillAmount(), 0.74, 0.002);
}

TEST_F(ClockTest, BonusRules) {
    // At or above the full clock the bonus is lost.
    run(10);
    gm().BonusTimeAdded = 3;
    gm().BonusTimeAddedBool = true;
    h.frames(1);
    EXPECT_FLOAT_EQ(gm().GameTime, 10);
    EXPECT_FALSE(gm().BonusTimeAddedBool);
    // Just below full it lifts the clock past full, and the bar shows full.
    run(8);
    gm().BonusTimeAdded = 3;
    gm().BonusTimeAddedBool = true;
    h.frames(2);
    EXPECT_FLOAT_EQ(gm().GameTime, 11);
    EXPECT_FLOAT_EQ(gm().TimeFillBar->getComponent<Image>()->fillAmount(), 1);
    // From below half to three quarters lights all three stars in that frame.
    run(4.9f);
    h.frames(1);
    EXPECT_EQ(stars(), (std::array<bool, 3>{true, false, false}));
    // A band leaves the stars it does not name as they were.
    run(10);
    h.frames(1);
    gm().GameTime = 4.0f;
    h.frames(1);
    EXPECT_EQ(stars(), (std::array<bool, 3>{true, false, true}));
    run(4.9f);
    h.frames(1);
    gm().BonusTimeAdded = 2.6f;
    gm().BonusTimeAddedBool = true;
    h.frames(1);
    EXPECT_EQ(stars(), (std::array<bool, 3>{true, true, true}));
    // A bonus flagged while stopped waits for the next running frame.
    run(6);
    gm().TimeCountdownStart = false;
    gm().BonusTimeAdded = 1;
    gm().BonusTimeAddedBool = true;
    h.frames(3);
    EXPECT_FLOAT_EQ(gm().GameTime, 6);
    gm().TimeCountdownStart = true;
    h.frames(1);
    EXPECT_FLOAT_EQ(gm().GameTime, 7);
}

TEST_F(ClockTest, TimeOutFailsOnceWithOnePanelOneLineOneSound) {
    run(0.05f, 1);
    h.advance(1);
    EXPECT_LE(gm().GameTime, 0);
    EXPECT_TRUE(shown(gm().canvasmanager->failpanel));
    EXPECT_FALSE(gm().TimeCountdownStart);
    EXPECT_EQ(h.logCount("LevelFailed"), 1);
    EXPECT_EQ(played("fail"), 1);
    // The hint cool-down keeps counting while the clock is out.
    gm().Hintcooldowntime = 1;
    h.advance(0.5);
    EXPECT_NEAR(gm().Hintcooldowntime, 0.5, 0.02);
    EXPECT_EQ(h.logCount("LevelFailed"), 1);
}

TEST_F(ClockTest, WinWithAllStarsBanksCoinsAndMovesOn) {
    h.store().setInt("TotalCoins", 40);
    h.store().setInt("TotalStars", 5);
    gm().GainedCoins = 7;
    run(9.9f, 0.01f);
    h.frames(1);
    tapLastTile();
    h.advance(0.35);
    EXPECT_TRUE(gm().TimeCountdownStart) << "the clock runs through the win's wait";
    h.advance(0.55);
    EXPECT_FALSE(shown(gm().canvasmanager->winpanel)) << "the win waits a second";
    h.advance(0.2);
    ASSERT_TRUE(shown(gm().canvasmanager->winpanel));
    EXPECT_FALSE(gm().TimeCountdownStart);
    EXPECT_EQ(h.logCount("3Stars"), 1);
    EXPECT_EQ(h.store().getInt("TotalStars"), 8);
    EXPECT_EQ(h.store().getInt("TotalCoins"), 47);
    EXPECT_EQ(h.store().getInt("Level"), 6);
    EXPECT_EQ(h.store().getInt("LvlCounter"), 2);
    EXPECT_EQ(gm().EarnedCoinText->text, "7");
    EXPECT_EQ(gm().TotalCoinText->text, "47");
    EXPECT_EQ(played("win"), 1);
    GameObject* stars = gm().canvasmanager->winpanel->child(0)->child(0);
    for (const char* s : {"Star1", "Star2", "Star3"})
        EXPECT_EQ(stars->findChild(s)->getComponent<Image>()->sprite, gm().starfill) << s;
}

// The board is judged at the tap of its last tile: with the first star dark there it is
// lost, even when that tile's triple would light the star again; the lost board's clock
// stops at the tap, so it takes no bonus and never runs out; the fail panel says why
// and offers no revive onto the empty board.
TEST_F(ClockTest, ALastTapWithTheFirstStarDarkLosesASecondLaterWithNoStarLit) {
    struct Case {
        const char* what;
        float gameTime, speed;
    };
    for (const Case& c : {Case{"a triple whose bonus would light two stars", 2.4f, 0},
                          Case{"a clock a moment from running out", 0.1f, 1}}) {
        SCOPED_TRACE(c.what);
        Harness x({.level = 5});
        GameManager& g = x.gm();
        g.GameStartingTime = 10;
        g.DropTimeSpeed = 0;
        g.TimeCountdownStart = true;
        for (float v : {10.0f, 7.4f, 4.9f, 2.4f}) g.GameTime = v, x.frames(1);
        g.GameTime = c.gameTime;
        g.DropTimeSpeed = c.speed;
        g.BonusTimeAdded = 3;
        for (size_t i = 0; i < g.AllObjects.size(); ++i) {
            g.AllObjects[i]->setActive(i < 3);
            if (i < 3) tile::icon(*g.AllObjects[i])->sprite = g.Objects[0];
        }
        for (size_t i = 0; i < 3; ++i) {
            auto* rec = g.AllObjects[i]->getComponent<Objectscript>();
            ASSERT_TRUE(x.tap(rec->posx, rec->posy));
            if (i < 2) x.frames(1);
        }
        const float atTap = g.GameTime;
        ASSERT_FALSE(tile::showsSprite(g.star1, g.starfill)) << "dark at the last tap";
        EXPECT_FALSE(g.TimeCountdownStart) << "the clock stops at the decision";
        x.advance(0.35);
        EXPECT_EQ(g.GainedCoins, 1) << "the tiles still flew, landed and matched";
        x.advance(0.55);
        CanvasManager& cm = *g.canvasmanager;
        EXPECT_FALSE(shown(cm.failpanel)) << "the fail comes a second after the tap";
        x.advance(1.0);
        EXPECT_TRUE(shown(cm.failpanel));
        EXPECT_FALSE(shown(cm.winpanel));
        EXPECT_EQ(x.logCount("LevelFailed"), 1);
        EXPECT_FLOAT_EQ(g.GameTime, atTap) << "no drain and no bonus after the decision";
        EXPECT_FALSE(tile::showsSprite(g.star1, g.starfill)) << "no star lights on a lost board";
        EXPECT_EQ(cm.failpanel->findPath("Image/Title")->getComponent<Text>()->text, "No stars left");
        EXPECT_FALSE(cm.failpanel->findPath("Image/ExtraTime")->activeSelf())
            << "no revive onto an empty board";
        EXPECT_EQ(x.store().getInt("TotalStars"), 0);
        EXPECT_EQ(x.store().getInt("Level"), 5);
    }
}

// A won board runs its win sequence with the clock running through the one-second
// wait, and the stars are counted at its end: one that goes out in the wait is lost.
// A clock that runs out in the wait lays no fail over the won board; no pause comes.
TEST_F(ClockTest, TheWinsStarsAreCountedAtTheEndOfItsWaitAndATimeOutThereLaysNoFail) {
    struct Case {
        const char* what;
        float speed;
    };
    for (const Case& c : {Case{"the star goes out", 0.5f}, Case{"the clock runs out", 10}}) {
        SCOPED_TRACE(c.what);
        Harness x({.level = 5});
        GameManager& g = x.gm();
        g.GameStartingTime = 10;
        g.DropTimeSpeed = 0;
        g.TimeCountdownStart = true;
        for (float v : {10.0f, 7.4f, 4.9f, 2.6f}) g.GameTime = v, x.frames(1);  // one star
        for (size_t i = 1; i < g.AllObjects.size(); ++i) g.AllObjects[i]->setActive(false);
        auto* rec = g.AllObjects[0]->getComponent<Objectscript>();
        ASSERT_TRUE(x.tap(rec->posx, rec->posy));
        g.DropTimeSpeed = c.speed;
        x.advance(0.35);
        ASSERT_TRUE(x.session().click("Canvas/GamePlayPanel/Image/Pause"));
        x.frames(1);
        EXPECT_FALSE(shown(g.canvasmanager->pausepanel));
        x.advance(0.8);
        CanvasManager& cm = *g.canvasmanager;
        ASSERT_TRUE(shown(cm.winpanel));
        EXPECT_FALSE(shown(cm.failpanel));
        EXPECT_EQ(x.logCount("LevelFailed"), 0);
        EXPECT_FALSE(g.TimeCountdownStart);
        EXPECT_LT(g.GameTime, 2.5f);
        EXPECT_EQ(x.store().getInt("TotalStars"), 0);
        EXPECT_EQ(x.logCount("1Stars"), 0);
        EXPECT_EQ(x.store().getInt("Level"), 6) << "won all the same";
        GameObject* stars = cm.winpanel->child(0)->child(0);
        EXPECT_NE(stars->findChild("Star1")->getComponent<Image>()->sprite, g.starfill);
        x.advance(2);
        EXPECT_FALSE(shown(cm.failpanel));
    }
}

// Between the last tap and the result panel, the pause button, P and the back key
// bring up nothing: the result would come over the pause panel (or the quit notice),
// and a Home there would leave a win not yet counted.
TEST_F(ClockTest, NoPauseWhileTheLevelEnds) {
    struct Case {
        const char* name;
        bool win;
        std::function<void(Harness&)> press;
    };
    const auto button = [](Harness& x) {
        ASSERT_TRUE(x.session().click("Canvas/GamePlayPanel/Image/Pause"));
    };
    const auto pKey = [](Harness& x) { ASSERT_TRUE(x.session().key("p")); };
    const auto back = [](Harness& x) { ASSERT_TRUE(x.session().key("back")); };
    for (const Case& c :
         {Case{"button, win", true, button}, Case{"P, win", true, pKey}, Case{"back, win", true, back},
          Case{"button, no star", false, button}, Case{"back, no star", false, back}}) {
        SCOPED_TRACE(c.name);
        Harness x({.level = 5});
        GameManager& g = x.gm();
        g.GameStartingTime = 10;
        g.GameTime = c.win ? 9.9f : 2.0f;
        g.DropTimeSpeed = 0;
        g.TimeCountdownStart = true;
        x.frames(1);
        for (size_t i = 1; i < g.AllObjects.size(); ++i) g.AllObjects[i]->setActive(false);
        auto* rec = g.AllObjects[0]->getComponent<Objectscript>();
        ASSERT_TRUE(x.tap(rec->posx, rec->posy));
        x.advance(0.4);
        ASSERT_TRUE(g.EndUnderWay());
        c.press(x);
        x.frames(2);
        CanvasManager& cm = *g.canvasmanager;
        EXPECT_FALSE(shown(cm.pausepanel));
        EXPECT_FALSE(shown(cm.QuitPanel));
        x.advance(1.5);
        EXPECT_TRUE(shown(c.win ? cm.winpanel : cm.failpanel));
        EXPECT_FALSE(shown(cm.pausepanel));
        EXPECT_EQ(x.store().getInt("Level"), c.win ? 6 : 5);
    }
}

TEST_F(ClockTest, AWonBoardTakesNoBoosterDuringTheWinsWait) {
    h.store().setInt("Undo", 2);
    h.store().setInt("Shuffle", 2);
    run(9.9f, 0);
    h.frames(1);
    tapLastTile();
    h.advance(0.35);
    gm().UndoFunction();
    gm().RefreshFunction();
    EXPECT_EQ(h.store().getInt("Undo"), 2);
    EXPECT_EQ(h.store().getInt("Shuffle"), 2);
    h.advance(1.1);
    ASSERT_TRUE(shown(gm().canvasmanager->winpanel));
    EXPECT_FALSE(gm().AllObjects[0]->activeSelf());
    EXPECT_EQ(h.store().getInt("TotalStars"), 3);
}

// A booster at zero pressed between the last tap and the result panel opens no offer:
// the panel would stop the won board's clock in its wait (keeping a star the wait
// takes) and be snatched away a moment later by the result.
TEST_F(ClockTest, ABoosterAtZeroOpensNoOfferWhileTheLevelEnds) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "won, its star going out in the wait" : "lost, no star lit");
        Harness x(
            {.level = 5,
             .preset = {{"FirstTimeGame", 1}, {"LvlCounter", 1}, {"Undo", 0}, {"Hint", 0}, {"Shuffle", 0}}});
        x.advance(1.1);
        GameManager& g = x.gm();
        g.GameStartingTime = 10;
        g.DropTimeSpeed = 0;
        g.TimeCountdownStart = true;
        for (float v : {10.0f, 7.4f, 4.9f, win ? 2.7f : 2.0f}) g.GameTime = v, x.frames(1);
        for (size_t i = 1; i < g.AllObjects.size(); ++i) g.AllObjects[i]->setActive(false);
        auto* rec = g.AllObjects[0]->getComponent<Objectscript>();
        ASSERT_TRUE(x.tap(rec->posx, rec->posy));
        g.DropTimeSpeed = 0.5f;
        x.advance(0.2);
        for (const char* b : {"Undo", "Hint", "Shuffle"}) {
            ASSERT_TRUE(x.session().click(std::string("Canvas/GamePlayPanel/Image/") + b)) << b;
            x.frames(1);
            EXPECT_FALSE(shown(g.canvasmanager->boosterOffer)) << b;
        }
        if (win) {
            EXPECT_TRUE(g.TimeCountdownStart) << "the clock runs on through the win's wait";
        }
        x.advance(1.0);
        CanvasManager& cm = *g.canvasmanager;
        ASSERT_TRUE(shown(win ? cm.winpanel : cm.failpanel));
        EXPECT_EQ(x.store().getInt("TotalStars"), 0) << "the star went out in the wait";
    }
}

}  // namespace

namespace {

TEST(BackKey, PausesPlayOnceAndStopsTheClock) {
    Harness h({.level = 6});
    h.frames(2);
    h.gm().TimeCountdownStart = true;
    h.session().key("back");
    h.frames(1);
    EXPECT_TRUE(h.gm().canvasmanager->pausepanel->activeInHierarchy());
    EXPECT_FALSE(h.gm().TimeCountdownStart);
    // The menu stays shown under play, so the quit confirmation comes up too.
    ASSERT_TRUE(h.gm().canvasmanager->QuitPanel->activeInHierarchy());
    ASSERT_TRUE(h.session().click("Canvas/QuitPanel/Image/Stay"));
    h.frames(1);
    // Resume through its button restarts the clock.
    ASSERT_TRUE(h.session().click("Canvas/pausepanel/Image/Resume"));
    h.frames(1);
    EXPECT_FALSE(h.gm().canvasmanager->pausepanel->activeInHierarchy());
    EXPECT_TRUE(h.gm().TimeCountdownStart);
}

}  // namespace

namespace {

// A level left for another window (or the phone's home screen) pauses by itself, with
// no interstitial; the player comes back to the pause panel and the clock where it
// was. While the level ends there is nothing to pause, and the result still comes.
TEST(FocusLoss, PausesPlayWithoutAnAdButNotALevelThatIsEnding) {
    for (bool ending : {false, true}) {
        SCOPED_TRACE(ending ? "the last copy has landed" : "in play");
        Harness h({.level = 5});
        GameManager& gm = h.gm();
        CanvasManager& cm = *gm.canvasmanager;
        gm.GameStartingTime = 10;
        gm.GameTime = 9.9f;
        gm.DropTimeSpeed = 1;
        h.frames(1);
        if (ending) {
            for (size_t i = 1; i < gm.AllObjects.size(); ++i) gm.AllObjects[i]->setActive(false);
        }
        auto* rec = gm.AllObjects[0]->getComponent<Objectscript>();
        ASSERT_TRUE(h.tap(rec->posx, rec->posy));
        h.advance(0.4);
        ASSERT_EQ(gm.EndUnderWay(), ending);
        const float left = gm.GameTime;
        h.backend().setFocus(false);
        h.advance(5.0);
        h.backend().setFocus(true);
        h.frames(1);
        if (ending) {
            EXPECT_FALSE(cm.pausepanel->activeInHierarchy());
            EXPECT_TRUE(cm.winpanel->activeInHierarchy());
            continue;
        }
        EXPECT_TRUE(cm.pausepanel->activeInHierarchy());
        EXPECT_EQ(h.logCount("Interstitial skipped: none has loaded"), 0) << "no ad was asked for";
        EXPECT_FALSE(gm.TimeCountdownStart);
        EXPECT_FLOAT_EQ(gm.GameTime, left);
        h.advance(0.6);
        ASSERT_TRUE(h.session().click("Canvas/pausepanel/Image/Resume"));
        h.advance(1.0);
        EXPECT_TRUE(gm.TimeCountdownStart);
        EXPECT_LT(gm.GameTime, left);
    }
}

}  // namespace

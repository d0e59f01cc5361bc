// The built-in player through the real pointer path: it scrolls a tall board to find
// the tiles it needs and, when allowed, spends its stored boosters.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "game/ads/local/local_ad_host.h"
#include "game/app/game.h"
#include "game/shell/canvas_manager.h"
#include "support/harness.h"

using testing_support::Harness;
using testing_support::HarnessOptions;

namespace {

HarnessOptions autoplay(int level, bool boosters) {
    HarnessOptions o{
        .level = level,
        .preset = {{"FirstTimeGame", 1}, {"LvlCounter", 7}, {"Undo", 1}, {"Hint", 1}, {"Shuffle", 1}}};
    o.session.autoplay = true;
    o.session.autoplayBoosters = boosters;
    return o;
}

TEST(Autoplay, ClearsATallBoardByScrollingAndSpendsBoostersOnlyWhenAllowed) {
    for (bool boosters : {false, true}) {
        SCOPED_TRACE(boosters ? "with boosters" : "without");
        // 378 tiles in 54 rows: what it needs is not always on screen.
        Harness h(autoplay(150, boosters));
        for (int i = 0; i < 600 && !h.session().finished(); ++i) h.advance(1.0);
        const std::string& r = h.session().autoplayResult();
        EXPECT_NE(r.find("level=150 outcome=won"), std::string::npos) << r;
        EXPECT_EQ(r.find("scrolls=0"), std::string::npos) << "the board is taller than the screen: " << r;
        EXPECT_EQ(h.store().getInt("Hint"), boosters ? 0 : 1) << r;
        EXPECT_EQ(h.store().getInt("Undo"), 1) << "no tray filled up: " << r;
    }
}

TEST(Autoplay, ALostLevelsLineNamesTheFailPanelsReason) {
    struct Case {
        int level;
        double pace;
        const char* reason;
    };
    // Too slow for the 84-tile board's clock; the 63-tile board's last tile tapped just
    // after the last star went out.
    for (const Case& c : {Case{10, 3.5, "out-of-time"}, Case{6, 3.45, "no-stars-left"}}) {
        SCOPED_TRACE(c.reason);
        HarnessOptions o = autoplay(c.level, false);
        o.session.autoplayPace = c.pace;
        Harness h(o);
        for (int i = 0; i < 400 && !h.session().finished(); ++i) h.advance(1.0);
        const std::string& r = h.session().autoplayResult();
        EXPECT_NE(r.find("outcome=failed"), std::string::npos) << r;
        EXPECT_NE(r.find(std::string("reason=") + c.reason), std::string::npos) << r;
    }
}

// A hold runs on after the last level's result panel shows, so a screenshot at the
// end has the panel settled: the win's stars lit.
TEST(Autoplay, AHoldRunsOnAfterTheResultAndTheWinsStarsLight) {
    for (double hold : {0.0, 2.5}) {
        SCOPED_TRACE(hold);
        HarnessOptions o = autoplay(2, false);
        o.session.autoplayPace = 0.5;
        o.session.autoplayHold = hold;
        Harness h(o);
        auto* cm = h.world().findComponent<CanvasManager>(true);
        double shownAt = -1;
        for (int i = 0; i < 3600 && !h.session().finished(); ++i) {
            h.frames(1);
            if (shownAt < 0 && IsShown(cm->winpanel)) shownAt = h.world().time().realtimeSinceStartup;
        }
        ASSERT_TRUE(h.session().finished());
        ASSERT_GE(shownAt, 0);
        EXPECT_NEAR(h.world().time().realtimeSinceStartup - shownAt, hold, 0.1);
        if (hold == 0) continue;
        eng::GameObject* star = h.session().findPath("Canvas/winpanel/Image/Stars/Star1");
        ASSERT_NE(star, nullptr);
        EXPECT_TRUE(star->activeInHierarchy()) << "the first won star has lit";
    }
}

// A lost focus (another window opened on the display) pauses the level; the built-in
// player presses Resume as a player would and plays the level out, the focus back or not.
TEST(Autoplay, APauseByALostFocusIsResumedAsAPlayerWould) {
    for (bool focusBack : {true, false}) {
        SCOPED_TRACE(focusBack ? "focus back" : "focus still elsewhere");
        HarnessOptions o = autoplay(2, false);
        o.session.autoplayPace = 0.4;
        Harness h(o);
        auto* cm = h.world().findComponent<CanvasManager>(true);
        h.advance(2.0);
        h.backend().setFocus(false);
        h.frames(2);
        ASSERT_TRUE(IsShown(cm->pausepanel));
        if (focusBack) h.backend().setFocus(true);
        for (int i = 0; i < 120 && !h.session().finished(); ++i) h.advance(1.0);
        EXPECT_FALSE(IsShown(cm->pausepanel));
        EXPECT_NE(h.session().autoplayResult().find("level=2 outcome=won"), std::string::npos)
            << h.session().autoplayResult();
    }
}

TEST(Autoplay, PlaysLevelAfterLevelInOneProcessThroughNextAndRetry) {
    HarnessOptions o = autoplay(1, false);
    o.session.autoplayLevels = 4;
    o.session.autoplayPace = 0.3;
    Harness h(o);
    for (int i = 0; i < 600 && !h.session().finished(); ++i) h.advance(1.0);
    EXPECT_EQ(h.session().autoplayLevelsDone(), 4);
    EXPECT_NE(h.session().autoplayResult().find("level=4 outcome=won"), std::string::npos)
        << h.session().autoplayResult();
    EXPECT_EQ(h.store().getInt("Level"), 5);  // each won level moved the stored one on
}

TEST(Autoplay, ClosesFullScreenAdsAsAPlayerWouldAndPlaysOn) {
    // The shipped network with its pacing off: the loading interstitial opens over the
    // menu, where a player closes it before pressing Play.
    testing_support::TempDir dir;
    nlohmann::json network =
        nlohmann::json::parse(std::ifstream(std::string(TT_ASSET_DIR) + "/LocalAdNetwork.json"));
    network["interstitialPacing"] = {{"minSecondsBetween", 0},
                                     {"noneDuringFirstLevel", false},
                                     {"firstSessionQuietSeconds", 0},
                                     {"returningSessionQuietSeconds", 0},
                                     {"showDelaySeconds", 0}};
    const std::string path = dir.str() + "/network.json";
    std::ofstream(path) << network.dump();
    HarnessOptions o{.playerFlow = true, .preset = {{"FirstTimeGame", 1}, {"Level", 3}, {"LvlCounter", 3}}};
    o.session.autoplay = true;
    o.configure = [path] { app::UseLocalAds(path); };
    Harness h(o);
    bool adShown = false;
    for (int i = 0; i < 600 * 60 && !h.session().finished(); ++i) {
        h.frames(1);
        if (LocalAdHost* host = LocalAdHost::Live()) adShown |= host->showingFullScreen();
    }
    EXPECT_TRUE(adShown);
    EXPECT_NE(h.session().autoplayResult().find("level=3 outcome="), std::string::npos)
        << h.session().autoplayResult();
}

}  // namespace

// The person-like player's gaps and careless taps come from its own seed: the same seed
// plays the same level the same way, another seed another way; its gaps vary, so a
// level takes it longer than the steady player at the same median. A player tapping any
// tile fills the tray on a 63-tile board.
TEST(Autoplay, PersonLikeAndRandomPlayersAreSeededAndPlayAsTheyShould) {
    auto play = [](dev::AutoplayPlayer player, unsigned long long seed) {
        HarnessOptions o = autoplay(6, false);
        o.session.autoplayPlayer = player;
        o.session.autoplayPace = 1.2;
        o.session.autoplaySeed = seed;
        Harness h(o);
        for (int i = 0; i < 600 && !h.session().finished(); ++i) h.advance(1.0);
        return h.session().autoplayResult();
    };
    auto timeOf = [](const std::string& r) { return std::stod(r.substr(r.find("time=") + 5)); };
    const std::string steady = play(dev::AutoplayPlayer::Steady, 1);
    const std::string a = play(dev::AutoplayPlayer::Person, 1);
    EXPECT_EQ(play(dev::AutoplayPlayer::Person, 1), a);
    EXPECT_NE(play(dev::AutoplayPlayer::Person, 2), a);
    ASSERT_NE(steady.find("outcome=won"), std::string::npos) << steady;
    ASSERT_NE(a.find("outcome="), std::string::npos) << a;
    EXPECT_GT(timeOf(a), timeOf(steady) + 5) << "pauses of 4 to 8 s: " << a;
    const std::string r = play(dev::AutoplayPlayer::Random, 1);
    EXPECT_NE(r.find("outcome=failed"), std::string::npos) << r;
    EXPECT_NE(r.find("reason=tray-full"), std::string::npos) << r;
}

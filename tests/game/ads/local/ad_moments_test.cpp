// The real game over the local ad networks: an interstitial never opens over a
// panel the player has not yet seen, and the first level shows none.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "game/ads/ads_manager.h"
#include "game/ads/ads_manager_settings.h"
#include "game/ads/local/local_ad_host.h"
#include "game/ads/local/local_ad_screen.h"
#include "game/ads/local/local_ad_settings.h"
#include "game/ads/local/local_ads_environment.h"
#include "game/app/game.h"
#include "support/harness.h"

using testing_support::Harness;
using testing_support::HarnessOptions;
using testing_support::TempDir;
using namespace eng;

namespace {

struct AdMomentsTest : ::testing::Test {
    // The desktop game's ads, as main.cpp sets them.
    static void localAds() { AdsManager::Configure(MakeLocalAdsEnvironment()); }
    // The shipped network with some of its pacing changed, as `--ad-network FILE` would.
    std::function<void()> localAdsWith(const nlohmann::json& pacing) {
        nlohmann::json network =
            nlohmann::json::parse(std::ifstream(std::string(TT_ASSET_DIR) + "/LocalAdNetwork.json"));
        for (auto& [k, v] : pacing.items()) network["interstitialPacing"][k] = v;
        const std::string path = dir.str() + "/network.json";
        std::ofstream(path) << network.dump();
        return [path] { app::UseLocalAds(path); };
    }
    TempDir dir;
    static LocalAdScreen* adOnScreen() {
        LocalAdHost* host = LocalAdHost::Live();
        return host && !host->screens().empty() ? host->screens().front().get() : nullptr;
    }
    static bool shown(const ObjectRef& o) { return o && o->activeInHierarchy(); }
};

TEST_F(AdMomentsTest, TheWinPanelHasItsMomentBeforeTheInterstitial) {
    // A session's first minutes have none: these start at its first second.
    Harness h{{.level = 3, .configure = localAdsWith({{"returningSessionQuietSeconds", 0}})}};
    // Straight into play: no loading interstitial over the level, an ordinary one loading.
    h.advance(2);
    ASSERT_EQ(adOnScreen(), nullptr);
    int f = 0;

    // Win: the last tile, with every star lit.
    GameManager& gm = h.gm();
    for (size_t i = 1; i < gm.AllObjects.size(); ++i) gm.AllObjects[i]->setActive(false);
    auto* rec = gm.AllObjects[0]->getComponent<Objectscript>();
    ASSERT_TRUE(h.tap(rec->posx, rec->posy));
    f = 0;
    while (!shown(gm.canvasmanager->winpanel) && f++ < 120) h.frames(1);
    ASSERT_TRUE(shown(gm.canvasmanager->winpanel));
    h.advance(0.9);
    EXPECT_EQ(adOnScreen(), nullptr) << "the interstitial opened over a panel just shown";
    h.advance(0.2);
    ASSERT_NE(adOnScreen(), nullptr);
    // The tap meant for Next, as the ad opens, lands on neither.
    ASSERT_TRUE(h.session().click("Canvas/winpanel/Image/Next"));
    h.frames(2);
    EXPECT_NE(adOnScreen(), nullptr);
    EXPECT_TRUE(shown(gm.canvasmanager->winpanel));
}

TEST_F(AdMomentsTest, AFirstLevelPlayerSeesNoInterstitialAtStartOrAtTheFail) {
    Harness h(
        {.playerFlow = true, .configure = localAds});  // a new player: level 1, through the loading screen
    h.advance(3);
    ASSERT_TRUE(h.session().click("Canvas/privacypanel/Image/Accept"));
    // The loading interstitial gets no fill, so the menu follows the bar without the
    // five-second wait for an ad that never comes.
    double waited = 0;
    while (!shown(h.gm().canvasmanager->MainMenuPanel) && waited < 10) {
        h.advance(0.1);
        waited += 0.1;
    }
    EXPECT_LT(waited, 4.0);
    EXPECT_EQ(adOnScreen(), nullptr);
    EXPECT_GE(h.logCount("Local ad network: no interstitial during the first level (no fill)"), 1);
    h.advance(3);
    EXPECT_EQ(adOnScreen(), nullptr);
    ASSERT_TRUE(h.session().click("Canvas/MainMenuPanel/Image/Play"));
    h.frames(2);
    h.gm().GameTime = 0;  // out of time
    h.advance(3);
    ASSERT_TRUE(shown(h.gm().canvasmanager->failpanel));
    EXPECT_EQ(adOnScreen(), nullptr);
}

// The pause's interstitial, closed by its button or waited out under the back key,
// leaves the pause panel alone: no quit confirmation the player did not ask for.
TEST_F(AdMomentsTest, ThePausesInterstitialLeavesOnlyThePausePanel) {
    for (const bool backKeyDuringTheAd : {false, true}) {
        SCOPED_TRACE(backKeyDuringTheAd ? "back key during the ad" : "closed by its button");
        Harness h{{.level = 3,
                   .configure =
                       localAdsWith({{"returningSessionQuietSeconds", 0}, {"quietAfterPauseSeconds", 0}})}};
        h.advance(2);
        ASSERT_TRUE(h.tap(1, 1));
        h.advance(1);
        ASSERT_TRUE(h.session().click("Canvas/GamePlayPanel/Image/Pause"));
        int f = 0;
        while (!adOnScreen() && f++ < 240) h.frames(1);
        LocalAdScreen* ad = adOnScreen();
        ASSERT_NE(ad, nullptr);
        if (backKeyDuringTheAd) {
            h.session().key("back");
            h.frames(1);
        }
        f = 0;
        while (!(ad->closeButton() && ad->closeButton()->activeSelf()) && f++ < 1200) h.frames(1);
        ASSERT_TRUE(ad->closeButton() && ad->closeButton()->activeSelf());
        const Vec2 px = h.world().canvasToPixels(ad->closeButton()->worldPosition());
        h.world().injectInput({InputType::PointerDown, px.x, px.y});
        h.world().injectInput({InputType::PointerUp, px.x, px.y});
        h.frames(2);
        EXPECT_EQ(adOnScreen(), nullptr);
        auto* cm = h.gm().canvasmanager.get();
        EXPECT_TRUE(shown(cm->pausepanel));
        EXPECT_FALSE(shown(cm->QuitPanel));
    }
}

// A Pause the player pressed brings no ad, and none for a minute after it: the
// level end that follows soon after says so.
TEST_F(AdMomentsTest, NoAdWithinAMinuteOfAPause) {
    Harness h{{.level = 3, .configure = localAdsWith({{"returningSessionQuietSeconds", 0}})}};
    h.advance(2);
    ASSERT_TRUE(h.tap(1, 1));
    h.advance(1);
    ASSERT_TRUE(h.session().click("Canvas/GamePlayPanel/Image/Pause"));
    h.advance(2);
    EXPECT_EQ(adOnScreen(), nullptr);
    EXPECT_EQ(h.logCount("Local ad network: interstitial skipped: 0 s after the player pressed Pause (none "
                         "within 60 s of it); it stays loaded"),
              1);
    ASSERT_TRUE(h.session().click("Canvas/pausepanel/Image/Resume"));
    h.advance(20);
    h.gm().GameTime = 0;  // out of time
    h.advance(3);
    ASSERT_TRUE(shown(h.gm().canvasmanager->failpanel));
    EXPECT_EQ(adOnScreen(), nullptr);
    EXPECT_EQ(h.logCount("Local ad network: interstitial skipped: 22 s after the player pressed Pause (none "
                         "within 60 s of it); it stays loaded"),
              1);
}

// Half an hour of play as a person plays, from a first launch and from a later one,
// with the shipped network: at most four full-screen ads, none in a first session's
// first three minutes, and never one that the player's tap on the panel below hits.
TEST_F(AdMomentsTest, AHalfHourSessionHasAtMostFourFullScreenAds) {
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first session" : "returning");
        HarnessOptions o{.playerFlow = true, .configure = localAds};
        if (!first) o.preset = {{"FirstTimeGame", 1}, {"Level", 8}, {"LvlCounter", 8}, {"PrivacyPending", 0}};
        o.session.autoplay = true;
        o.session.autoplayLevels = 100000;
        o.session.autoplayPlayer = dev::AutoplayPlayer::Person;  // median 1.8 s, pauses, careless taps
        o.session.autoplayPace = 1.8;
        o.session.autoplaySeed = 5;
        o.session.autoplayReadResult = 2;  // a look at the panel, long enough for its ad
        Harness h(o);
        std::vector<double> opened;
        bool was = false;
        while (h.world().time().realtimeSinceStartup < 30 * 60 && !h.session().finished()) {
            h.frames(1);
            const bool up = adOnScreen() != nullptr;
            if (up && !was) opened.push_back(h.world().time().realtimeSinceStartup);
            was = up;
        }
        EXPECT_GE(h.session().autoplayLevelsDone(), 5);  // level ends enough for the rules to bite
        EXPECT_LE(opened.size(), 4u);
        EXPECT_GE(opened.size(), 1u) << "no ad at all: the check saw nothing";
        if (first && !opened.empty()) {
            EXPECT_GE(opened.front(), 180);
        }
    }
}

}  // namespace

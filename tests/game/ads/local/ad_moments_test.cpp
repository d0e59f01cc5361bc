// The real game over the local ad networks: an interstitial never opens over a
// panel the player has not yet seen, and the first level shows none.
#include <gtest/gtest.h>

#include "game/ads/ads_manager.h"
#include "game/ads/ads_manager_settings.h"
#include "game/ads/local/local_ad_host.h"
#include "game/ads/local/local_ad_screen.h"
#include "game/ads/local/local_ad_settings.h"
#include "game/ads/local/local_ads_environment.h"
#include "support/harness.h"

using testing_support::Harness;
using namespace eng;

namespace {

struct AdMomentsTest : ::testing::Test {
    // The desktop game's ads, as main.cpp sets them.
    static void localAds() { AdsManager::Configure(MakeLocalAdsEnvironment()); }
    static LocalAdScreen* adOnScreen() {
        LocalAdHost* host = LocalAdHost::Live();
        return host && !host->screens().empty() ? host->screens().front().get() : nullptr;
    }
    static bool shown(const ObjectRef& o) { return o && o->activeInHierarchy(); }
};

TEST_F(AdMomentsTest, TheWinPanelHasItsMomentBeforeTheInterstitial) {
    Harness h{{.level = 3, .configure = localAds}};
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
    h.advance(0.3);
    EXPECT_NE(adOnScreen(), nullptr);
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

}  // namespace

// The pause's interstitial, closed by its button or waited out under the back key,
// leaves the pause panel alone: no quit confirmation the player did not ask for.
TEST_F(AdMomentsTest, ThePausesInterstitialLeavesOnlyThePausePanel) {
    for (const bool backKeyDuringTheAd : {false, true}) {
        SCOPED_TRACE(backKeyDuringTheAd ? "back key during the ad" : "closed by its button");
        Harness h{{.level = 3, .configure = localAds}};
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

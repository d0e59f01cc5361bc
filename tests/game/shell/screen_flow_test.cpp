// The player's way through the game: boot, loading bar, menu, panels, reloads and
// the back key, on the real scenes.
#include <algorithm>

#include "game/common/game_settings.h"
#include "game/shell/audio_singletons.h"
#include "game/shell/shell_fixture.h"

using namespace eng;

namespace shell_test {
namespace {

using Flow = ShellTest;

TEST_F(Flow, SplashThenLoadingBarThenMenuWhenNoInterstitialReports) {
    start(returning());
    EXPECT_EQ(h->world().activeSceneNumber(), 0);
    h->advance(2.4);
    EXPECT_EQ(h->world().activeSceneNumber(), 0);
    h->advance(0.2);
    ASSERT_EQ(h->world().activeSceneNumber(), 1);
    EXPECT_TRUE(shown(cm().Loading));
    EXPECT_FALSE(shown(cm().MainMenuPanel));
    h->advance(1.0);
    EXPECT_NEAR(bar().fillAmount(), 0.5, 0.05);
    h->advance(1.1);
    EXPECT_TRUE(CanvasManager::flag());
    EXPECT_FALSE(CanvasManager::StartedDone());
    h->advance(4.8);
    EXPECT_TRUE(shown(cm().Loading));
    h->advance(0.3);
    EXPECT_TRUE(CanvasManager::StartedDone());
    EXPECT_FALSE(shown(cm().Loading));
    EXPECT_TRUE(shown(cm().MainMenuPanel));
}

TEST_F(Flow, ThePrivacyNoticeHoldsTheBarAndTheBannerUntilAccepted) {
    start({}, true);  // a fresh data directory
    h->throughBoot();
    ASSERT_TRUE(shown(cm().privacypanel));
    ASSERT_EQ(primary->banners.size(), 1u);
    auto bannerShows = [&] {
        const auto& calls = primary->banners[0]->calls;
        return std::count(calls.begin(), calls.end(), "show");
    };
    h->advance(1.5);
    EXPECT_EQ(bar().fillAmount(), 0.0f);
    EXPECT_EQ(bannerShows(), 0);
    ASSERT_TRUE(click("Canvas/privacypanel/Image/Accept"));
    EXPECT_FALSE(shown(cm().privacypanel));
    EXPECT_EQ(bannerShows(), 1);
    // A second press where Accept was lands on the loading panel and changes nothing.
    ASSERT_TRUE(click("Canvas/privacypanel/Image/Accept"));
    h->advance(1.0);
    EXPECT_NEAR(bar().fillAmount(), 0.5, 0.03);
    EXPECT_FALSE(CanvasManager::flag());
    h->advance(1.1);
    EXPECT_TRUE(CanvasManager::flag());
    EXPECT_EQ(bannerShows(), 1);
}

// A first run closed at its privacy notice accepted nothing: the next start asks again
// and holds the bar and the banner until Accept, and the start after that does not ask.
TEST_F(Flow, AFirstRunLeftAtThePrivacyNoticeAsksAgainAtTheNextStart) {
    start({}, true);
    h->throughBoot();
    ASSERT_TRUE(shown(cm().privacypanel));
    h->advance(1.0);
    auto nextRun = [this] {
        HarnessOptions o;
        o.preset = h->store().all();
        start(std::move(o), true);
        h->throughBoot();
        h->frames(1);
    };
    auto bannerShows = [&] {
        const auto& calls = primary->banners.at(0)->calls;
        return std::count(calls.begin(), calls.end(), "show");
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        primary = std::make_shared<fake_ads::Primary>();
        nextRun();
        ASSERT_TRUE(shown(cm().privacypanel)) << "asked again";
        h->advance(1.5);
        EXPECT_EQ(bar().fillAmount(), 0.0f);
        ASSERT_EQ(primary->banners.size(), 1u);
        EXPECT_EQ(bannerShows(), 0) << "no ad before the player accepts";
    }
    ASSERT_TRUE(click("Canvas/privacypanel/Image/Accept"));
    EXPECT_EQ(bannerShows(), 1);
    h->advance(8.0);
    ASSERT_TRUE(shown(cm().MainMenuPanel));
    primary = std::make_shared<fake_ads::Primary>();
    nextRun();
    EXPECT_FALSE(shown(cm().privacypanel)) << "accepted once is enough";
    EXPECT_EQ(bannerShows(), 1);
}

TEST_F(Flow, AReturningPlayerSeesTheBannerFromTheStart) {
    start(returning(), true);
    h->throughBoot();
    h->frames(1);
    ASSERT_EQ(primary->banners.size(), 1u);
    const auto& calls = primary->banners[0]->calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "show"), 1);
}

TEST_F(Flow, LoadingInterstitialClosingASecondAfterTheBarShowsTheMenu) {
    start(returning(), true);
    h->throughBoot();
    for (int i = 0; i < 200 && !CanvasManager::flag(); ++i) h->frames(1);
    ASSERT_TRUE(CanvasManager::flag());
    // The request goes out only once the bar is full.
    ASSERT_EQ(primary->interstitialIds().back(), AdsManagerSettings::LoadingInterstitalId());
    h->advance(1.0);
    EXPECT_FALSE(shown(cm().MainMenuPanel));
    const size_t rewardedBefore = primary->rewardeds.size();
    primary->lastInterstitial().fireLoaded();
    EXPECT_EQ(primary->lastInterstitial().shows, 1);
    primary->lastInterstitial().fireClosed();
    h->frames(1);
    EXPECT_TRUE(CanvasManager::StartedDone());
    EXPECT_TRUE(shown(cm().MainMenuPanel));
    EXPECT_FALSE(shown(cm().Loading));
    EXPECT_EQ(primary->rewardeds.size(), rewardedBefore + 1);
    // The 5-second fallback later finds the loading panel gone and does nothing.
    h->advance(5.0);
    EXPECT_EQ(primary->rewardeds.size(), rewardedBefore + 1);
}

TEST_F(Flow, LoadingInterstitialStillUpAfterFiveSecondsGivesWayToTheMenu) {
    start(returning(), true);
    h->throughBoot();
    for (int i = 0; i < 200 && !CanvasManager::flag(); ++i) h->frames(1);
    primary->lastInterstitial().fireLoaded();  // on screen, never closed
    const size_t rewardedBefore = primary->rewardeds.size();
    h->advance(4.9);
    EXPECT_FALSE(shown(cm().MainMenuPanel));
    h->advance(0.2);
    EXPECT_TRUE(shown(cm().MainMenuPanel));
    EXPECT_FALSE(AdsManager::Instance().isLoadingInterstitial);
    EXPECT_EQ(primary->rewardeds.size(), rewardedBefore + 1);
}

TEST_F(Flow, RetryFromFailKeepsTheLevelAndFromWinPlaysTheWonLevelAgain) {
    start({.level = 3});
    h->advance(1.1);
    h->gm().LevelFailed();
    ASSERT_TRUE(click("Canvas/failpanel/Image/Retry"));
    EXPECT_EQ(h->store().getInt("Level"), 3);
    EXPECT_EQ(h->store().getInt("Restarted"), 0);  // read and cleared by the new scene
    EXPECT_TRUE(shown(cm().GamePlayPanel));

    h.reset();
    start({.level = 2});
    playOut();
    ASSERT_TRUE(shown(cm().winpanel));
    ASSERT_EQ(h->store().getInt("Level"), 3);
    const int counter = h->store().getInt("LvlCounter");
    // Two taps landing in one frame still take the level back only once.
    ASSERT_TRUE(h->session().click("Canvas/winpanel/Image/Retry"));
    ASSERT_TRUE(click("Canvas/winpanel/Image/Retry"));
    EXPECT_EQ(h->store().getInt("Level"), 2);
    EXPECT_EQ(h->store().getInt("LvlCounter"), counter);
    EXPECT_TRUE(shown(cm().GamePlayPanel));
    EXPECT_FALSE(shown(cm().winpanel));
    EXPECT_EQ(sm().BG->clip, sm().GameBG);
}

TEST_F(Flow, NextOpensTheNextLevelStraightIntoPlay) {
    start({.level = 2});
    playOut();
    ASSERT_TRUE(shown(cm().winpanel));
    ASSERT_TRUE(click("Canvas/winpanel/Image/Next"));
    EXPECT_EQ(h->store().getInt("Level"), 3);
    EXPECT_TRUE(shown(cm().GamePlayPanel));
    EXPECT_EQ(h->gm().NumberofObjects, 24);  // level 3's board
    EXPECT_EQ(sm().BG->lastPlayed(), sm().GameBG);
}

TEST_F(Flow, HomeFromPauseReloadsIntoTheMenuWithMenuMusic) {
    start({.level = 3});
    h->advance(1.2);
    ASSERT_TRUE(sm().BG->isPlaying());
    ASSERT_TRUE(click("Canvas/GamePlayPanel/Image/Pause"));
    ASSERT_TRUE(shown(cm().pausepanel));
    h->world().time().timeScale = 0;
    ASSERT_TRUE(click("Canvas/pausepanel/Image/Home"));
    // The frame drawn right after the reload already shows the menu, no loading panel.
    EXPECT_FALSE(shown(cm().Loading));
    EXPECT_TRUE(shown(cm().MainMenuPanel));
    h->frames(1);
    EXPECT_EQ(h->world().time().timeScale, 1);
    EXPECT_TRUE(shown(cm().MainMenuPanel));
    EXPECT_FALSE(shown(cm().GamePlayPanel));
    EXPECT_EQ(sm().BG->clip, sm().MainMenu);
    EXPECT_FALSE(sm().BG->isPlaying());
    h->advance(1.05);
    EXPECT_TRUE(sm().BG->isPlaying());
    EXPECT_EQ(sm().BG->lastPlayed(), sm().MainMenu);
}

TEST_F(Flow, BackKeyOnTheMenuAndItsPanels) {
    start(returning());
    toMenu();
    back();
    EXPECT_TRUE(shown(cm().QuitPanel));
    back();  // a second one closes the confirmation, as Stay would
    EXPECT_FALSE(shown(cm().QuitPanel));
    EXPECT_TRUE(shown(cm().MainMenuPanel));
    EXPECT_FALSE(h->world().quitRequested());
    back();
    ASSERT_TRUE(click("Canvas/QuitPanel/Image/Stay"));
    EXPECT_FALSE(shown(cm().QuitPanel));

    // Settings and the store close alone: the quit rule ran before them.
    for (const char* open : {"Canvas/MainMenuPanel/Image/Settings", "Canvas/MainMenuPanel/Image/Store"}) {
        ASSERT_TRUE(click(open));
        back();
        EXPECT_FALSE(shown(cm().SettingPanel)) << open;
        EXPECT_FALSE(shown(cm().store)) << open;
        EXPECT_FALSE(shown(cm().QuitPanel)) << open;
        EXPECT_TRUE(shown(cm().MainMenuPanel)) << open;
    }
    ASSERT_TRUE(click("Canvas/MainMenuPanel/Image/Play"));
    EXPECT_TRUE(shown(cm().GamePlayPanel));
    EXPECT_FALSE(h->world().quitRequested());
}

TEST_F(Flow, BackKeyInPlayPausesOnceAndNeverOnAFinishedLevel) {
    start({.level = 2});
    h->advance(1.1);
    h->gm().TimeCountdownStart = true;
    back();
    EXPECT_TRUE(shown(cm().pausepanel));
    EXPECT_FALSE(h->gm().TimeCountdownStart);
    // The menu is still shown under play, so the key asks to quit as well.
    EXPECT_TRUE(shown(cm().QuitPanel));
    ASSERT_TRUE(click("Canvas/QuitPanel/Image/Stay"));
    h->gm().TimeCountdownStart = true;
    back();  // the pause panel is open: no second pause; the key asks to quit again
    EXPECT_TRUE(h->gm().TimeCountdownStart);
    ASSERT_TRUE(click("Canvas/QuitPanel/Image/Stay"));
    ASSERT_TRUE(click("Canvas/pausepanel/Image/Resume"));

    playOut();
    ASSERT_TRUE(shown(cm().winpanel));
    back();
    EXPECT_FALSE(shown(cm().pausepanel));
    EXPECT_FALSE(h->gm().TimeCountdownStart);
    // The quit confirmation comes up over the result; staying leaves the win as it was.
    ASSERT_TRUE(shown(cm().QuitPanel));
    ASSERT_TRUE(click("Canvas/QuitPanel/Image/Stay"));
    EXPECT_TRUE(shown(cm().winpanel));
    ASSERT_TRUE(click("Canvas/winpanel/Image/Next"));
    EXPECT_TRUE(shown(cm().GamePlayPanel));
}

TEST_F(Flow, StoreThenGoldstoreSwapsTheTabs) {
    start(returning());
    toMenu();
    ASSERT_TRUE(click("Canvas/MainMenuPanel/Image/Store"));
    GameObject* bg = cm().store->findChild("BG");
    auto sprite = [bg](const char* tab) { return bg->findChild(tab)->getComponent<Image>()->sprite.value(); };
    EXPECT_EQ(sprite("Shop"), cm().selected);
    EXPECT_EQ(sprite("Gold"), cm().unselected);
    EXPECT_TRUE(shown(cm().SVShop));
    EXPECT_FALSE(shown(cm().SVGold));
    ASSERT_TRUE(click("Canvas/store/BG/Gold"));
    EXPECT_TRUE(shown(cm().store));
    EXPECT_EQ(sprite("Gold"), cm().selected);
    EXPECT_EQ(sprite("Shop"), cm().unselected);
    EXPECT_TRUE(shown(cm().SVGold));
    EXPECT_FALSE(shown(cm().SVShop));
    EXPECT_EQ(h->logCount("Store"), 1);
    // The coin balance opens the store straight on the "Gold" tab.
    ASSERT_TRUE(click("Canvas/store/Panel/Close"));
    ASSERT_TRUE(click("Canvas/MainMenuPanel/Image/Coins"));
    EXPECT_TRUE(shown(cm().SVGold));
}

TEST_F(Flow, TestingFuncAddsBoostersAndCoinsAndRefreshesOnlyTheCoinLabels) {
    start(returning({{"Undo", 25}, {"TotalCoins", 7}}));
    toMenu();
    h->store().setInt("Level", 9);  // the level label is not refreshed
    cm().TestingFunc();
    EXPECT_EQ(h->store().getInt("Undo"), 35);
    EXPECT_EQ(h->store().getInt("Hint"), 10);
    EXPECT_EQ(h->store().getInt("TotalCoins"), 1007);
    EXPECT_EQ(cm().TotalCoins->text, "1007");
    EXPECT_EQ(cm().TotalCoinsStore->text, "1007");
    EXPECT_EQ(cm().LevelNumber->text, "Level\n3");
    // At the 32-bit limit the balance stays there rather than wrapping negative.
    h->store().setInt("TotalCoins", INT32_MAX - 10);
    cm().TestingFunc();
    EXPECT_EQ(h->store().getInt("TotalCoins"), INT32_MAX);
}

TEST_F(Flow, FullScreenAdOverPlayNeitherDrainsTheClockNorLosesTheLevel) {
    start({.level = 3}, true);
    // Straight into play asks for no loading interstitial at all.
    for (auto& id : primary->interstitialIds()) EXPECT_NE(id, AdsManagerSettings::LoadingInterstitalId());
    h->advance(1.1);
    GameManager& gm = h->gm();
    gm.TimeCountdownStart = true;
    gm.GameTime = 0.01f;
    adOnScreen = true;
    h->advance(3.0);
    EXPECT_FLOAT_EQ(gm.GameTime, 0.01f);
    EXPECT_FALSE(shown(cm().failpanel));
    adOnScreen = false;
    h->advance(0.5);
    EXPECT_TRUE(shown(cm().failpanel));
}

TEST_F(Flow, ATapInTheBoardsFirstSecondKeepsEveryTileInItsCell) {
    start({.level = 5});
    h->frames(3);
    GameManager& gm = h->gm();
    ASSERT_TRUE(h->tap(1, 1));
    h->advance(1.5);
    EXPECT_EQ(gm.StackObjects.size(), 1u);
    // Every shown tile sits in the grid cell its column and row name.
    auto* grid = gm.Gridobjectparent->getComponent<GridLayout>();
    for (auto& t : gm.AllObjects) {
        if (!t->activeSelf()) continue;
        auto* rec = t->getComponent<Objectscript>();
        EXPECT_NEAR(t->localPosition().x, grid->startX + (rec->posx - 1) * grid->pitchX, 0.01f) << rec->posx;
        EXPECT_NEAR(t->localPosition().y, grid->startY - (rec->posy - 1) * grid->pitchY, 0.01f) << rec->posy;
    }
}

TEST_F(Flow, ABoardBuiltUnderTheMenuIsInPlaceWhenPlayOpensIt) {
    start(returning({{"Level", 5}}));  // seven to a row, as the numbering counts
    toMenu();                          // the board was built, and its layout let go, while the menu showed
    ASSERT_TRUE(click("Canvas/MainMenuPanel/Image/Play"));
    GameManager& gm = h->gm();
    auto* grid = gm.Gridobjectparent->getComponent<GridLayout>();
    ASSERT_FALSE(grid->enabled());
    for (auto& t : gm.AllObjects) {
        auto* rec = t->getComponent<Objectscript>();
        EXPECT_NEAR(t->localPosition().x, grid->startX + (rec->posx - 1) * grid->pitchX, 0.01f);
        EXPECT_NEAR(t->localPosition().y, grid->startY - (rec->posy - 1) * grid->pitchY, 0.01f);
    }
    EXPECT_EQ(sm().BG->lastPlayed(), sm().GameBG);
}

}  // namespace
}  // namespace shell_test

// Rewarded extra time and coin doubling through the real panels and scripted ad networks.
#include <gtest/gtest.h>

#include <limits>

#include "game/ads/ads_manager.h"
#include "game/ads/ads_manager_settings.h"
#include "game/ads/fake_ad_networks.h"
#include "game/play/play_fixture.h"
#include "game/shell/settle_on_show.h"

using namespace eng;
using namespace play_support;
using testing_support::Harness;
using testing_support::HarnessOptions;

namespace {

class Rewards : public ::testing::Test {
protected:
    void TearDown() override { h.reset(); }

    Harness& start(int level, std::map<std::string, int32_t> preset = {}) {
        preset.insert({{"FirstTimeGame", 1}, {"LvlCounter", 1}, {"Undo", 0}, {"Hint", 0}, {"Shuffle", 0}});
        h.reset();
        h = std::make_unique<Harness>(
            HarnessOptions{.level = level, .preset = preset, .configure = [p = primary, v = video] {
                               AdsManager::Configure(AdsEnvironment{.makePrimary = [p] { return p; },
                                                                    .makeVideo = [v] { return v; }});
                           }});
        h->advance(1.1);
        return *h;
    }
    // A rewarded ad loaded and ready to show.
    fake_ads::Rewarded& loadAd() {
        AdsManager::Instance().RequestRewardedAd();
        primary->lastRewarded().fireLoaded();
        h->frames(1);  // the buttons see it
        return primary->lastRewarded();
    }
    bool shown(const std::string& path) {
        GameObject* o = h->session().findPath(path);
        return o && o->activeInHierarchy();
    }
    void press(const std::string& path) {
        ASSERT_TRUE(h->session().click(path)) << path;
        h->frames(1);
    }
    void failOnTheClock() {
        for (int i = 0; i < 200 && !shown("Canvas/failpanel"); ++i) h->advance(1.0);
        ASSERT_TRUE(shown("Canvas/failpanel"));
    }
    // Clears the board triple by triple; the win panel follows.
    void winLevel() {
        while (!reachable(*h).empty()) {
            const std::string icon = iconsWith(*h, 3).at(0);
            for (int i = 0; i < 3; ++i) tapAndLand(*h, firstOf(*h, icon));
        }
        h->advance(1.2);
        ASSERT_TRUE(shown("Canvas/winpanel"));
        h->advance(SettleOnShow::kSettleSeconds);  // the panel takes presses once it has settled
    }
    std::string label(const std::string& button) {
        return h->session().findPath(button + "/Label")->getComponent<Text>()->text;
    }
    std::string failTitle() {
        return h->session().findPath("Canvas/failpanel/Image/Title")->getComponent<Text>()->text;
    }
    // Leaves only these board tiles shown.
    void leaveOnly(const std::vector<GameObject*>& keep) {
        for (auto& t : h->gm().AllObjects)
            t->setActive(std::find(keep.begin(), keep.end(), t.get()) != keep.end());
    }
    // Six copies of three icons in the tray, two each: one more of a fourth fills it.
    std::vector<GameObject*> fillSix() { return {fillSixPairs(*h)}; }

    std::shared_ptr<fake_ads::Primary> primary = std::make_shared<fake_ads::Primary>();
    std::shared_ptr<fake_ads::Video> video = std::make_shared<fake_ads::Video>();
    std::unique_ptr<Harness> h;
};

constexpr const char* kExtraTime = "Canvas/failpanel/Image/ExtraTime";
constexpr const char* kDouble = "Canvas/winpanel/Image/DoubleCoins";

TEST_F(Rewards, ExtraTimeAfterATimeOutRevivesAndTakesTheLatestTapBack) {
    Harness& h = start(3, {{"Undo", 2}});
    GameManager& gm = h.gm();
    GameObject* t = reachable(h).front();
    tapAndLand(h, t);
    failOnTheClock();
    auto& ad = loadAd();
    EXPECT_EQ(label(kExtraTime), "Watch Ad: +10 Time");
    press(kExtraTime);
    EXPECT_EQ(h.logCount("Extra Time"), 1);
    ASSERT_EQ(ad.shows, 1);
    EXPECT_TRUE(shown("Canvas/failpanel")) << "nothing happens before the ad says so";
    ad.fireEarned();
    ad.fireClosed();  // the Skipped after a Finished takes nothing back
    EXPECT_FALSE(shown("Canvas/failpanel"));
    EXPECT_TRUE(gm.TimeCountdownStart);
    EXPECT_NEAR(gm.GameTime, 10.0f, 0.05f);
    h.advance(0.7);
    EXPECT_TRUE(t->activeSelf());
    EXPECT_TRUE(gm.StackObjects.empty());
    EXPECT_EQ(h.store().getInt("Undo"), 2);
    EXPECT_EQ(gm.UndoText->text, "2");
    h.advance(1.0);
    EXPECT_FALSE(shown("Canvas/failpanel")) << "the clock runs again";
}

TEST_F(Rewards, ExtraTimeAfterAFullTrayFreesASlot) {
    Harness& h = start(6);
    GameManager& gm = h.gm();
    tapAndLand(h, fillSix().front());
    h.advance(1.0);
    ASSERT_TRUE(shown("Canvas/failpanel"));
    h.advance(SettleOnShow::kSettleSeconds);  // the panel takes presses once it has settled
    const float left = gm.GameTime;
    auto& ad = loadAd();
    EXPECT_EQ(label(kExtraTime), "Watch Ad: Undo + 10 Time") << "the undo is what helps";
    press(kExtraTime);
    ad.fireEarned();
    EXPECT_NEAR(gm.GameTime, left + 10, 0.01f);
    h.advance(0.62);
    EXPECT_EQ(gm.StackObjects.size(), 6u);
    EXPECT_EQ(h.store().getInt("Undo"), 0) << "the free undo was spent on the revive";
    h.advance(0.25);
    EXPECT_EQ(gm.Stackobjectparent->childCount(), 6);
    GameObject* next = reachable(h).front();
    tapObj(h, next);
    EXPECT_FALSE(next->activeSelf()) << "taps are accepted again";
}

TEST_F(Rewards, ExtraTimeAfterTheTapWasAlreadyUndoneKeepsTheFreeUndo) {
    Harness& h = start(3, {{"Undo", 1}});
    GameManager& gm = h.gm();
    tapAndLand(h, reachable(h).front());
    gm.UndoFunction();
    h.advance(0.7);
    ASSERT_EQ(h.store().getInt("Undo"), 0);
    tapAndLand(h, reachable(h).front());
    tapAndLand(h, reachable(h).back());
    gm.UndoFunction();  // no count left: refused
    failOnTheClock();
    const size_t tray = gm.StackObjects.size();
    auto& ad = loadAd();
    press(kExtraTime);
    ad.fireEarned();
    h.advance(0.7);
    EXPECT_EQ(gm.StackObjects.size(), tray - 1) << "the latest tap is taken back";
    EXPECT_EQ(h.store().getInt("Undo"), 0);
    // A second revive finds nothing left to take back: the free undo stays.
    failOnTheClock();
    auto& again = loadAd();
    press(kExtraTime);
    again.fireEarned();
    h.advance(0.7);
    EXPECT_EQ(gm.StackObjects.size(), tray - 1);
    EXPECT_EQ(h.store().getInt("Undo"), 1);
    EXPECT_GT(gm.GameTime, 9.0f);
}

TEST_F(Rewards, SkippedFailedOrMissingAdsChangeNothing) {
    Harness& h = start(3, {{"Undo", 0}});
    GameManager& gm = h.gm();
    tapAndLand(h, reachable(h).front());
    failOnTheClock();

    // No ad at all: the button says so and takes no press.
    EXPECT_EQ(label(kExtraTime), "No video right now");
    press(kExtraTime);
    EXPECT_EQ(h.logCount("Extra Time"), 0);
    gm.ExtraTime();  // even when reached: the immediate failure changes nothing
    EXPECT_TRUE(shown("Canvas/failpanel"));

    auto& skipped = loadAd();
    press(kExtraTime);
    skipped.fireClosed();
    auto& broken = loadAd();
    press(kExtraTime);
    broken.fireFailedToShow();
    h.frames(2);
    EXPECT_TRUE(shown("Canvas/failpanel"));
    EXPECT_FALSE(gm.TimeCountdownStart);
    EXPECT_EQ(gm.StackObjects.size(), 1u);
    EXPECT_EQ(h.store().getInt("Undo"), 0);
}

TEST_F(Rewards, NoReviveWhereItCannotHelp) {
    // Level 3 down to its last tile, tapped with that share of the full clock left,
    // draining `drain` a second; the fail panel follows.
    auto loseTheLastTile = [this](float share, float drain) -> GameManager& {
        GameManager& gm = start(3).gm();
        gm.GameTime = gm.GameStartingTime * share;
        gm.DropTimeSpeed = drain;
        gm.TimeCountdownStart = true;
        h->frames(1);  // the stars show the clock
        GameObject* last = reachable(*h).front();
        leaveOnly({last});
        tapObj(*h, last);
        h->advance(1.5);
        EXPECT_TRUE(shown("Canvas/failpanel"));
        EXPECT_FALSE(shown("Canvas/winpanel"));
        return gm;
    };
    // A board cleared with no star lit: the revive would open onto an empty board.
    GameManager& gm = loseTheLastTile(0.2f, 0);
    EXPECT_EQ(failTitle(), "No stars left");
    auto& ad = loadAd();
    EXPECT_FALSE(shown(kExtraTime));
    // Reached all the same, the reward changes nothing.
    const float clock = gm.GameTime;
    gm.ExtraTime();
    ad.fireEarned();
    h->advance(0.7);
    EXPECT_TRUE(shown("Canvas/failpanel"));
    EXPECT_EQ(gm.GameTime, clock);
    EXPECT_FALSE(gm.TimeCountdownStart);
}

TEST_F(Rewards, AReviveUnderThePausePanelWaitsForResume) {
    Harness& h = start(6);
    GameManager& gm = h.gm();
    // Paused while the seventh copy flies: it lands under the pause panel, and the
    // full tray fails a second later.
    tapObj(h, fillSix().front());
    press("Canvas/GamePlayPanel/Image/Pause");
    ASSERT_TRUE(shown("Canvas/pausepanel"));
    h.advance(1.4);
    ASSERT_TRUE(shown("Canvas/failpanel"));
    h.advance(SettleOnShow::kSettleSeconds);  // the panel takes presses once it has settled
    const float left = gm.GameTime;
    auto& ad = loadAd();
    press(kExtraTime);
    ad.fireEarned();
    EXPECT_FALSE(shown("Canvas/failpanel"));
    EXPECT_TRUE(shown("Canvas/pausepanel"));
    EXPECT_FALSE(gm.TimeCountdownStart);
    h.advance(2.0);
    EXPECT_NEAR(gm.GameTime, left + 10, 0.01f) << "the clock stood still behind the pause panel";
    press("Canvas/pausepanel/Image/Resume");
    EXPECT_TRUE(gm.TimeCountdownStart);
    EXPECT_TRUE(shown("Canvas/GamePlayPanel/Image")) << "the board is back with the clock";
    h.advance(1.0);
    EXPECT_LT(gm.GameTime, left + 10);
}

TEST_F(Rewards, DoublingPaysOnceAndTheTotalShowsTheBalance) {
    Harness& h = start(2, {{"TotalCoins", 100}});
    GameManager& gm = h.gm();
    winLevel();
    ASSERT_EQ(gm.GainedCoins, 5);
    EXPECT_EQ(h.store().getInt("TotalCoins"), 105);
    auto& skipped = loadAd();
    EXPECT_EQ(label(kDouble), "Watch Ad: Double Coins");
    press(kDouble);
    skipped.fireClosed();  // not watched to the end: the offer stays
    EXPECT_TRUE(shown(kDouble));
    auto& first = loadAd();
    press(kDouble);
    first.fireEarned();
    first.fireClosed();
    EXPECT_EQ(h.store().getInt("TotalCoins"), 115);
    EXPECT_EQ(gm.EarnedCoinText->text, "5 + 10 = 15")
        << "the win's coins and the ad's, as the balance took them";
    EXPECT_EQ(gm.TotalCoinText->text, "115");
    EXPECT_FALSE(shown(kDouble)) << "the button goes";
    // Reached again all the same: no ad, no coins.
    auto& second = loadAd();
    gm.DoubleXCoins();
    EXPECT_EQ(second.shows, 0);
    first.fireEarned();
    EXPECT_EQ(h.store().getInt("TotalCoins"), 115);
    EXPECT_EQ(gm.EarnedCoinText->text, "5 + 10 = 15");
    // The won level's clock stays stopped under its panel.
    h.advance(60);
    EXPECT_FALSE(shown("Canvas/failpanel"));
}

TEST_F(Rewards, DoublingNearTheLimitStopsThere) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    {
        Harness& h = start(2, {{"TotalCoins", kMax - 12}});
        winLevel();
        EXPECT_EQ(h.store().getInt("TotalCoins"), kMax - 7);
        auto& ad = loadAd();
        press(kDouble);
        ad.fireEarned();
        EXPECT_EQ(h.store().getInt("TotalCoins"), kMax) << "10 more would pass the limit";
    }
    Harness& h = start(2);
    GameManager& gm = h.gm();
    winLevel();
    gm.GainedCoins = 1'500'000'000;
    auto& ad = loadAd();
    press(kDouble);
    ad.fireEarned();
    EXPECT_EQ(gm.GainedCoins, kMax);
    EXPECT_EQ(h.store().getInt("TotalCoins"), kMax);
    EXPECT_EQ(gm.EarnedCoinText->text, "1500000000 + " + std::to_string(kMax) + " = " + std::to_string(kMax));
}

}  // namespace

// A booster at zero leads somewhere: its press opens the offer panel over the real
// level, with the store entry (a Buy that works there) and, while a rewarded ad can be
// shown, one booster for watching it; the level waits while the panel is up.
#include <gtest/gtest.h>

#include "game/ads/ads_manager.h"
#include "game/ads/fake_ad_networks.h"
#include "game/play/booster_offer.h"
#include "game/play/play_fixture.h"
#include "game/shell/sounds_manager.h"

using namespace eng;
using namespace play_support;
using testing_support::Harness;
using testing_support::HarnessOptions;

namespace {

constexpr const char* kUndo = "Canvas/GamePlayPanel/Image/Undo";
constexpr const char* kOffer = "Canvas/BoosterOffer";
constexpr const char* kUndoBuy = "Canvas/BoosterOffer/Image/EntryUndo1/Buy";
constexpr const char* kWatch = "Canvas/BoosterOffer/Image/WatchAd";
constexpr const char* kPlayOn = "Canvas/BoosterOffer/Image/PlayOn";

class BoosterOfferTest : public ::testing::Test {
protected:
    void TearDown() override { h.reset(); }

    void start(int32_t coins, int level = 3) {
        h = std::make_unique<Harness>(HarnessOptions{.level = level,
                                                     .preset = {{"FirstTimeGame", 1},
                                                                {"LvlCounter", 1},
                                                                {"TotalCoins", coins},
                                                                {"Undo", 0},
                                                                {"Hint", 0},
                                                                {"Shuffle", 1}},
                                                     .configure = [p = primary, v = video] {
                                                         AdsManager::Configure(
                                                             AdsEnvironment{.makePrimary = [p] { return p; },
                                                                            .makeVideo = [v] { return v; }});
                                                     }});
        h->advance(1.1);
    }
    bool shown(const std::string& path) {
        GameObject* o = h->session().findPath(path);
        return o && o->activeInHierarchy();
    }
    void click(const std::string& path) {
        ASSERT_TRUE(h->session().click(path)) << path;
        h->frames(1);
    }
    // A first tap starts the clock; then the undo at zero opens the offer.
    void openUndoOffer() {
        tapAndLand(*h, reachable(*h).front());
        ASSERT_TRUE(h->gm().TimeCountdownStart);
        click(kUndo);
        ASSERT_TRUE(shown(kOffer));
    }
    std::string text(const std::string& path) {
        GameObject* o = h->session().findPath(path);
        return o ? o->getComponent<Text>()->text : "<none>";
    }
    int purchaseSounds() {
        const std::string& name = h->world().findComponent<SoundsManager>()->PurchaseSound->name;
        return static_cast<int>(h->backend().nullAudio().playCount(name));
    }
    fake_ads::Rewarded& loadAd() {
        AdsManager::Instance().RequestRewardedAd();
        primary->lastRewarded().fireLoaded();
        h->frames(1);
        return primary->lastRewarded();
    }

    std::shared_ptr<fake_ads::Primary> primary = std::make_shared<fake_ads::Primary>();
    std::shared_ptr<fake_ads::Video> video = std::make_shared<fake_ads::Video>();
    std::unique_ptr<Harness> h;
};

TEST_F(BoosterOfferTest, AtZeroTheButtonPromisesMoreAndItsPressOpensTheStoreEntryWhileTheLevelWaits) {
    start(12);
    EXPECT_TRUE(shown(std::string(kUndo) + "/Plus"));
    EXPECT_FALSE(shown("Canvas/GamePlayPanel/Image/Shuffle/Plus")) << "one left: no offer";
    openUndoOffer();
    EXPECT_EQ(text("Canvas/BoosterOffer/Image/Title"), "Out of Undo");
    EXPECT_TRUE(shown("Canvas/BoosterOffer/Image/EntryUndo1"));
    EXPECT_FALSE(shown("Canvas/BoosterOffer/Image/EntryHint1"));
    EXPECT_EQ(text("Canvas/BoosterOffer/Image/EntryUndo1/Price"), "10");
    EXPECT_EQ(text("Canvas/BoosterOffer/Image/Balance/Coins"), "12");
    EXPECT_FALSE(shown(kWatch)) << "no ad loaded";
    EXPECT_TRUE(shown("Canvas/BoosterOffer/Image/Earn"));

    // The clock stands and the board takes no press while the panel is up.
    const float clock = h->gm().GameTime;
    h->advance(2.0);
    EXPECT_FLOAT_EQ(h->gm().GameTime, clock);
    EXPECT_FALSE(h->gm().canvasmanager->BoardTakesPresses());
    const size_t inTray = h->gm().StackObjects.size();
    GameObject* tile = reachable(*h).empty() ? h->gm().AllObjects.back().get() : reachable(*h).front();
    h->session().tapTile(rec(tile)->posx, rec(tile)->posy);
    h->advance(0.4);
    EXPECT_EQ(h->gm().StackObjects.size(), inTray);

    // Bought there: the count lands and the coins go; the panel stays, a press meant
    // for it never falls through to the board, and "Play On" hands back to the level.
    click(kUndoBuy);
    EXPECT_EQ(h->store().getInt("Undo"), 1);
    EXPECT_EQ(h->store().getInt("TotalCoins"), 2);
    EXPECT_EQ(purchaseSounds(), 1);
    EXPECT_EQ(text("Canvas/BoosterOffer/Image/EntryUndo1/Owned"), "You have 1");
    EXPECT_TRUE(shown(kOffer));
    EXPECT_TRUE(shown(kPlayOn));
    EXPECT_FALSE(shown("Canvas/BoosterOffer/Image/Earn"));
    h->advance(2.0);
    click(kUndoBuy);  // a second press: the entry answers as the store's does
    EXPECT_EQ(h->store().getInt("Undo"), 1);
    EXPECT_EQ(text("Canvas/BoosterOffer/Image/EntryUndo1/Short"), "Need 8 more coins");
    EXPECT_TRUE(shown(kOffer));
    EXPECT_EQ(h->gm().StackObjects.size(), inTray);
    EXPECT_FLOAT_EQ(h->gm().GameTime, clock);
    click(kPlayOn);
    EXPECT_FALSE(shown(kOffer));
    EXPECT_TRUE(h->gm().TimeCountdownStart);
    EXPECT_EQ(text("Canvas/GamePlayPanel/Image/CoinGroup/CoinGain/CoinText"), "0") << "the level's own coins";
    EXPECT_EQ(text("Canvas/GamePlayPanel/Image/CoinGroup/CoinBox/CoinBalance"), "2") << "the balance";
    EXPECT_FALSE(shown(std::string(kUndo) + "/Plus"));
    // And the booster itself is one press away.
    click(kUndo);
    EXPECT_EQ(h->store().getInt("Undo"), 0);
    EXPECT_FALSE(shown(kOffer));
}

// Too few coins: the entry says how many are missing; the panel closes by its X or
// the back key, and a clock that had not started stays unstarted.
TEST_F(BoosterOfferTest, ShortOfCoinsThePanelSaysWhatIsMissingAndClosesAsAskedWithTheClockAsItWas) {
    for (const char* how : {"x", "back"}) {
        SCOPED_TRACE(how);
        start(4);
        click(kUndo);  // before the first tap: the clock has not started
        ASSERT_TRUE(shown(kOffer));
        h->advance(0.4);
        click(kUndoBuy);
        EXPECT_EQ(text("Canvas/BoosterOffer/Image/EntryUndo1/Short"), "Need 6 more coins");
        EXPECT_EQ(h->store().getInt("TotalCoins"), 4);
        if (std::string(how) == "x") {
            click("Canvas/BoosterOffer/Image/Close");
        } else {
            h->session().key("back");
            h->frames(1);
        }
        EXPECT_FALSE(shown(kOffer));
        EXPECT_FALSE(shown("Canvas/pausepanel")) << "the back key closed the panel only";
        EXPECT_FALSE(h->gm().TimeCountdownStart);
        h.reset();
    }
}

// The ad gives one booster for an ad watched to the end, once however it reports,
// and once in a level; an ad closed early gives nothing and leaves the offer.
TEST_F(BoosterOfferTest, TheAdGivesOneBoosterForAFinishedAdOnceALevel) {
    start(0);
    loadAd();
    openUndoOffer();
    ASSERT_TRUE(shown(kWatch));
    EXPECT_EQ(text(std::string(kWatch) + "/Label"), "Watch Ad: Free Undo");
    EXPECT_FALSE(shown("Canvas/BoosterOffer/Image/Earn"));
    h->advance(0.4);

    // Closed before the reward: nothing, and the offer is still there for a new ad.
    click(kWatch);
    ASSERT_EQ(primary->lastRewarded().shows, 1);
    primary->lastRewarded().fireClosed();
    h->frames(1);
    EXPECT_EQ(h->store().getInt("Undo"), 0);
    EXPECT_TRUE(shown(kOffer));
    EXPECT_FALSE(shown(kWatch)) << "the next ad is still loading";
    primary->lastRewarded().fireLoaded();
    h->frames(1);
    ASSERT_TRUE(shown(kWatch));

    // Watched to the end: earned, then closed, and a stray late report: one booster.
    click(kWatch);
    fake_ads::Rewarded& ad = primary->lastRewarded();
    ad.fireEarned();
    ad.fireClosed();
    ad.fireEarned();
    h->frames(1);
    EXPECT_EQ(h->store().getInt("Undo"), 1);
    EXPECT_FALSE(shown(kWatch));
    h->advance(0.5);  // an ad's length: Play On sits where the ad's button was
    click(kPlayOn);
    EXPECT_FALSE(shown(kOffer));
    EXPECT_TRUE(h->gm().TimeCountdownStart);

    // Spent, and at zero again with an ad ready: this level has had its ad booster.
    click(kUndo);
    h->advance(0.7);
    ASSERT_EQ(h->store().getInt("Undo"), 0);
    primary->lastRewarded().fireLoaded();
    click(kUndo);
    ASSERT_TRUE(shown(kOffer));
    EXPECT_FALSE(shown(kWatch));
    EXPECT_TRUE(shown("Canvas/BoosterOffer/Image/Earn"));
}

// The second click of a double click on the booster lands on the panel's dim layer:
// nothing under it or on it reacts, and the panel's buttons wait their moment.
TEST_F(BoosterOfferTest, ADoubleClickOnTheBoosterOpensThePanelOnceAndPressesNothingElse) {
    start(50);
    loadAd();
    GameObject* undo = h->session().findPath(kUndo);
    const Vec2 px = h->world().canvasToPixels(undo->worldPosition());
    for (int i = 0; i < 2; ++i) {
        h->world().injectInput({InputType::PointerDown, px.x, px.y});
        h->world().injectInput({InputType::PointerUp, px.x, px.y});
        h->advance(0.08);
    }
    EXPECT_TRUE(shown(kOffer));
    EXPECT_EQ(h->world().raycast({undo->worldPosition().x, undo->worldPosition().y}),
              h->session().findPath(kOffer))
        << "the booster lies under the dim layer";
    // Buy and the ad within the moment after opening: refused.
    click(kUndoBuy);
    click(kWatch);
    EXPECT_EQ(h->store().getInt("Undo"), 0);
    EXPECT_EQ(h->store().getInt("TotalCoins"), 50);
    EXPECT_EQ(primary->lastRewarded().shows, 0);

    // Bought, then a double click on "Play On": its second click lands on the board
    // it uncovered (a tile lies under the button) and takes nothing.
    h->advance(0.4);
    click(kUndoBuy);
    ASSERT_EQ(h->store().getInt("Undo"), 1);
    GameObject* playOn = h->session().findPath(kPlayOn);
    ASSERT_TRUE(playOn && playOn->activeInHierarchy());
    const Vec3 at = playOn->worldPosition();
    const Vec2 onPx = h->world().canvasToPixels(at);
    for (int i = 0; i < 2; ++i) {
        h->world().injectInput({InputType::PointerDown, onPx.x, onPx.y});
        h->world().injectInput({InputType::PointerUp, onPx.x, onPx.y});
        h->advance(0.08);
    }
    EXPECT_FALSE(shown(kOffer));
    GameObject* under = h->world().raycast({at.x, at.y});
    ASSERT_TRUE(under && under->getComponent<Objectscript>()) << "a tile lies under the button";
    EXPECT_TRUE(h->gm().StackObjects.empty());
    EXPECT_FALSE(h->gm().TimeCountdownStart);
}

// A full tray's fail comes a second after the last landing, under the panel: the
// result panel takes over and the panel goes, leaving the clock stopped.
TEST_F(BoosterOfferTest, ALevelThatEndsUnderThePanelClosesIt) {
    start(0);
    auto pairs = iconsWith(*h, 2);
    ASSERT_GE(pairs.size(), 4u);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 2; ++k) tapAndLand(*h, firstOf(*h, pairs[i]));
    tapAndLand(*h, firstOf(*h, pairs[3]));
    click(kUndo);
    ASSERT_TRUE(shown(kOffer));
    h->advance(1.2);
    EXPECT_TRUE(shown("Canvas/failpanel"));
    EXPECT_FALSE(shown(kOffer));
    EXPECT_FALSE(h->gm().TimeCountdownStart);
}

// In the first level's tutorial the boosters wait for it, at zero too.
TEST_F(BoosterOfferTest, TheTutorialHoldsTheOfferBack) {
    start(50, 1);
    h->store().setInt("Undo", 0);
    h->frames(1);
    if (!h->gm().TutorialReady()) {
        h->session().click(kUndo);
        h->frames(1);
        EXPECT_FALSE(shown(kOffer));
    }
    h->store().setInt("Shuffle", 0);
    h->frames(1);
    ASSERT_TRUE(h->gm().TutorialActive() || !h->gm().TutorialReady());
    click("Canvas/GamePlayPanel/Image/Shuffle");
    EXPECT_FALSE(shown(kOffer));
}

}  // namespace

// What the player is told at the moments that matter: why a level was lost, a
// tray about to fill, the last star going, and the level on the result panels.
#include <gtest/gtest.h>

#include <cmath>

#include "game/board/board_scroll_hint.h"
#include "game/board/match_payoff.h"
#include "game/board/tray_warning.h"
#include "game/common/wallet.h"
#include "game/play/clock_warning.h"
#include "game/play/store_item.h"
#include "support/harness.h"

using testing_support::Harness;
using namespace eng;

namespace {

struct FeedbackTest : ::testing::Test {
    Harness h{{.level = 5}};
    void SetUp() override { h.frames(2); }
    GameManager& gm() { return h.gm(); }
    GameObject* failUi() { return gm().canvasmanager->failpanel->child(0); }
    std::string failText(const char* child) { return failUi()->findChild(child)->getComponent<Text>()->text; }
    bool failShown() { return gm().canvasmanager->failpanel->activeInHierarchy(); }
    GameObject& tileAt(int x, int y) {
        for (auto& t : gm().AllObjects) {
            auto* r = t->getComponent<Objectscript>();
            if (r->posx == x && r->posy == y) return *t;
        }
        throw std::runtime_error("no tile");
    }
    // Bottom-row tiles with icons 0,0,1,1,2,2,3: seven in the tray and no triple.
    void fillTray(int copies) {
        const int icons[7] = {0, 0, 1, 1, 2, 2, 3};
        for (int i = 0; i < copies; ++i) {
            tile::icon(tileAt(i + 1, 6))->sprite = gm().Objects[icons[i]];
            ASSERT_TRUE(h.tap(i + 1, 6));
            h.advance(0.35);
        }
    }
    void clockAt(float gameTime) {
        gm().GameStartingTime = 10;
        gm().DropTimeSpeed = 0;
        gm().TimeCountdownStart = true;
        for (float v : {10.0f, 7.4f, 4.9f, 2.4f})
            if (v > gameTime) {
                gm().GameTime = v;
                h.frames(1);
            }
        gm().GameTime = gameTime;
        h.frames(1);
    }
    ClockWarning& clock() { return *h.world().findComponent<ClockWarning>(); }
};

TEST_F(FeedbackTest, FailPanelNamesEachOfTheThreeLosses) {
    // A full tray: warned at six, shown full for a moment, then named.
    fillTray(6);
    auto* tray = h.world().findComponent<TrayWarning>();
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(tray->state(), TrayWarning::State::OneSlotLeft);
    tile::icon(tileAt(7, 6))->sprite = gm().Objects[3];
    ASSERT_TRUE(h.tap(7, 6));
    h.advance(0.35);
    EXPECT_EQ(tray->state(), TrayWarning::State::Full);
    EXPECT_FALSE(failShown());  // the full tray stays on show first
    h.advance(1);
    ASSERT_TRUE(failShown());
    EXPECT_EQ(failText("Title"), "Tray full");
    EXPECT_NE(failText("Reason").find("three alike"), std::string::npos);
}

TEST_F(FeedbackTest, TheTrayCalmsDownOnceATripleMakesRoomAgain) {
    fillTray(6);
    auto* tray = h.world().findComponent<TrayWarning>();
    ASSERT_NE(tray, nullptr);
    GameObject& lastSlot = *tray->slots[6];
    auto pulsing = [&] {
        return lastSlot.scale() > 1.001f || lastSlot.getComponent<Image>()->color.value().g < 255;
    };
    bool pulsed = false;
    for (int i = 0; i < 40 && !pulsed; ++i) {
        h.frames(1);
        pulsed = pulsing();
    }
    ASSERT_TRUE(pulsed);
    // A third copy of the first icon: the triple leaves, four stay.
    tile::icon(tileAt(7, 6))->sprite = gm().Objects[0];
    ASSERT_TRUE(h.tap(7, 6));
    h.advance(1.5);
    ASSERT_EQ(tray->state(), TrayWarning::State::Calm);
    EXPECT_FALSE(pulsing());
    EXPECT_FLOAT_EQ(lastSlot.scale(), 1.0f);
    EXPECT_EQ(tray->frame->getComponent<Image>()->color.value().g, 255);
}

// An undo takes the copy out of the tray the moment it is pressed: the warning drops
// with the count then, not when the flight back ends.
TEST(TrayWarningTest, AnUndoBelowTheWarningLevelCalmsTheTrayAtOnce) {
    struct Case {
        int copies;
        TrayWarning::State before, after;
    };
    const Case cases[] = {
        {7, TrayWarning::State::Full, TrayWarning::State::OneSlotLeft},
        {6, TrayWarning::State::OneSlotLeft, TrayWarning::State::Calm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copies);
        struct Fresh : FeedbackTest {
            void TestBody() override {}
        } t;
        t.SetUp();
        t.h.store().setInt("Undo", 1);
        t.fillTray(c.copies);
        auto* tray = t.h.world().findComponent<TrayWarning>();
        ASSERT_EQ(tray->state(), c.before);
        t.gm().UndoFunction();
        ASSERT_TRUE(t.gm().AnimateBackNow);
        t.h.frames(1);
        EXPECT_EQ(tray->state(), c.after);
        EXPECT_GT(tray->frame->getComponent<Image>()->color.value().g, 95) << "the frame is still red";
        t.h.advance(1.0);  // the flight back ends: the warning stays where it went
        EXPECT_EQ(tray->state(), c.after);
        EXPECT_FALSE(t.failShown());
    }
}

TEST_F(FeedbackTest, OutOfTimeAndNoStarsLeftAreToldApart) {
    clockAt(0.02f);
    gm().DropTimeSpeed = 1;
    h.advance(0.2);
    ASSERT_TRUE(failShown());
    EXPECT_EQ(failText("Title"), "Out of time");

    Harness h2{{.level = 5}};
    h2.frames(2);
    GameManager& g = h2.gm();
    g.GameStartingTime = 10;
    g.TimeCountdownStart = true;
    g.DropTimeSpeed = 0;
    for (float v : {7.4f, 4.9f, 2.0f}) {
        g.GameTime = v;
        h2.frames(1);
    }
    for (size_t i = 1; i < g.AllObjects.size(); ++i) g.AllObjects[i]->setActive(false);
    auto* rec = g.AllObjects[0]->getComponent<Objectscript>();
    ASSERT_TRUE(h2.tap(rec->posx, rec->posy));
    h2.advance(1.4);  // a second after the copy lands
    GameObject* ui = g.canvasmanager->failpanel->child(0);
    ASSERT_TRUE(ui->activeInHierarchy());
    EXPECT_EQ(ui->findChild("Title")->getComponent<Text>()->text, "No stars left");
}

TEST_F(FeedbackTest, ClockBarWarnsBeforeTheLastStarGoesAndShowsWhenItHasGone) {
    EXPECT_EQ(clock().state(), ClockWarning::State::Calm);  // before the first tap
    clockAt(4.0f);
    EXPECT_EQ(clock().state(), ClockWarning::State::Calm);
    clockAt(3.2f);
    EXPECT_EQ(clock().state(), ClockWarning::State::LastStarGoing);
    EXPECT_EQ(gm().TimeFillBar->getComponent<Image>()->sprite, Resources::sprite("ui/bar_fill_warn"));
    clockAt(2.4f);
    h.frames(1);  // the bar follows the star on the next frame
    EXPECT_EQ(clock().state(), ClockWarning::State::NoStarLeft);
    EXPECT_EQ(gm().star1->getComponent<Image>()->sprite, gm().starempty);
    EXPECT_LT(gm().star1->getComponent<Image>()->color.r, 200);  // greyed out
    EXPECT_EQ(gm().TimeFillBar->getComponent<Image>()->sprite, Resources::sprite("ui/bar_fill_out"));
    // The rule's own test is untouched: the star counts by its sprite alone.
    EXPECT_FALSE(tile::showsSprite(gm().star1, gm().starfill));
}

TEST_F(FeedbackTest, ResultPanelsShowTheLevelNumber) {
    for (const ObjectRef& panel : {gm().canvasmanager->winpanel, gm().canvasmanager->failpanel})
        EXPECT_EQ(panel->child(0)->findChild("LevelNumber")->getComponent<Text>()->text, "Level 5");
}

TEST_F(FeedbackTest, TheCounterTicksWhenTheCoinArrivesNotBefore) {
    const int icons[6] = {0, 0, 0, 1, 1, 1};
    for (int i = 0; i < 6; ++i) tile::icon(tileAt(i + 1, 6))->sprite = gm().Objects[icons[i]];
    GameObject* drop = gm().CoinText->gameObject().parent()->parent()->findChild("CoinDropPoint");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(h.tap(i + 1, 6));
    // Land the third copy: the match is made, a coin is in the air, the counter still reads 0.
    int frames = 0;
    while (gm().GainedCoins == 0 && frames++ < 60) h.frames(1);
    ASSERT_EQ(gm().GainedCoins, 1);
    auto* counter = h.world().findComponent<CoinCounter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->inFlight(), 1);
    EXPECT_NE(h.world().find("PlusOne"), nullptr);
    Vec3 last{};
    float firstGap = -1;
    while (gm().CoinText->text == "0" && frames++ < 200) {
        GameObject* coin = h.world().find("FlyingCoin");
        ASSERT_NE(coin, nullptr) << "the counter is owed a coin that is not flying";
        last = coin->worldPosition();
        if (firstGap < 0)
            firstGap = std::hypot(last.x - drop->worldPosition().x, last.y - drop->worldPosition().y);
        h.frames(1);
    }
    EXPECT_EQ(gm().CoinText->text, "1");
    EXPECT_GT(firstGap, 800);  // it came all the way from the tray
    EXPECT_LT(std::hypot(last.x - drop->worldPosition().x, last.y - drop->worldPosition().y), 80);
    EXPECT_EQ(h.world().find("FlyingCoin"), nullptr);
    EXPECT_EQ(counter->combo(), 1);

    // A second match within the combo window builds the combo; the counter keeps up.
    for (int i = 3; i < 6; ++i) ASSERT_TRUE(h.tap(i + 1, 6));
    h.advance(0.4);
    EXPECT_EQ(counter->combo(), 2);
    EXPECT_NE(h.world().find("Combo"), nullptr);
    h.advance(1);
    EXPECT_EQ(gm().CoinText->text, "2");
    EXPECT_EQ(counter->inFlight(), 0);
}

// The coin pill is the balance on every screen; the level's coins stand apart as a
// gain until the win banks them.
TEST_F(FeedbackTest, TheCoinPillIsTheBalanceAndTheLevelsCoinsAGainBesideIt) {
    Wallet::Add(25);  // coins from earlier levels
    h.frames(1);
    GameObject* pillObject = h.session().findPath("Canvas/GamePlayPanel/Image/CoinGroup/CoinBox/CoinBalance");
    ASSERT_NE(pillObject, nullptr);
    Text* pill = pillObject->getComponent<Text>();
    CanvasManager& cm = *gm().canvasmanager;
    auto everyPillReads = [&](const std::string& balance) {
        EXPECT_EQ(pill->text, balance) << "in the level";
        EXPECT_EQ(cm.TotalCoins->text, balance) << "on the menu";
        EXPECT_EQ(cm.TotalCoinsStore->text, balance) << "in the store";
        EXPECT_EQ(std::to_string(Wallet::Balance()), balance);
    };
    everyPillReads("25");
    EXPECT_EQ(gm().CoinText->text, "0");
    EXPECT_EQ(gm().CoinText->gameObject().parent()->name, "CoinGain") << "apart from the pill";

    // A triple: the coin lands on the gain; the balance is what it was.
    for (int i = 0; i < 3; ++i) tile::icon(tileAt(i + 1, 6))->sprite = gm().Objects[0];
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(h.tap(i + 1, 6));
    h.advance(1.5);
    ASSERT_EQ(gm().GainedCoins, 1);
    EXPECT_EQ(gm().CoinText->text, "1");
    EXPECT_EQ(h.world().findComponent<CoinCounter>()->inFlight(), 0);
    everyPillReads("25");

    // A purchase during the level: the pill runs down to the new balance.
    auto* entry = h.world().findComponent<StoreItem>(true);
    ASSERT_TRUE(entry && entry->cost > 0 && entry->cost <= 25);
    const int32_t cost = entry->cost;
    entry->Purchase();
    h.advance(1.0);
    everyPillReads(std::to_string(25 - cost));
    EXPECT_EQ(gm().CoinText->text, "1") << "the level's coins are not spent";
}

TEST_F(FeedbackTest, ATallBoardShowsRowsAreHiddenAbove) {
    // Level 5 fits its area: no fade, no scroll bar.
    auto* fits = h.world().findComponent<BoardScrollHint>();
    ASSERT_NE(fits, nullptr);
    EXPECT_FALSE(fits->fadeShown());
    EXPECT_FALSE(fits->indicatorShown());

    Harness tall{{.level = 100}};
    tall.frames(2);
    auto* hint = tall.world().findComponent<BoardScrollHint>();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->fadeShown());
    EXPECT_TRUE(hint->indicatorShown());
    // Scrolled to the top, nothing is hidden above: the fade goes, the bar stays.
    auto* scroll = hint->gameObject().getComponent<ScrollView>();
    scroll->scrollBy(1e6f);
    tall.frames(2);
    EXPECT_FALSE(hint->fadeShown());
    EXPECT_TRUE(hint->indicatorShown());
}

TEST_F(FeedbackTest, RetryWhileACoinIsInTheAirLeavesNothingBehind) {
    for (int i = 0; i < 3; ++i) tile::icon(tileAt(i + 1, 6))->sprite = gm().Objects[0];
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(h.tap(i + 1, 6));
    int frames = 0;
    while (!h.world().find("FlyingCoin") && frames++ < 60) h.frames(1);
    ASSERT_NE(h.world().find("FlyingCoin"), nullptr);
    gm().canvasmanager->Retry();
    h.frames(3);
    for (const char* left : {"FlyingCoin", "CoinFlash", "MatchSpark", "PlusOne"})
        EXPECT_EQ(h.world().find(left), nullptr) << left;
    EXPECT_EQ(h.gm().CoinText->text, "0");
    EXPECT_EQ(h.world().findComponent<CoinCounter>()->inFlight(), 0);
}

}  // namespace

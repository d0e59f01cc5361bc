// What the player is told at the moments that matter: why a level was lost, a
// tray about to fill, the last star going, and the level on the result panels.
#include <gtest/gtest.h>

#include "game/board/tray_warning.h"
#include "game/play/clock_warning.h"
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
    h2.advance(1.1);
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
    Color calm = gm().TimeFillBar->getComponent<Image>()->color;
    EXPECT_LT(calm.g, 200);  // no longer the plain bar
    clockAt(2.4f);
    h.frames(1);  // the bar follows the star on the next frame
    EXPECT_EQ(clock().state(), ClockWarning::State::NoStarLeft);
    EXPECT_EQ(gm().star1->getComponent<Image>()->sprite, gm().starempty);
    EXPECT_LT(gm().star1->getComponent<Image>()->color.r, 200);  // greyed out
    // The rule's own test is untouched: the star counts by its sprite alone.
    EXPECT_FALSE(tile::showsSprite(gm().star1, gm().starfill));
}

TEST_F(FeedbackTest, ResultPanelsShowTheLevelNumber) {
    for (const ObjectRef& panel : {gm().canvasmanager->winpanel, gm().canvasmanager->failpanel})
        EXPECT_EQ(panel->child(0)->findChild("LevelNumber")->getComponent<Text>()->text, "Level 5");
}

}  // namespace

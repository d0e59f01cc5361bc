// Relaxed mode: a stored setting that plays every level with no clock running. The
// tray and the board are the same game; a win earns its coins and one star.
#include <gtest/gtest.h>

#include <string>

#include "game/devtools/autoplay.h"
#include "game/play/play_fixture.h"

using namespace eng;
using testing_support::Harness;
using testing_support::HarnessOptions;

namespace {

// At 3.5 s a tap the clock beats the careful player from level 6 on; relaxed, it
// never drains, and the level is won.
TEST(Relaxed, LevelsOneSixAndTheLargestAreWonWithTheClockNeverDraining) {
    for (int level : {1, 6, 449}) {
        SCOPED_TRACE(level);
        HarnessOptions o{
            .level = level,
            .memoryStore = true,
            .preset = {{"FirstTimeGame", 1}, {"LvlCounter", 9}, {"Relaxed", 1}, {"TotalCoins", 5}}};
        o.session.autoplay = true;
        o.session.autoplayPace = 3.5;
        Harness h(o);
        GameManager& gm = h.gm();
        const float full = gm.GameStartingTime;
        bool drained = false;
        for (int i = 0; i < 60 * 9000 && !h.session().finished(); ++i) {
            h.frames(1);
            drained = drained || gm.GameTime != full;
        }
        const std::string& r = h.session().autoplayResult();
        ASSERT_NE(r.find("level=" + std::to_string(level) + " outcome=won"), std::string::npos) << r;
        EXPECT_TRUE(gm.Relaxed);
        EXPECT_FALSE(drained) << "the clock never moved";
        EXPECT_EQ(h.logCount("LevelFailed"), 0);
        h.advance(2);  // the panel's stars light
        CanvasManager& cm = *gm.canvasmanager;
        EXPECT_EQ(dev::LitWinStars(cm), 1) << "a relaxed win is one star";
        EXPECT_EQ(h.store().getInt("TotalStars"), 1);
        EXPECT_EQ(h.store().getInt("TotalCoins"), 5 + gm.GainedCoins) << "and its coins";
        EXPECT_EQ(h.store().getInt("Level"), level + 1);
        EXPECT_TRUE(cm.winpanel->findPath("Image/RelaxedNote")->activeInHierarchy()) << "the panel says so";
    }
}

// Off (the default), the clock runs and a quick win is three stars with no note; the
// settings' switch stores the choice and shows it.
TEST(Relaxed, OffByDefaultAndTheSettingsSwitchStoresIt) {
    HarnessOptions o{.level = 2, .memoryStore = true, .preset = {{"FirstTimeGame", 1}, {"LvlCounter", 1}}};
    o.session.autoplay = true;
    o.session.autoplayPace = 0.5;
    Harness h(o);
    GameManager& gm = h.gm();
    for (int i = 0; i < 120 && !h.session().finished(); ++i) h.advance(1.0);
    ASSERT_NE(h.session().autoplayResult().find("outcome=won stars=3"), std::string::npos)
        << h.session().autoplayResult();
    EXPECT_FALSE(gm.Relaxed);
    EXPECT_LT(gm.GameTime, gm.GameStartingTime + gm.BonusTimeAdded) << "the clock ran";
    EXPECT_FALSE(gm.canvasmanager->winpanel->findPath("Image/RelaxedNote")->activeSelf());

    GameObject* row = h.session().findPath("Canvas/SettingPanel/Image/Game/Relaxed");
    ASSERT_NE(row, nullptr);
    auto* img = row->findChild("Switch")->getComponent<Image>();
    EXPECT_EQ(img->sprite, Resources::sprite("ui/toggle_off"));
    row->getComponent<Button>()->click();
    EXPECT_EQ(h.store().getInt("Relaxed"), 1);
    EXPECT_EQ(img->sprite, Resources::sprite("ui/toggle_on"));
    row->getComponent<Button>()->click();
    EXPECT_EQ(h.store().getInt("Relaxed"), 0);
    EXPECT_EQ(img->sprite, Resources::sprite("ui/toggle_off"));
}

}  // namespace

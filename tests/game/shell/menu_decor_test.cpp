// The main menu's leaves, Share and Rate, and the settings panel's effect controls, as
// a new player meets them.
#include <gtest/gtest.h>

#include "engine/platform.h"
#include "game/common/game_settings.h"
#include "game/shell/leafs.h"
#include "game/shell/plain_dialog.h"
#include "game/shell/vfx_controller.h"
#include "support/harness.h"

using testing_support::Harness;
using namespace eng;

namespace {

struct MenuDecorTest : ::testing::Test {
    Harness h{{.playerFlow = true}};
    CanvasManager* cm = nullptr;
    void SetUp() override {
        h.throughBoot();
        cm = h.world().findComponent<CanvasManager>(true);
        ASSERT_NE(cm, nullptr);
        for (int i = 0; i < 1200 && !IsShown(cm->MainMenuPanel); ++i) {
            if (IsShown(cm->privacypanel)) h.session().click("Canvas/privacypanel/Image/Accept");
            h.frames(1);
        }
        ASSERT_TRUE(IsShown(cm->MainMenuPanel));
    }
    GameObject* effect(const std::string& prefix) {
        for (GameObject* o : h.world().findWithTag(vfxController::kEffectsTag))
            if (o->name.rfind(prefix, 0) == 0) return o;
        return nullptr;
    }
    std::string caption(const std::string& row) {
        GameObject* label = h.session().findPath("Canvas/SettingPanel/Image/Looks/Effects/" + row + "/Label");
        return label ? label->getComponent<Text>()->text.value() : "";
    }
};

TEST_F(MenuDecorTest, LeavesDriftOverTheMenuAndVanishBelowIt) {
    auto* leaves = h.session().findPath("Canvas/MainMenuPanel/Leafs")->getComponent<LeafsManager>();
    ASSERT_NE(leaves, nullptr);
    int shownEver = 0, hidden = 0;
    // Holds each leaf's state in the previous frame, so only changes count: a leaf seen as hidden,
    // shown, shown, hidden adds one to each counter. A leaf that flies again is counted again, so
    // shownEver counts flights, not different leaves.
    std::vector<bool> was(leaves->Leafs.size(), false);
    for (int f = 0; f < 60 * 45; ++f) {
        h.frames(1);
        for (size_t i = 0; i < was.size(); ++i) {
            bool now = leaves->Leafs[i]->activeSelf();
            shownEver += now && !was[i];
            hidden += !now && was[i];
            was[i] = now;
        }
    }
    EXPECT_GE(shownEver, 6);
    EXPECT_GE(hidden, 1);
    // Every leaf in flight is moving, those started while the loading screen covered
    // the menu included.
    std::vector<float> y;
    // Remembers which leaves were in flight at the first reading. One that vanishes or starts
    // during the next 30 frames has no fair pair of heights and is left out.
    std::vector<bool> flying;
    for (auto& l : leaves->Leafs) {
        y.push_back(l->worldPosition().y);
        flying.push_back(l->activeSelf());
    }
    h.frames(30);
    for (size_t i = 0; i < y.size(); ++i)
        if (flying[i] && leaves->Leafs[i]->activeSelf()) {
            // Down is negative y: a leaf at 100 must be below 90 after the 30 frames, so one
            // hanging still fails.
            EXPECT_LT(leaves->Leafs[i]->worldPosition().y, y[i] - 10) << i;
        }
}

TEST_F(MenuDecorTest, ShareCopiesTheMessageAndRateOpensTheStorePage) {
    ASSERT_TRUE(h.session().click("Canvas/MainMenuPanel/Image/Share"));
    h.frames(2);
    EXPECT_NE(h.backend().clipboardText().find("hey! i just downloaded this game"), std::string::npos);
    // The dialog Share brought is closed first, so that it does not stand between the next click
    // and Rate.
    ASSERT_TRUE(h.session().click("PlainDialog/Panel/Okay"));
    h.frames(1);

    std::vector<std::string> opened;
    platform::setUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    bool clicked = h.session().click("Canvas/MainMenuPanel/Image/Rate");
    h.frames(1);
    // The opener holds a reference to the local list, so it is removed before the assertion below,
    // which returns from the test on failure and would leave it dangling.
    platform::setUrlOpener(nullptr);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(opened, std::vector<std::string>{GameSettings::Current().storePageUrl});
}

TEST_F(MenuDecorTest, TheBackKeyClosesADialogAndNothingBelowIt) {
    // Share leaves its own dialog open, and the message shown next lies over it: two dialogs, so
    // two presses of back before the menu gets one.
    ASSERT_TRUE(h.session().click("Canvas/MainMenuPanel/Image/Share"));
    h.frames(2);
    PlainDialog* first = PlainDialog::ShowMessage("On top", nullptr);
    // The reference turns false once the object is destroyed, which the plain pointer could not
    // tell.
    ObjectRef top(&first->gameObject());
    h.session().key("back");
    h.frames(1);
    EXPECT_FALSE(top);  // the topmost first
    EXPECT_FALSE(IsShown(cm->QuitPanel));
    h.session().key("back");
    h.frames(1);
    EXPECT_FALSE(IsShown(cm->QuitPanel));
    h.session().key("back");  // no dialog left: the menu's own rule again
    h.frames(1);
    EXPECT_TRUE(IsShown(cm->QuitPanel));
}

TEST_F(MenuDecorTest, TheSettingsControlsChangeWhatIsShown) {
    ASSERT_TRUE(h.session().click("Canvas/MainMenuPanel/Image/Settings"));
    h.frames(2);
    h.advance(0.6);  // past a double click's reach
    ASSERT_TRUE(h.session().click("Canvas/SettingPanel/Image/Tabs/Looks"));
    h.frames(1);
    ASSERT_TRUE(IsShown(cm->SettingPanel));
    // The background's caption says what shows: nothing before the first change.
    EXPECT_EQ(effect("BgFx"), nullptr);
    EXPECT_EQ(caption("Background"), "Background: None");
    ASSERT_TRUE(h.session().click("Canvas/SettingPanel/Image/Looks/Effects/Background"));
    h.frames(1);
    EXPECT_EQ(caption("Background"), "Background: Sparkles");
    ASSERT_NE(effect("BgFx1"), nullptr);
    h.advance(0.6);  // a moment on: at once, a double click's second would press nothing
    ASSERT_TRUE(h.session().click("Canvas/SettingPanel/Image/Looks/Effects/Background"));
    h.frames(1);
    EXPECT_EQ(caption("Background"), "Background: Snow");
    ASSERT_NE(effect("BgFx2"), nullptr);
    EXPECT_EQ(effect("BgFx1"), nullptr);
    ASSERT_NE(effect("StarFx1_1"), nullptr);
    EXPECT_TRUE(effect("StarFx1_1")->child(0)->activeSelf());  // the preview shows over the settings
    ASSERT_TRUE(h.session().click("Canvas/SettingPanel/Image/Looks/Effects/StarStyle"));
    h.frames(1);
    EXPECT_NE(effect("StarFx2_1"), nullptr);
    EXPECT_EQ(effect("StarFx1_1"), nullptr);
    ASSERT_TRUE(h.session().click("Canvas/SettingPanel/Image/Close"));
    h.frames(2);
    ASSERT_FALSE(IsShown(cm->SettingPanel));
    EXPECT_FALSE(effect("StarFx2_1")->child(0)->activeSelf());  // the preview goes with the panel
    EXPECT_TRUE(effect("BgFx2")->child(0)->activeSelf());       // the background stays behind the menu
    ASSERT_TRUE(h.session().click("Canvas/MainMenuPanel/Image/Play"));
    h.frames(2);
    EXPECT_FALSE(effect("BgFx2")->child(0)->activeSelf());  // never over a level
}

// A first change on another row shows the selected background too, and its caption
// follows.
TEST_F(MenuDecorTest, TheBackgroundCaptionFollowsAFirstChangeOnAnotherRow) {
    ASSERT_TRUE(h.session().click("Canvas/MainMenuPanel/Image/Settings"));
    h.frames(2);
    h.advance(0.6);  // past a double click's reach
    ASSERT_TRUE(h.session().click("Canvas/SettingPanel/Image/Tabs/Looks"));
    h.frames(1);
    ASSERT_TRUE(h.session().click("Canvas/SettingPanel/Image/Looks/Effects/StarStyle"));
    h.frames(1);
    ASSERT_NE(effect("BgFx1"), nullptr);
    EXPECT_EQ(caption("Background"), "Background: Sparkles");
}

}  // namespace

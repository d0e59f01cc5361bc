// The win panel's stars light one by one; a reward button with no ad to show says so.
#include <gtest/gtest.h>

#include "game/shell/plain_dialog.h"
#include "game/shell/rewarded_ad_dialogs.h"
#include "game/shell/settle_on_show.h"
#include "support/harness.h"

using testing_support::Harness;
using namespace eng;

namespace {

struct ResultDecorTest : ::testing::Test {
    Harness h{{.level = 5}};
    GameManager& gm() { return h.gm(); }
    // Ends level 5 with the clock standing at `clock` (10 is full).
    void winWithClock(float clock) {
        gm().GameStartingTime = 10;
        gm().DropTimeSpeed = 0;
        gm().TimeCountdownStart = true;
        for (float v : {10.0f, 7.4f, 4.9f})
            if (v > clock) {
                gm().GameTime = v;
                h.frames(1);
            }
        gm().GameTime = clock;
        h.frames(1);
        for (size_t i = 1; i < gm().AllObjects.size(); ++i) gm().AllObjects[i]->setActive(false);
        auto* rec = gm().AllObjects[0]->getComponent<Objectscript>();
        ASSERT_TRUE(h.tap(rec->posx, rec->posy));
        h.advance(0.35);  // landed: the board is decided
    }
    int chimes() { return static_cast<int>(h.backend().nullAudio().playCount("star_chime")); }
    PlainDialog* dialog() {
        for (GameObject* r : h.world().roots())
            if (!r->destroyPending())
                if (auto* d = r->getComponent<PlainDialog>()) return d;
        return nullptr;
    }
    bool overlay() {
        for (GameObject* r : h.world().roots())
            if (!r->destroyPending() && r->getComponent<PlainLoading>()) return true;
        return false;
    }
};

TEST_F(ResultDecorTest, TheWonStarsLightOneAfterAnotherWithASparkleAndAChime) {
    winWithClock(6.0f);  // two stars
    GameObject* win = gm().canvasmanager->winpanel.get();
    h.advance(1.0);
    ASSERT_TRUE(win->activeInHierarchy());
    GameObject* stars = win->findPath("Image/Stars");
    GameObject* s1 = stars->findChild("Star1");
    GameObject* s2 = stars->findChild("Star2");
    GameObject* s3 = stars->findChild("Star3");
    EXPECT_FALSE(s1->activeSelf());
    EXPECT_TRUE(stars->findChild("Slot1")->activeSelf());  // the empty slots show meanwhile
    EXPECT_EQ(chimes(), 0);
    h.advance(0.45);
    EXPECT_TRUE(s1->activeSelf());
    EXPECT_FALSE(s2->activeSelf());
    EXPECT_TRUE(s1->findChild("Sparkle")->activeSelf());
    EXPECT_EQ(chimes(), 1);
    h.advance(0.45);
    EXPECT_TRUE(s2->activeSelf());
    EXPECT_EQ(chimes(), 2);
    h.advance(2.0);
    EXPECT_FALSE(s3->activeSelf());  // not won: stays an empty slot
    EXPECT_FALSE(s1->findChild("Sparkle")->activeSelf());
    EXPECT_EQ(chimes(), 2);
}

TEST_F(ResultDecorTest, ARewardButtonWithNoAdWaitsBehindAnOverlayThenSaysNoVideoAndChangesNothing) {
    h.frames(2);
    gm().GameTime = 0;  // out of time with the board full: the revive is offered
    h.frames(2);
    ASSERT_TRUE(gm().canvasmanager->failpanel->activeInHierarchy());
    const float clock = gm().GameTime;
    h.advance(SettleOnShow::kSettleSeconds);  // the panel takes presses once it has settled
    ASSERT_TRUE(h.session().click("Canvas/failpanel/Image/ExtraTime"));
    h.frames(1);
    EXPECT_TRUE(overlay());
    EXPECT_EQ(dialog(), nullptr);
    h.advance(rewarded::kFetchTimeout + 0.2);
    EXPECT_FALSE(overlay());
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->displayLabel->text, rewarded::kNoVideoText);
    ASSERT_TRUE(h.session().click("PlainDialog/Panel/Okay"));
    h.frames(1);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(gm().canvasmanager->failpanel->activeInHierarchy());
    EXPECT_EQ(gm().GameTime, clock);
}

}  // namespace

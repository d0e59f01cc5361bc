// The first level's pointing hand, through real taps.
#include <gtest/gtest.h>

#include "support/harness.h"

using testing_support::Harness;
using namespace eng;

namespace {

std::string caption(GameManager& gm) {
    GameObject* desc = gm.Hand->findChild("Desc");
    return desc->child(0)->getComponent<Text>()->text;
}
bool tappable(const ObjectRef& t) { return t->getComponent<Button>()->enabled(); }

TEST(Tutorial, LeadsThroughTheFirstTripleAndThenLetsGo) {
    Harness h;
    h.advance(1.1);  // the grid layout is off: tiles stay where the hand points
    GameManager& gm = h.gm();
    ASSERT_GE(gm.TrainingObjectsList.size(), 3u);
    EXPECT_EQ(caption(gm), "Tap To Move Item");
    for (size_t i = 1; i < gm.AllObjects.size(); ++i) EXPECT_FALSE(tappable(gm.AllObjects[i]));
    // A tile the hand does not point at refuses the tap.
    auto pos = [](const ObjectRef& t) { return t->getComponent<Objectscript>(); };
    ObjectRef other = gm.AllObjects[1] == gm.TrainingObjectsList[1] ? gm.AllObjects[2] : gm.AllObjects[1];
    h.tap(pos(other)->posx, pos(other)->posy);
    EXPECT_TRUE(other->activeSelf());

    for (int step = 0; step < 3; ++step) {
        ObjectRef t = gm.TrainingObjectsList[step];
        ASSERT_TRUE(tappable(t)) << "step " << step;
        h.tap(pos(t)->posx, pos(t)->posy);
        EXPECT_FALSE(t->activeSelf());
        if (step < 2) {
            EXPECT_EQ(caption(gm), "Match 3 Items");
            EXPECT_EQ(gm.Hand->worldPosition(), gm.TrainingObjectsList[step + 1]->worldPosition());
        }
        h.advance(0.35);
    }
    // The triple left the tray: the hand goes and every tile can be tapped.
    EXPECT_EQ(gm.GainedCoins, 1);
    EXPECT_FALSE(gm.Hand->activeSelf());
    for (auto& t : gm.AllObjects) EXPECT_TRUE(tappable(t));
}

TEST(Tutorial, OtherLevelsHaveNoHand) {
    Harness h({.level = 2});
    h.advance(0.6);
    EXPECT_FALSE(h.gm().Hand->activeSelf());
    for (auto& t : h.gm().AllObjects) EXPECT_TRUE(tappable(t));
    h.tap(1, 1);
    EXPECT_EQ(h.gm().TrainingCounter, 1);  // still counts taps
}

// A tap before the hand has pointed finds every tile held: the tutorial then starts
// as usual and can be finished.
TEST(Tutorial, TapsInTheFirstHalfSecondCannotLockIt) {
    Harness h;
    GameManager& gm = h.gm();
    for (int i = 0; i < 20; ++i) {  // a tap on every tile, before and while the board settles
        auto* rec = gm.AllObjects[i % 9]->getComponent<Objectscript>();
        h.tap(rec->posx, rec->posy);
    }
    gm.HintFunction();  // nothing in the tray, and the tutorial has not started: refused
    EXPECT_EQ(gm.Stackobjectparent->childCount(), 0);
    EXPECT_EQ(gm.TrainingCounter, 0);
    h.advance(1.1);
    ASSERT_GE(gm.TrainingObjectsList.size(), 3u);
    for (int step = 0; step < 3; ++step) {
        auto* rec = gm.TrainingObjectsList[step]->getComponent<Objectscript>();
        h.tap(rec->posx, rec->posy);
        h.advance(0.35);
    }
    EXPECT_EQ(gm.GainedCoins, 1);
    EXPECT_FALSE(gm.Hand->activeSelf());
}

TEST(Tutorial, SixTilesOfTheFirstIconStillVisitOnlyTheNextTwo) {
    for (unsigned long long seed = 1; seed < 200; ++seed) {
        Harness h({.seed = seed});
        h.advance(1.1);
        GameManager& gm = h.gm();
        if (gm.TrainingObjectsList.size() != 6) continue;
        for (int step = 0; step < 3; ++step) {
            auto* rec = gm.TrainingObjectsList[step]->getComponent<Objectscript>();
            h.tap(rec->posx, rec->posy);
            if (step < 2) {
                EXPECT_EQ(gm.Hand->worldPosition(), gm.TrainingObjectsList[step + 1]->worldPosition());
            }
            for (int k = step + 2; k < 6; ++k)
                EXPECT_FALSE(tappable(gm.TrainingObjectsList[k])) << "step " << step;
            h.advance(0.35);
        }
        EXPECT_EQ(gm.GainedCoins, 1);
        for (auto& t : gm.AllObjects) EXPECT_TRUE(tappable(t));
        return;
    }
    FAIL() << "no seed gave six tiles of the first icon";
}

TEST(Tutorial, AHintCountsAsATapAndTheShuffleWaitsForTheEnd) {
    Harness h(
        {.preset = {{"FirstTimeGame", 1}, {"Level", 1}, {"LvlCounter", 1}, {"Hint", 1}, {"Shuffle", 1}}});
    h.advance(1.1);
    GameManager& gm = h.gm();
    auto* first = gm.TrainingObjectsList[0]->getComponent<Objectscript>();
    h.tap(first->posx, first->posy);
    h.advance(0.35);
    gm.RefreshFunction();
    EXPECT_EQ(h.store().getInt("Shuffle"), 1) << "no icon swaps under the hand";
    gm.HintFunction();  // one copy in the tray: the single pass takes the next two
    h.advance(1.0);
    EXPECT_EQ(gm.TrainingCounter, 4);
    EXPECT_EQ(gm.GainedCoins, 1);
    EXPECT_FALSE(gm.Hand->activeSelf());
    for (auto& t : gm.AllObjects) EXPECT_TRUE(tappable(t));
}

// An undo under the hand would send the tile it led to back while the hand points on
// at the next: it waits for the tutorial's end, as the shuffle does, and costs nothing.
TEST(Tutorial, TheUndoWaitsForTheEnd) {
    Harness h({.preset = {{"FirstTimeGame", 1}, {"Level", 1}, {"LvlCounter", 1}, {"Undo", 1}}});
    h.advance(1.1);
    GameManager& gm = h.gm();
    GameObject* first = gm.TrainingObjectsList[0].get();
    auto* r = first->getComponent<Objectscript>();
    h.tap(r->posx, r->posy);
    h.advance(0.7);
    ASSERT_EQ(gm.StackObjects.size(), 1u);
    ASSERT_TRUE(h.session().click("Canvas/GamePlayPanel/Image/Undo"));
    h.advance(0.7);
    EXPECT_EQ(h.store().getInt("Undo"), 1);
    EXPECT_FALSE(first->activeSelf()) << "the led tile stays taken";
    EXPECT_EQ(gm.StackObjects.size(), 1u);
    // The hand's triple made, the undo works again.
    for (int k = 1; k < 3; ++k) {
        auto* next = gm.TrainingObjectsList[k]->getComponent<Objectscript>();
        h.tap(next->posx, next->posy);
        h.advance(0.7);
    }
    ASSERT_FALSE(gm.TutorialActive());
    for (auto& t : gm.AllObjects)
        if (t->activeSelf()) {
            auto* o = t->getComponent<Objectscript>();
            h.tap(o->posx, o->posy);
            break;
        }
    h.advance(0.7);
    ASSERT_TRUE(h.session().click("Canvas/GamePlayPanel/Image/Undo"));
    h.advance(0.7);
    EXPECT_EQ(h.store().getInt("Undo"), 0);
}

TEST(Tutorial, CaptionStaysInsideTheBoardAreaAndClearOfEveryTile) {
    Harness h;
    h.advance(1.1);
    GameManager& gm = h.gm();
    GameObject* area = gm.Gridobjectparent->parent();
    GameObject* desc = gm.Hand->findChild("Desc");
    for (int step = 0; step < 3; ++step) {
        GameObject& target = *gm.TrainingObjectsList[step];
        Rect c = desc->worldRect(), a = area->worldRect(), t = target.worldRect();
        EXPECT_TRUE(a.contains(c.x, c.y) && a.contains(c.x + c.w, c.y + c.h)) << "step " << step;
        EXPECT_FALSE(c.overlaps(t)) << "step " << step;
        for (auto& other : gm.AllObjects) {
            if (other->activeSelf()) {
                EXPECT_FALSE(c.overlaps(other->worldRect())) << "step " << step;
            }
        }
        auto* rec = target.getComponent<Objectscript>();
        h.tap(rec->posx, rec->posy);
        h.advance(0.35);
    }
}

}  // namespace

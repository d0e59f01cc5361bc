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

}  // namespace

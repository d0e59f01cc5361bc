// Undo through the real scene: taps, the booster button, the return flight.
#include <gtest/gtest.h>

#include "game/play/play_fixture.h"

using namespace eng;
using namespace play_support;
using testing_support::Harness;
using testing_support::HarnessOptions;

namespace {

HarnessOptions at(int level, int undo) {
    return {.level = level,
            .preset = {{"FirstTimeGame", 1}, {"LvlCounter", 1}, {"Undo", undo}, {"Hint", 0}, {"Shuffle", 0}}};
}

void pressUndo(Harness& h) {
    ASSERT_TRUE(h.session().click("Canvas/GamePlayPanel/Image/Undo"));
    h.frames(1);
}

TEST(Undo, RefusedWithoutCountBeforeAnyTapAndBeforeTheCopyLands) {
    {
        Harness h(at(3, 0));
        h.advance(1.1);
        GameObject* t = reachable(h).front();
        tapAndLand(h, t);
        h.gm().UndoFunction();
        h.advance(0.7);
        EXPECT_FALSE(t->activeSelf()) << "no count, no undo";
        EXPECT_EQ(h.gm().StackObjects.size(), 1u);
    }
    Harness h(at(3, 2));
    h.advance(1.1);
    pressUndo(h);  // nothing tapped yet
    EXPECT_EQ(h.store().getInt("Undo"), 2);
    EXPECT_FALSE(h.gm().AnimateBackNow);

    // A copy still in flight, first into an empty tray, then into a tray that has one.
    auto icons = byIcon(h);
    GameObject* a = icons.begin()->second[0];
    GameObject* b = std::next(icons.begin())->second[0];
    tapObj(h, a);
    h.gm().UndoFunction();
    EXPECT_EQ(h.store().getInt("Undo"), 2);
    h.advance(0.35);
    tapObj(h, b);
    h.gm().UndoFunction();
    EXPECT_EQ(h.store().getInt("Undo"), 2) << "the copy has not landed: nothing to take back yet";
    h.advance(1.0);
    EXPECT_EQ(trayNames(h.gm()).size(), 2u);
    EXPECT_FALSE(b->activeSelf());
}

TEST(Undo, TakesTheLatestTapBackOnceAndPutsTheTileWhereItWas) {
    Harness h(at(3, 3));
    h.advance(1.1);
    GameManager& gm = h.gm();
    GameObject* t = reachable(h)[4];
    const Vec3 where = t->worldPosition();
    const int index = t->siblingIndex();
    std::vector<Vec3> others;
    for (auto& o : gm.AllObjects) others.push_back(o->worldPosition());
    tapAndLand(h, t);
    GameObject* copy = gm.StackObjects.back().get();

    pressUndo(h);
    EXPECT_FALSE(copy->getComponent<Image>()->enabled()) << "the tray copy vanishes at once";
    EXPECT_EQ(h.store().getInt("Undo"), 2);
    EXPECT_EQ(gm.UndoText->text, "2");
    EXPECT_TRUE(gm.AnimateBackNow);
    EXPECT_FALSE(t->activeSelf()) << "hidden until the flight ends";

    // A second request during the flight is refused, at the button (dimmed) and in
    // the booster itself: one count, one flight.
    pressUndo(h);
    gm.UndoFunction();
    EXPECT_EQ(h.store().getInt("Undo"), 2);

    h.advance(0.65);
    EXPECT_TRUE(t->activeSelf());
    EXPECT_EQ(t->worldPosition(), where);
    EXPECT_EQ(t->siblingIndex(), index);
    EXPECT_FALSE(rec(t)->Selected);
    EXPECT_TRUE(gm.StackObjects.empty());
    EXPECT_FALSE(gm.AnimateBackNow);
    EXPECT_FALSE(gm.LastStackedObject);
    h.advance(0.3);
    EXPECT_EQ(gm.Stackobjectparent->childCount(), 0);
    for (size_t i = 0; i < gm.AllObjects.size(); ++i) EXPECT_EQ(gm.AllObjects[i]->worldPosition(), others[i]);

    // Right after an undo there is nothing more to take back.
    pressUndo(h);
    EXPECT_EQ(h.store().getInt("Undo"), 2);
}

TEST(Undo, LiftsTheColumnOnLevelSixAndUp) {
    Harness h(at(6, 1));
    h.advance(1.1);
    GameManager& gm = h.gm();
    // A tile with tiles above it in its column.
    GameObject* t = nullptr;
    for (GameObject* c : reachable(h))
        if (rec(c)->posy >= 3 && (!t || rec(c)->posy > rec(t)->posy)) t = c;
    ASSERT_NE(t, nullptr);
    const int x = rec(t)->posx, y = rec(t)->posy;
    std::vector<std::pair<Vec3, int>> before;
    std::vector<int> index;
    for (auto& o : gm.AllObjects) {
        before.push_back({o->localPosition(), rec(o)->posy});
        index.push_back(o->siblingIndex());
    }
    tapAndLand(h, t);
    h.advance(0.3);  // the drop has settled
    int dropped = 0;
    for (size_t i = 0; i < gm.AllObjects.size(); ++i)
        if (gm.AllObjects[i].get() != t && rec(gm.AllObjects[i])->posx == x && before[i].second < y) {
            ++dropped;
            EXPECT_FLOAT_EQ(gm.AllObjects[i]->localPosition().y, before[i].first.y - 149.5f);
        }
    ASSERT_GT(dropped, 0);

    gm.UndoFunction();
    h.advance(0.7);
    for (size_t i = 0; i < gm.AllObjects.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(gm.AllObjects[i]->localPosition().y, before[i].first.y, 0.01f);
        EXPECT_EQ(rec(gm.AllObjects[i])->posy, before[i].second);
    }
    EXPECT_TRUE(t->activeSelf());
    for (size_t i = 0; i < gm.AllObjects.size(); ++i)
        if (gm.AllObjects[i].get() == t) {
            EXPECT_EQ(t->siblingIndex(), index[i]);
        }
}

TEST(Undo, OfASecondCopyKeepsTheFirstShown) {
    {
        Harness h(at(3, 2));
        h.advance(1.1);
        GameManager& gm = h.gm();
        auto pairs = iconsWith(h, 2);
        ASSERT_GE(pairs.size(), 2u);
        const std::string A = pairs[0], B = pairs[1];
        tapAndLand(h, firstOf(h, A));
        tapAndLand(h, firstOf(h, B));
        tapAndLand(h, firstOf(h, A));
        GameObject* firstA = gm.StackObjects[0].get();
        gm.UndoFunction();
        h.advance(0.65);
        EXPECT_EQ(trayNames(gm), (std::vector<std::string>{A, B}));
        EXPECT_EQ(gm.StackObjects[0].get(), firstA);
        EXPECT_TRUE(tile::icon(*firstA)->enabled());
    }
    // Tray A, B and a tap adds a B: the undo takes the B back, A stays.
    Harness h2(at(3, 1));
    h2.advance(1.1);
    auto icons = byIcon(h2);
    const std::string C = icons.begin()->first, D = std::next(icons.begin())->first;
    tapAndLand(h2, firstOf(h2, C));
    tapAndLand(h2, firstOf(h2, D));
    h2.gm().UndoFunction();
    h2.advance(0.65);
    EXPECT_EQ(trayNames(h2.gm()), std::vector<std::string>{C});
}

TEST(Undo, AfterTheCopyWasMatchedSpendsNothing) {
    Harness h(at(3, 1));
    h.advance(1.1);
    GameManager& gm = h.gm();
    const std::string A = iconsWith(h, 3).at(0);
    for (int i = 0; i < 3; ++i) tapObj(h, firstOf(h, A));
    h.advance(0.35);  // all three landed; the third made the triple
    ASSERT_TRUE(gm.StackObjects.empty());
    const int shown = static_cast<int>(reachable(h).size());
    gm.UndoFunction();
    h.advance(0.7);
    EXPECT_EQ(h.store().getInt("Undo"), 1);
    EXPECT_EQ(static_cast<int>(reachable(h).size()), shown) << "no fourth copy of the icon comes back";
}

TEST(Undo, ATapDuringTheReturnFlightKeepsItsCopyAndItsOwnUndo) {
    Harness h(at(3, 2));
    h.advance(1.1);
    GameManager& gm = h.gm();
    auto icons = byIcon(h);
    const std::string A = icons.begin()->first, B = std::next(icons.begin())->first;
    GameObject* a = firstOf(h, A);
    tapAndLand(h, a);
    gm.UndoFunction();
    h.frames(1);
    GameObject* b = firstOf(h, B);
    tapAndLand(h, b);  // lands while the A is still on its way back
    h.advance(0.4);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(trayNames(gm), std::vector<std::string>{B});
    // The B tap is still the latest one and can be taken back.
    gm.UndoFunction();
    h.advance(0.7);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_TRUE(gm.StackObjects.empty());
    EXPECT_EQ(h.store().getInt("Undo"), 0);
}

TEST(Undo, TakesBackTheTapThatFilledTheTrayBeforeItFails) {
    Harness h(at(6, 1));
    h.advance(1.1);
    GameManager& gm = h.gm();
    // Seven copies with no triple: two each of three icons, then a fourth icon.
    fillTrayWithNoTriple(h);
    ASSERT_EQ(gm.StackObjects.size(), 7u);
    gm.UndoFunction();
    h.advance(1.5);
    EXPECT_FALSE(gm.canvasmanager->failpanel->activeSelf()) << "the full tray was taken back in time";
    EXPECT_EQ(gm.StackObjects.size(), 6u);
}

}  // namespace

// A tall container (a board of many tiles) keeps measures of its children: the rows a
// hit test looks in and its scroll view's extent. They must answer what a walk of every
// child answers, however the children move, come and go.
#include <gtest/gtest.h>

#include "engine/headless/headless_backend.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"

using namespace eng;

namespace {

// The hit test as a walk of everything: the last shown raycast target in drawing order
// whose rectangle holds the point.
GameObject* walkAll(GameObject& o, Vec2 p, GameObject* best) {
    if (!o.activeSelf() || o.destroyPending()) return best;
    auto* img = o.getComponent<Image>();
    if (img && img->enabled() && img->raycastTarget && o.worldRect().contains(p.x, p.y)) best = &o;
    for (GameObject* c : o.children()) best = walkAll(*c, p, best);
    return best;
}

struct TallContainer : ::testing::Test {
    HeadlessBackend backend{0.1};
    MemoryStore store;
    World world{backend, store};
    GameObject& board = world.createObject("Board");
    std::vector<GameObject*> tiles;

    void SetUp() override {
        board.setLocalPosition({-300, -2000, 0});
        for (int i = 0; i < 140; ++i) {
            GameObject& t = world.createObject("tile", &board);
            t.setSize({100, 120});  // rows 110 apart: neighbours overlap
            t.setLocalPosition({static_cast<float>(i % 7) * 100, static_cast<float>(i / 7) * 110, 0});
            t.addComponent<Image>();
            t.addComponent<TweenAnimation>(std::vector<TweenDef>{{.id = "Move", .endValue = {0, -110, 0}}});
            GameObject& icon = world.createObject("icon", &t);
            icon.setSize({60, 60});
            icon.addComponent<Image>();
            tiles.push_back(&t);
        }
    }

    // Every point of a fine grid over the board and around it hits what the walk hits.
    void expectSameHits(const char* when) {
        SCOPED_TRACE(when);
        int mismatches = 0;
        for (float y = -2150.37f; y < 400; y += 23.1f)
            for (float x = -420.41f; x < 500; x += 31.7f) {
                GameObject* expected = nullptr;
                for (GameObject* r : world.roots()) expected = walkAll(*r, {x, y}, expected);
                if (world.raycast({x, y}) != expected) ++mismatches;
            }
        EXPECT_EQ(mismatches, 0);
    }
};

TEST_F(TallContainer, HitTestsAnswerAsAWalkOfEveryChildWhateverMovesComesOrGoes) {
    expectSameHits("as built");
    // A column drop under way and done (tweens), an icon moved outside its tile.
    for (int i = 3; i < 140; i += 7)
        tiles[static_cast<size_t>(i)]->getComponent<TweenAnimation>()->playById("Move");
    world.step();
    expectSameHits("mid-drop");
    for (int i = 0; i < 5; ++i) world.step();
    expectSameHits("dropped");
    tiles[40]->child(0)->setWorldPosition({450, -500, 0});
    expectSameHits("an icon moved away");
    // Hidden, reordered, moved by a direct write that says so, grown, reparented, destroyed.
    tiles[10]->setActive(false);
    tiles[11]->setAsLastSibling();
    tiles[12]->setSiblingIndex(0);
    tiles[13]->setLocalPosition({150, 300, 0});
    tiles[14]->child(0)->setSize({900, 900});
    expectSameHits("hidden, reordered, moved, grown");
    tiles[15]->setLocalPosition({0, 1e8f, 0});  // beyond the reach of the rows kept
    const Vec3 farAway = tiles[15]->worldPosition();
    EXPECT_EQ(world.raycast({farAway.x, farAway.y}), tiles[15]->child(0));  // its icon, on top
    expectSameHits("one far away");
    GameObject& elsewhere = world.createObject("elsewhere");
    tiles[20]->setParent(&elsewhere);
    tiles[21]->setParent(&elsewhere, false);
    world.destroy(tiles[22]);
    expectSameHits("one left, one destroyed (still there this frame)");
    world.step();
    GameObject& late = world.createObject("late", &board);
    late.setSize({300, 50});
    late.setLocalPosition({300, 1000, 0});
    late.addComponent<Image>();
    tiles[30]->setParent(&board);  // back at the end of the sibling order
    expectSameHits("after the frame, one new, one back");
    // A scaled board.
    board.setScale(0.5f);
    expectSameHits("scaled");
}

TEST_F(TallContainer, SiblingIndexIsEveryChildsTruePlaceAfterAnyMoves) {
    // Moves as a column drop makes them (each tile of a column 7 on, in turn), far
    // ones, ones to either end, and children leaving and coming: every child's answer
    // is its place in the list, however far its neighbours' moves shifted it.
    auto expectTruePlaces = [&](const char* when) {
        SCOPED_TRACE(when);
        const auto& kids = board.children();
        int wrong = 0;
        for (size_t i = 0; i < kids.size(); ++i) wrong += kids[i]->siblingIndex() != static_cast<int>(i);
        EXPECT_EQ(wrong, 0);
    };
    for (int round = 0; round < 30; ++round)
        for (int i = round % 7; i < 140; i += 7)
            tiles[static_cast<size_t>(i)]->setSiblingIndex(tiles[static_cast<size_t>(i)]->siblingIndex() + 7);
    expectTruePlaces("thirty column drops");
    tiles[3]->setAsLastSibling();
    tiles[100]->setSiblingIndex(0);
    tiles[50]->setSiblingIndex(tiles[50]->siblingIndex() - 60);
    tiles[60]->setSiblingIndex(tiles[60]->siblingIndex() + 45);
    expectTruePlaces("to either end and far");
    GameObject& elsewhere = world.createObject("elsewhere");
    tiles[70]->setParent(&elsewhere);
    world.destroy(tiles[71]);
    world.step();
    tiles[70]->setParent(&board);
    world.createObject("late", &board);
    expectTruePlaces("one left and came back, one destroyed, one new");
}

TEST_F(TallContainer, ScrollExtentFollowsChildrenMovedByTweensLayoutsAndTouchedWrites) {
    GameObject& area = world.createObject("Area");
    area.setSize({800, 1000});
    board.setParent(&area, false);
    auto* scroll = area.addComponent<ScrollView>();
    scroll->content = ObjectRef(&board);
    scroll->padding = 0;
    world.step();
    // Rows 0 to 19, 110 apart, 120 high: 2210 tall in a view of 1000.
    EXPECT_FLOAT_EQ(scroll->maxOffset(), 19 * 110 + 120 - 1000);
    // The top row drops one row (a tween): the board is a row shorter.
    for (int i = 133; i < 140; ++i)
        tiles[static_cast<size_t>(i)]->getComponent<TweenAnimation>()->playById("Move");
    for (int i = 0; i < 6; ++i) world.step();
    EXPECT_FLOAT_EQ(scroll->maxOffset(), 18 * 110 + 120 - 1000);
    // A tile written higher by hand: the setter tells the scroll view.
    tiles[0]->setLocalPosition({tiles[0]->localPosition().x, 3000, tiles[0]->localPosition().z});
    world.step();
    EXPECT_FLOAT_EQ(scroll->maxOffset(), 3000 + 60 - (-60) - 1000);
    // Hidden, it no longer counts; a layout puts the rest in one row.
    tiles[0]->setActive(false);
    world.step();
    EXPECT_FLOAT_EQ(scroll->maxOffset(), 18 * 110 + 120 - 1000);
    // The rest of the lowest row leaves (five go elsewhere, one is destroyed) and a tile
    // of the next row, tagged to be left out, goes far below: the board starts a row up.
    GameObject& elsewhere = world.createObject("elsewhere");
    for (size_t i = 1; i < 6; ++i) tiles[i]->setParent(&elsewhere);
    world.destroy(tiles[6]);
    tiles[7]->setTag("ScrollIgnore");
    tiles[7]->setLocalPosition({tiles[7]->localPosition().x, -5000, tiles[7]->localPosition().z});
    world.step();  // the destroyed one goes at the frame's end, and counts until then
    world.step();
    EXPECT_FLOAT_EQ(scroll->maxOffset(), 17 * 110 + 120 - 1000);
    auto* layout = board.addComponent<GridLayout>();
    layout->columns = 200;
    world.step();
    EXPECT_FLOAT_EQ(scroll->maxOffset(), 0);
}

}  // namespace

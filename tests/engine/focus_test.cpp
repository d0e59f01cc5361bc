// The focus ring: which buttons keys reach, how the arrows and Tab move over them, and
// that a key's press is a tap at the button's place.
#include <gtest/gtest.h>

#include <map>

#include "engine/focus.h"
#include "engine/headless/headless_backend.h"
#include "engine/ui.h"
#include "engine/world.h"

using namespace eng;

namespace {

struct FocusTest : ::testing::Test {
    HeadlessBackend backend{0.1};
    MemoryStore store;
    World world{backend, store};
    std::map<std::string, int> clicks;

    GameObject& box(const std::string& name, GameObject* parent, Vec2 at, Vec2 size, bool raycast = true) {
        GameObject& o = world.createObject(name, parent);
        o.setLocalPosition({at.x, at.y, 0});
        o.setSize(size);
        o.addComponent<Image>()->raycastTarget = raycast;
        return o;
    }
    Button& button(const std::string& name, GameObject* parent, Vec2 at, Vec2 size = {200, 100}) {
        auto* b = box(name, parent, at, size).addComponent<Button>();
        b->addListener([this, name] { ++clicks[name]; });
        return *b;
    }
    // A screen of four buttons in two rows, a little out of line as laid-out rows
    // are, and a panel over it (hidden) with two of its own.
    GameObject* screen = nullptr;
    GameObject* panel = nullptr;
    void SetUp() override {
        screen = &box("Screen", nullptr, {}, {kCanvasWidth, kCanvasHeight});
        button("TopLeft", screen, {-200, 300});
        button("TopRight", screen, {200, 310});
        button("BottomLeft", screen, {-210, -300});
        button("BottomRight", screen, {200, -290});
        panel = &box("Panel", nullptr, {}, {kCanvasWidth * 2, kCanvasHeight * 2});
        panel->setSortOrder(10);
        button("Yes", panel, {-150, 0});
        button("No", panel, {150, 0});
        panel->setActive(false);
        world.step();
    }
    void key(Key k, bool shift = false) {
        InputEvent e{InputType::KeyDown};
        e.key = k;
        e.shift = shift;
        world.injectInput(e);
        world.step();
    }
    std::string focused() {
        Button* b = world.focus().current();
        return b ? b->gameObject().name : "-";
    }
};

TEST_F(FocusTest, FirstKeyShowsTheRingThenArrowsGoSpatiallyAndTabInReadingOrder) {
    EXPECT_EQ(focused(), "-");
    key(Key::Down);  // shows the ring, moves nothing
    EXPECT_EQ(focused(), "TopLeft");
    EXPECT_TRUE(world.focus().ringRect().has_value());
    const struct {
        Key key;
        bool shift;
        const char* to;
    } steps[] = {
        {Key::Right, false, "TopRight"},   {Key::Right, false, "TopRight"},  // nothing further: stays
        {Key::Down, false, "BottomRight"}, {Key::Left, false, "BottomLeft"}, {Key::Up, false, "TopLeft"},
        {Key::Tab, false, "TopRight"},     {Key::Tab, false, "BottomLeft"},  {Key::Tab, false, "BottomRight"},
        {Key::Tab, false, "TopLeft"},  // wraps
        {Key::Tab, true, "BottomRight"},   {Key::Tab, true, "BottomLeft"},
    };
    for (const auto& s : steps) {
        key(s.key, s.shift);
        EXPECT_EQ(focused(), s.to);
    }
    EXPECT_TRUE(clicks.empty());
    // The keys the ring used are no one else's.
    InputEvent e{InputType::KeyDown};
    e.key = Key::Tab;
    world.injectInput(e);
    e.key = keyOfChar('p');
    world.injectInput(e);
    world.step();
    ASSERT_EQ(world.keyPresses().size(), 1u);
    EXPECT_EQ(world.keyPresses()[0].key, keyOfChar('p'));
}

TEST_F(FocusTest, APanelOverTheScreenKeepsTheRingAndComesBackToWhereItWas) {
    key(Key::Tab);
    key(Key::Tab);
    EXPECT_EQ(focused(), "TopRight");
    panel->setActive(true);
    world.step();
    EXPECT_EQ(focused(), "Yes");
    std::vector<std::string> names;
    for (Button* b : world.focus().reachable()) names.push_back(b->gameObject().name);
    EXPECT_EQ(names, (std::vector<std::string>{"Yes", "No"}));  // never a button under it
    for (Key k : {Key::Down, Key::Up, Key::Tab, Key::Tab}) {
        key(k);
        EXPECT_TRUE(focused() == "Yes" || focused() == "No") << focused();
    }
    panel->setActive(false);
    world.step();
    EXPECT_EQ(focused(), "TopRight");
}

TEST_F(FocusTest, EnterTapsAtTheButtonsPlaceButNotRightAfterTheScreenChanged) {
    // The first Enter opens the panel; a second at once must not press what came up.
    world.find("TopLeft")->getComponent<Button>()->addListener([this] { panel->setActive(true); });
    key(Key::Enter);  // shows the ring
    EXPECT_TRUE(clicks.empty());
    key(Key::Enter);
    EXPECT_EQ(clicks["TopLeft"], 1);
    key(Key::Enter);
    EXPECT_EQ(clicks["Yes"], 0);
    // Two in one frame: the second is held too.
    panel->setActive(false);
    for (int i = 0; i < 5; ++i) world.step();
    InputEvent e{InputType::KeyDown};
    e.key = Key::Enter;
    world.injectInput(e);
    world.injectInput(e);
    world.step();
    EXPECT_EQ(clicks["TopLeft"], 2);
    EXPECT_EQ(clicks["Yes"], 0);
    for (int i = 0; i < 4; ++i) world.step();  // past the hold
    key(Key::Space);
    EXPECT_EQ(clicks["Yes"], 1);
    // A held key's repeats press nothing.
    e.repeat = true;
    world.injectInput(e);
    world.step();
    EXPECT_EQ(clicks["Yes"], 1);
    // The press is a tap: a button that takes no click refuses it as a pointer's would.
    int refused = 0;
    Button* no = world.find("No")->getComponent<Button>();
    no->interactable = false;
    no->onRefused.push_back([&] { ++refused; });
    key(Key::Right);
    key(Key::Enter);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(clicks["No"], 0);
}

TEST_F(FocusTest, PointerHidesTheRingAndAStandingAsideRingLeavesEveryKey) {
    key(Key::Tab);
    ASSERT_NE(focused(), "-");
    world.injectInput({InputType::PointerDown, 10, 10});
    world.injectInput({InputType::PointerUp, 10, 10});
    world.step();
    EXPECT_EQ(focused(), "-");
    EXPECT_FALSE(world.focus().ringRect().has_value());
    key(Key::Tab);  // back where it was
    EXPECT_EQ(focused(), "TopLeft");

    world.focus().standAside = [] { return true; };
    InputEvent e{InputType::KeyDown};
    e.key = Key::Enter;
    world.injectInput(e);
    world.step();
    EXPECT_EQ(focused(), "-");
    ASSERT_EQ(world.keyPresses().size(), 1u);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(FocusTest, ARingMovedOntoAButtonScrolledOutOfSightScrollsItIn) {
    GameObject& view = box("View", screen, {0, 0}, {600, 300});
    auto* scroll = view.addComponent<ScrollView>();
    GameObject& content = world.createObject("Content", &view);
    scroll->content = ObjectRef(&content);
    for (int i = 0; i < 6; ++i)
        button("Row" + std::to_string(i), &content, {0, 400.0f - 160 * i}, {300, 120});
    // Park the other buttons out of the way.
    for (const char* n : {"TopLeft", "TopRight", "BottomLeft", "BottomRight"})
        world.find(n)->setActive(false);
    world.step();
    key(Key::Tab);
    std::vector<std::string> seen;
    for (int i = 0; i < 6; ++i) {
        seen.push_back(focused());
        const Rect b = world.focus().current()->gameObject().worldRect(), v = view.worldRect();
        EXPECT_GE(b.y, v.y - 0.5f) << focused();
        EXPECT_LE(b.y + b.h, v.y + v.h + 0.5f) << focused();
        key(Key::Down);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Row0", "Row1", "Row2", "Row3", "Row4", "Row5"}));
}

}  // namespace

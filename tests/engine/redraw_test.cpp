// The frame loop draws and presents only frames whose picture changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/headless/headless_backend.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "support/harness.h"

using namespace eng;

namespace {

// Counts finished frames; draws nothing.
class CountingRenderer : public Renderer {
public:
    explicit CountingRenderer(int* frames) : frames_(frames) {}
    Vec2 outputSize() const override { return {540, 960}; }
    void beginFrame(Color) override {}
    void drawImage(const Sprite*, const Rect&, Color, float) override {}
    void drawText(const std::string&, const Rect&, const TextStyle&, float) override {}
    void setClip(const Rect*) override {}
    void endFrame() override { ++*frames_; }
    bool saveScreenshot(const std::string&) override { return false; }

private:
    int* frames_;
};

// Runs a callback every frame (game code writing fields directly, as it may).
struct EveryFrame : Component {
    std::function<void(GameObject&)> fn;
    void Update() override { fn(gameObject()); }
};

struct RedrawTest : ::testing::Test {
    int drawn = 0;
    HeadlessBackend backend{1.0 / 60.0, std::make_unique<CountingRenderer>(&drawn)};
    MemoryStore store;
    World world{backend, store};
    Image* image = nullptr;

    void SetUp() override {
        GameObject& o = world.createObject("o");
        o.setSize({100, 100});
        image = o.addComponent<Image>();
        world.createObject("label").addComponent<Text>("Hello");
        world.step();
        drawn = 0;
    }
    // Frames presented over `seconds` of simulated time.
    int presentedOver(double seconds) {
        int before = drawn;
        long presentedBefore = world.presentedFrames();
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world.step();
        EXPECT_EQ(drawn - before, world.presentedFrames() - presentedBefore);
        return drawn - before;
    }
};

TEST_F(RedrawTest, IdleWorldPresentsNothingForTenSecondsWhileAMovingOnePresentsEveryFrame) {
    EXPECT_EQ(presentedOver(10), 0);
    // Moved by a direct field write every frame, as game code does.
    auto* mover = world.find("o")->addComponent<EveryFrame>();
    mover->fn = [](GameObject& o) { o.setLocalPosition(o.localPosition() + Vec3{1, 0, 0}); };
    world.step();
    EXPECT_EQ(presentedOver(10), 600);
    mover->fn = [](GameObject&) {};
    world.step();
    EXPECT_EQ(presentedOver(10), 0);
}

TEST_F(RedrawTest, EachKindOfChangeIsDrawnOnceThenTheScreenRestsAgain) {
    GameObject& o = *world.find("o");
    Text& label = *world.find("label")->getComponent<Text>();
    auto other = std::make_shared<Sprite>(Sprite{.name = "other"});
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"sprite", [&] { image->sprite = other; }},
        {"position",
         [&] {
             o.setLocalPosition(o.localPosition() - Vec3{0, 3, 0});
         }},
        {"whole position",
         [&] {
             o.setLocalPosition({1, 2, 3});
         }},
        {"root order", [&] { o.setSortOrder(5); }},
        {"aspect", [&] { image->preserveAspect = true; }},
        {"text size", [&] { label.style.size = 20; }},
        {"whole style", [&] { label.style = TextStyle{.align = HAlign::Left}; }},
        {"clear colour", [&] { world.clearColor.b = 0; }},
        {"colour", [&] { image->color.g = 10; }},
        {"fill", [&] { image->setFillAmount(0.5f); }},
        {"size",
         [&] {
             o.setSize({50, o.size().y});
         }},
        {"scale", [&] { o.setScale(2); }},
        {"text", [&] { label.text = "Bye"; }},
        {"text colour", [&] { label.style.color.r = 1; }},
        {"hidden", [&] { o.setActive(false); }},
        {"shown", [&] { o.setActive(true); }},
        {"disabled", [&] { image->setEnabled(false); }},
        {"enabled", [&] { image->setEnabled(true); }},
        {"new object", [&] { world.createObject("p", &o); }},
        {"order", [&] { o.setAsLastSibling(); }},
        {"destroyed", [&] { world.destroy(world.find("p")); }},
    };
    for (auto& [what, change] : changes) {
        change();
        EXPECT_EQ(presentedOver(1), 1) << what;
    }
    // A write that leaves the value as it was changes nothing on screen.
    o.setScale(2);
    o.setLocalPosition({1, 2, 3});
    label.text = "Bye";
    image->sprite = other;
    image->setFillAmount(0.5f);
    EXPECT_EQ(presentedOver(1), 0);
}

TEST_F(RedrawTest, AnIdleFrameDoesNotWalkTheSceneAndAReleasedPictureIsDrawnAway) {
    // Counts the times the frame asks it to draw, by any renderer.
    struct Counted : Graphic {
        int* draws;
        explicit Counted(int* d) : draws(d) {}
        void draw(Renderer&, const Rect&, float) override { ++*draws; }
    };
    int draws = 0;
    GameObject& root = world.createObject("board");
    for (int i = 0; i < 500; ++i) world.createObject("tile", &root).addComponent<Counted>(&draws);
    root.addComponent<EveryFrame>()->fn = [](GameObject&) {};  // game code polling every frame
    world.step();
    EXPECT_EQ(draws, 500);
    EXPECT_EQ(presentedOver(10), 0);
    EXPECT_EQ(draws, 500);

    auto texture = std::make_shared<Texture>("ad", 4, 4, std::vector<uint8_t>{1, 2, 3});
    image->sprite = Sprite::create(texture, {0, 0, 4, 4}, {0.5f, 0.5f}, 100);
    EXPECT_EQ(presentedOver(1), 1);
    texture->release();
    EXPECT_EQ(presentedOver(1), 1);
    texture->release();
    EXPECT_EQ(presentedOver(1), 0);
}

TEST_F(RedrawTest, TweenPresentsEveryFrameUntilItEnds) {
    GameObject& o = *world.find("o");
    auto* tw = o.addComponent<TweenAnimation>(
        std::vector<TweenDef>{{.id = "Move", .endValue = {0, 100, 0}, .duration = 0.5f}});
    world.step();
    drawn = 0;
    tw->play();
    EXPECT_EQ(presentedOver(0.5), 30);
    EXPECT_EQ(presentedOver(1), 0);
}

TEST_F(RedrawTest, TimeToTheNextStepFollowsWhatIsPending) {
    constexpr double kFrame = 1.0 / 60.0;
    // Headless time stands still between steps, so the rest of the frame is a whole frame.
    // A start that waits for its object to be shown runs nothing meanwhile.
    struct Starter : Component {
        void Start() override {}
    };
    GameObject& hidden = world.createObject("hidden");
    hidden.setActive(false);
    hidden.addComponent<Starter>();
    world.step();
    world.step();
    EXPECT_DOUBLE_EQ(world.idleWait(kFrame, 5), 5);
    struct Owner : Component {};
    auto* owner = world.find("o")->addComponent<Owner>();
    owner->Invoke(
        "later", [] {}, 2.0f);
    world.step();
    EXPECT_DOUBLE_EQ(world.idleWait(kFrame, 5), kFrame);  // that frame was drawn: more may follow
    world.step();
    EXPECT_NEAR(world.idleWait(kFrame, 5), 2.0 - 2 * kFrame, 1e-9);
    world.time().timeScale = 0.5;  // scaled time runs at half speed: twice as long
    EXPECT_NEAR(world.idleWait(kFrame, 5), 2 * (2.0 - 2 * kFrame), 1e-9);
    world.time().timeScale = 0;  // paused: scaled calls never come due
    EXPECT_DOUBLE_EQ(world.idleWait(kFrame, 5), 5);
    world.time().timeScale = 1;
    // Anything that runs every frame keeps the frame rate.
    auto* poller = world.find("o")->addComponent<EveryFrame>();
    poller->fn = [](GameObject&) {};
    world.step();
    EXPECT_NEAR(world.idleWait(kFrame, 5), kFrame, 1e-9);
    // ... until it has shown nothing new for half a second: then ten times a second.
    for (int i = 0; i < 25; ++i) world.step();
    EXPECT_NEAR(world.idleWait(kFrame, 5), kFrame, 1e-9);
    for (int i = 0; i < 10; ++i) world.step();
    EXPECT_NEAR(world.idleWait(kFrame, 5), 0.1, 1e-9);
    poller->fn = [](GameObject& o) {
        o.setLocalPosition(o.localPosition() + Vec3{1, 0, 0});
    };  // it shows something again
    world.step();
    EXPECT_NEAR(world.idleWait(kFrame, 5), kFrame, 1e-9);
}

TEST_F(RedrawTest, AmbientMotionIsShownAtItsOwnRateAndAnyOtherChangeAtOnce) {
    // Frames presented over one second by a mover writing every frame, by rate and kind.
    struct Case {
        double fps;
        bool ambient;
        int presented;
    };
    for (const Case& c : {Case{0, true, 60}, Case{30, true, 30}, Case{20, true, 20}, Case{30, false, 60}}) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps, ambient " << c.ambient);
        HeadlessBackend b{1.0 / 60.0, std::make_unique<CountingRenderer>(&drawn)};
        World w{b, store};
        GameObject& o = w.createObject("leaf");
        o.addComponent<Image>();
        auto* mover = o.addComponent<EveryFrame>();
        mover->fn = [](GameObject& g) { g.setLocalPosition(g.localPosition() + Vec3{1, 0, 0}); };
        mover->setAmbient(c.ambient);
        w.setAmbientFrameRate(c.fps);
        w.step();
        drawn = 0;
        for (int i = 0; i < 60; ++i) w.step();
        EXPECT_EQ(drawn, c.presented);
        // It moved on every frame, shown or not.
        EXPECT_FLOAT_EQ(o.localPosition().x, 61);
    }

    // Between two ambient frames a change of anything else is drawn in its own frame,
    // and the ambient frames count their period from it.
    GameObject& o = *world.find("o");
    auto* mover = o.addComponent<EveryFrame>();
    mover->fn = [](GameObject& g) { g.setLocalPosition(g.localPosition() + Vec3{1, 0, 0}); };
    mover->setAmbient(true);
    world.setAmbientFrameRate(30);
    for (int i = 0; i < 10; ++i) world.step();
    std::vector<int> shown;
    for (int i = 0; i < 8; ++i) {
        if (i == 3) image->color.g = 7;
        const int before = drawn;
        world.step();
        shown.push_back(drawn - before);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 0, 1, 1, 0, 1, 0, 1}));
    // A tween marked ambient is paced the same way.
    mover->fn = [](GameObject&) {};
    auto* tw = o.addComponent<TweenAnimation>(std::vector<TweenDef>{
        {.id = "Drift", .endValue = {0, -100, 0}, .duration = 1.0f, .ease = Ease::Linear, .loops = -1}});
    tw->setAmbient(true);
    tw->play();
    world.step();
    EXPECT_EQ(presentedOver(1), 30);
}

TEST_F(RedrawTest, AmbientMotionAloneWakesTheLoopForItsFramesOnly) {
    constexpr double kFrame = 1.0 / 60.0, kAmbient = 1.0 / 30.0;
    world.setAmbientFrameRate(30);
    // Other code that runs every frame (made first, so it is asked first): once it has
    // shown nothing new for half a second it alone would wake the loop ten times a
    // second, which must not slow the ambient motion down.
    world.createObject("poller").addComponent<EveryFrame>()->fn = [](GameObject&) {};
    auto* mover = world.find("o")->addComponent<EveryFrame>();
    mover->fn = [](GameObject& g) { g.setLocalPosition(g.localPosition() + Vec3{1, 0, 0}); };
    mover->setAmbient(true);
    world.step();  // their arrival, drawn at once
    for (int i = 0; i < 40; ++i) world.step();
    // Presented: the next ambient frame is a period away (woken a little early).
    EXPECT_NEAR(world.idleWait(kFrame, 5), kAmbient - 0.002, 1e-9);
    // Not presented: it is one frame away.
    world.step();
    EXPECT_NEAR(world.idleWait(kFrame, 5), kFrame, 1e-9);
    // A tween that is not ambient keeps the full frame rate.
    auto* tw = world.find("label")->addComponent<TweenAnimation>(
        std::vector<TweenDef>{{.id = "Move", .endValue = {0, 100, 0}, .duration = 1.0f}});
    tw->play();
    world.step();
    world.step();
    EXPECT_NEAR(world.idleWait(kFrame, 5), kFrame, 1e-9);
}

// The real game scene: a level waiting for its first tap, and the pause panel, draw
// nothing; a tile on its way to the tray is drawn every frame.
TEST(GameRedraw, RestingLevelAndPausePanelPresentNothingAndAFlyingTileEveryFrame) {
    testing_support::Harness h({.level = 6});
    int drawn = 0;
    h.backend().setRenderer(std::make_unique<CountingRenderer>(&drawn));
    h.advance(2.0);  // the board has settled
    drawn = 0;
    h.advance(10.0);
    EXPECT_EQ(drawn, 0);

    ASSERT_TRUE(h.tap(3, 9));
    drawn = 0;
    h.frames(10);  // the tile flies; the clock has started and drains
    EXPECT_EQ(drawn, 10);

    h.session().key("back");
    h.advance(1.0);
    drawn = 0;
    h.advance(10.0);
    EXPECT_TRUE(h.gm().canvasmanager->pausepanel->activeInHierarchy());
    EXPECT_EQ(drawn, 0);
}

// The main menu's leaves and background particles are ambient motion: nothing else on
// it moves every frame, so at an ambient rate it presents at that rate.
TEST(GameRedraw, TheMenuAtRestIsAmbientMotionOnly) {
    testing_support::HarnessOptions o;
    o.playerFlow = true;
    o.preset = {{"FirstTimeGame", 1}, {"Level", 3}, {"LvlCounter", 3}};
    o.session.backgroundEffect = 1;  // sparkles drifting behind the menu
    testing_support::Harness h(std::move(o));
    int drawn = 0;
    h.backend().setRenderer(std::make_unique<CountingRenderer>(&drawn));
    h.throughBoot();
    auto* cm = h.world().findComponent<CanvasManager>(true);
    ASSERT_NE(cm, nullptr);
    for (int i = 0; i < 900 && !IsShown(cm->MainMenuPanel); ++i) h.frames(1);
    ASSERT_TRUE(IsShown(cm->MainMenuPanel));
    h.advance(3.0);  // leaves in flight
    drawn = 0;
    h.advance(6.0);
    EXPECT_GE(drawn, 6 * 60 - 2);  // it moves all the time
    h.world().setAmbientFrameRate(30);
    drawn = 0;
    h.advance(6.0);
    // Each leaf's start and end is drawn at once, off the ambient frames.
    EXPECT_GE(drawn, 6 * 30);
    EXPECT_LE(drawn, 6 * 30 + 8);
}

}  // namespace

// Records which pictures a frame draws, in order.
class NamingRenderer : public Renderer {
public:
    explicit NamingRenderer(std::vector<std::string>* names) : names_(names) {}
    Vec2 outputSize() const override { return {540, 960}; }
    void beginFrame(Color) override { names_->clear(); }
    void drawImage(const Sprite* s, const Rect&, Color, float) override {
        names_->push_back(s ? s->name : "");
    }
    void drawText(const std::string&, const Rect&, const TextStyle&, float) override {}
    void setClip(const Rect*) override {}
    void endFrame() override {}
    bool saveScreenshot(const std::string&) override { return false; }

private:
    std::vector<std::string>* names_;
};

TEST(ClipRender, OfManyChildrenUnderAClipThoseItCrossesDrawInSiblingOrderAsTheyMove) {
    std::vector<std::string> drawn;
    HeadlessBackend backend{1.0 / 60.0, std::make_unique<NamingRenderer>(&drawn)};
    MemoryStore store;
    World world{backend, store};
    GameObject& clip = world.createObject("clip");
    clip.setSize({400, 200});
    clip.addComponent<RectClip>();
    GameObject& column = world.createObject("column");
    column.setParent(&clip, false);
    // A tall column of 300 rows, 40 units apart: the clip (centred at 0, 200 tall)
    // shows rows 1 to 5.
    std::vector<GameObject*> rows;
    for (int i = 0; i < 300; ++i) {
        GameObject& row = world.createObject("row");
        row.setParent(&column, false);
        row.setSize({300, 30});
        row.setLocalPosition({0, static_cast<float>(i * 40 - 120), 0});
        row.addComponent<Image>(std::make_shared<Sprite>(Sprite{.name = std::to_string(i)}));
        rows.push_back(&row);
    }
    // Every row whose rectangle meets the clip, in sibling order: what a walk of all
    // of them draws.
    auto expected = [&] {
        std::vector<std::string> out;
        for (GameObject* ch : column.children()) {
            const float y = ch->localPosition().y, h = ch->size().y * ch->scale() / 2;
            if (y + h > -100 && y - h < 100) out.push_back(ch->getComponent<Image>()->sprite->name);
            for (GameObject* g : ch->children())
                if (std::abs(y + g->localPosition().y) < 100)
                    out.push_back(g->getComponent<Image>()->sprite->name);
        }
        return out;
    };
    world.step();
    EXPECT_EQ(drawn, (std::vector<std::string>{"1", "2", "3", "4", "5"}));

    // A far row comes into view, two shown rows trade places in the order, and a far
    // row's child reaches into view while the row itself stays out of it.
    rows[250]->setLocalPosition({0, -10, 0});
    rows[4]->setSiblingIndex(1);
    GameObject& reach = world.createObject("reach");
    reach.setParent(rows[200], false);
    reach.setSize({20, 20});
    reach.setLocalPosition({0, -rows[200]->localPosition().y + 50, 0});
    reach.addComponent<Image>(std::make_shared<Sprite>(Sprite{.name = "reach"}));
    world.step();
    EXPECT_EQ(drawn, expected());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "250"), drawn.end());
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "reach"), drawn.end());

    // The column scrolls by half the board: the rows there draw, the others do not.
    column.setLocalPosition({0, -6000, 0});
    world.step();
    std::vector<std::string> want;
    for (GameObject* ch : column.children()) {
        const float y = ch->localPosition().y - 6000, h = 15;
        if (y + h > -100 && y - h < 100) want.push_back(ch->getComponent<Image>()->sprite->name);
    }
    EXPECT_EQ(drawn, want);
    EXPECT_FALSE(want.empty());
}

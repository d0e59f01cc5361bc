// Engine semantics the game relies on.
#include <gtest/gtest.h>

#include "../bench/draw_recorder.h"
#include "engine/headless/headless_backend.h"
#include "engine/task.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"

using namespace eng;

namespace {

struct Recorder : Component {
    std::vector<std::string>* out = nullptr;
    std::string tag;
    void Update() override { out->push_back(tag + ":update"); }
};

struct WorldTest : ::testing::Test {
    HeadlessBackend backend{0.1};
    MemoryStore store;
    World world{backend, store};
    GameObject& make(const std::string& name, GameObject* parent = nullptr) {
        return world.createObject(name, parent);
    }
};

TEST(WorldLifetime, HandleKeptPastItsWorldReadsEmptyInTheNext) {
    // Game code keeps some handles in statics (the kept music player, say); a second
    // world in the same process reuses the same slots and must not answer for them.
    HeadlessBackend backend{0.1};
    MemoryStore store;
    ObjectRef kept;
    {
        World first{backend, store};
        kept = ObjectRef(&first.createObject("music"));
        EXPECT_TRUE(kept);
    }
    World second{backend, store};
    GameObject& same = second.createObject("music");
    EXPECT_FALSE(kept);
    EXPECT_TRUE(ObjectRef(&same));
}

TEST_F(WorldTest, DestroyedObjectCountsAsChildUntilEndOfFrameThenHandlesReadEmpty) {
    GameObject& parent = make("parent");
    GameObject& child = make("child", &parent);
    ObjectRef h(&child);
    world.destroy(&child);
    EXPECT_EQ(parent.childCount(), 1);
    EXPECT_TRUE(h);
    world.step();
    EXPECT_EQ(parent.childCount(), 0);
    EXPECT_FALSE(h);
    // A new object reusing the slot does not revive the old handle.
    GameObject& other = make("other");
    EXPECT_FALSE(h);
    EXPECT_TRUE(ObjectRef(&other));
}

TEST_F(WorldTest, DelayedDestroyWaitsScaledTime) {
    GameObject& o = make("o");
    ObjectRef h(&o);
    world.destroy(&o, 0.5f);
    for (int i = 0; i < 4; ++i) world.step();
    EXPECT_TRUE(h);
    world.step();  // 0.5 s
    EXPECT_FALSE(h);
}

Task waitScaled(int* hits) {
    co_await WaitForSeconds{0.3};
    ++*hits;
}
Task waitReal(int* hits) {
    co_await WaitForSecondsRealtime{0.3};
    ++*hits;
}

TEST_F(WorldTest, DelayedCallsAndSequencesDieWithTheirOwner) {
    GameObject& o = make("owner");
    auto* c = o.addComponent<Recorder>();
    std::vector<std::string> log;
    c->out = &log;
    int calls = 0, seq = 0;
    c->Invoke(
        "later", [&] { ++calls; }, 0.2f);
    c->StartCoroutine(waitScaled(&seq));
    world.destroy(&o);
    for (int i = 0; i < 6; ++i) world.step();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(seq, 0);
}

TEST_F(WorldTest, ScaledWaitsStopAtTimeScaleZeroAndRealtimeWaitsDoNot) {
    auto* c = make("o").addComponent<Recorder>();
    std::vector<std::string> log;
    c->out = &log;
    int scaled = 0, real = 0, invoked = 0;
    c->StartCoroutine(waitScaled(&scaled));
    c->StartCoroutine(waitReal(&real));
    c->Invoke(
        "x", [&] { ++invoked; }, 0.3f);
    world.time().timeScale = 0;
    for (int i = 0; i < 5; ++i) world.step();
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(invoked, 0);
    EXPECT_EQ(real, 1);
    world.time().timeScale = 1;
    for (int i = 0; i < 3; ++i) world.step();
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(invoked, 1);
}

TEST_F(WorldTest, SiblingIndexClampsAndLayoutsFollowSiblingOrder) {
    GameObject& row = make("row");
    auto* layout = row.addComponent<HorizontalLayout>();
    layout->startX = -100;
    layout->pitch = 50;
    GameObject& a = make("a", &row);
    GameObject& b = make("b", &row);
    GameObject& c = make("c", &row);
    c.setSiblingIndex(-5);
    EXPECT_EQ(c.siblingIndex(), 0);
    a.setSiblingIndex(99);
    EXPECT_EQ(a.siblingIndex(), 2);
    world.step();
    EXPECT_FLOAT_EQ(c.localPosition().x, -100);
    EXPECT_FLOAT_EQ(b.localPosition().x, -50);
    EXPECT_FLOAT_EQ(a.localPosition().x, 0);
    // Switched off, the layout leaves its children where they are.
    layout->setEnabled(false);
    a.setSiblingIndex(0);
    world.step();
    EXPECT_FLOAT_EQ(a.localPosition().x, 0);
}

TEST_F(WorldTest, ShownWithAllParentsFollowsEveryShowHideAndMove) {
    // a > b > c, and d a root of its own; each step hides, shows or moves one object,
    // then every object's answer is checked against its parents as they stand.
    GameObject& a = make("a");
    GameObject& b = make("b", &a);
    GameObject& c = make("c", &b);
    GameObject& d = make("d");
    std::vector<std::string> enabled;
    struct Hooks : Component {
        std::vector<std::string>* out = nullptr;
        void OnEnable() override {
            if (out) out->push_back(gameObject().name + "+");  // not the one as it is added
        }
        void OnDisable() override { out->push_back(gameObject().name + "-"); }
    };
    c.addComponent<Hooks>()->out = &enabled;
    auto walk = [](const GameObject& o) {
        for (const GameObject* p = &o; p; p = p->parent())
            if (!p->activeSelf()) return false;
        return true;
    };
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"hide a", [&] { a.setActive(false); }},
        {"hide b under hidden a", [&] { b.setActive(false); }},
        {"show a, b still hidden", [&] { a.setActive(true); }},
        {"show b", [&] { b.setActive(true); }},
        {"hide d", [&] { d.setActive(false); }},
        {"move b under hidden d", [&] { b.setParent(&d); }},
        {"make e under c, under hidden d", [&] { make("e", &c); }},
        {"show d", [&] { d.setActive(true); }},
        {"hide c, move b back under a",
         [&] {
             c.setActive(false);
             b.setParent(&a);
         }},
        {"move c to the roots, show it",
         [&] {
             c.setParent(nullptr);
             c.setActive(true);
         }},
    };
    std::vector<std::string> hooksWhileShownAndHidden;
    for (auto& [what, step] : steps) {
        step();
        if (std::string(what) == "show b") hooksWhileShownAndHidden = enabled;
        for (GameObject* o : {&a, &b, &c, &d})
            EXPECT_EQ(o->activeInHierarchy(), walk(*o)) << what << ": " << o->name;
        if (GameObject* e = c.findChild("e")) {
            EXPECT_EQ(e->activeInHierarchy(), walk(*e)) << what << ": e";
        }
    }
    // The hooks still see what was shown before a show or hide, and what is after.
    EXPECT_EQ(hooksWhileShownAndHidden, (std::vector<std::string>{"c-", "c+"}));
}

// A picture of its own kind: an image to every look-up for one.
struct FramedImage : Image {};

TEST_F(WorldTest, ComponentLookUpFindsTheFirstOfTheKindWhateverWasAskedBefore) {
    // The same kinds in other orders on other objects, each asked for several kinds in
    // turn: a kind found not to be one asked for must not hide one that is.
    GameObject& a = make("a");
    auto* aButton = a.addComponent<Button>();
    auto* aText = a.addComponent<Text>();
    auto* aImage = a.addComponent<Image>();
    GameObject& b = make("b");
    auto* bImage = b.addComponent<Image>();
    auto* bText = b.addComponent<Text>();
    GameObject& c = make("c");
    auto* cFramed = c.addComponent<FramedImage>();
    c.addComponent<Image>();
    GameObject& d = make("d");
    auto* dImage = d.addComponent<Image>();
    auto* dFramed = d.addComponent<FramedImage>();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(a.getComponent<Graphic>(), aText);
        EXPECT_EQ(a.getComponent<Image>(), aImage);
        EXPECT_EQ(a.getComponent<Button>(), aButton);
        EXPECT_EQ(a.getComponent<FramedImage>(), nullptr);
        EXPECT_EQ(b.getComponent<Graphic>(), bImage);
        EXPECT_EQ(b.getComponent<Text>(), bText);
        EXPECT_EQ(b.getComponent<Button>(), nullptr);
        EXPECT_EQ(c.getComponent<Image>(), cFramed);  // the first that is an image
        EXPECT_EQ(c.getComponent<FramedImage>(), cFramed);
        EXPECT_EQ(c.getComponent<Component>(), cFramed);
        EXPECT_EQ(d.getComponent<Image>(), dImage);
        EXPECT_EQ(d.getComponent<FramedImage>(), dFramed);
        EXPECT_EQ(d.getComponent<ScrollView>(), nullptr);
    }
}

TEST_F(WorldTest, FrameRunsUpdatesThenTimersThenTweensThenLayoutThenEndOfFrame) {
    std::vector<std::string> log;
    GameObject& o = make("o");
    auto* r = o.addComponent<Recorder>();
    r->out = &log;
    r->tag = "u";
    auto* tw = o.addComponent<TweenAnimation>(
        std::vector<TweenDef>{{.id = "Move", .endValue = {10, 0, 0}, .duration = 0.05f}});
    tw->onComplete = [&] { log.push_back("tween"); };
    world.step();  // the recorder's first frame
    log.clear();
    r->Invoke(
        "call", [&] { log.push_back("invoke"); }, 0);
    tw->rebuild();
    tw->playById("Move");
    struct EndWaiter : Component {};
    auto* ew = o.addComponent<EndWaiter>();
    ew->StartCoroutine([](std::vector<std::string>* l) -> Task {
        co_await EndOfFrame{};
        l->push_back("end");
    }(&log));
    world.afterFrame = [&] { log.push_back("layout"); };
    world.step();
    EXPECT_EQ(log, (std::vector<std::string>{"u:update", "invoke", "tween", "layout", "end"}));
}

TEST_F(WorldTest, TweenMoveIsRelativeAndRewindReturnsToItsStart) {
    GameObject& o = make("tile");
    o.setLocalPosition({0, 100, 0});
    auto* tw = o.addComponent<TweenAnimation>(
        std::vector<TweenDef>{{.id = "Move", .endValue = {0, -50, 0}, .duration = 0.3f}});
    tw->rebuild();
    tw->playById("Move");
    world.step();
    EXPECT_LT(o.localPosition().y, 100);
    tw->rewind();
    EXPECT_FLOAT_EQ(o.localPosition().y, 100);
    tw->endValue() = tw->endValue() + Vec3{0, -50, 0};
    tw->rebuild();
    tw->playById("Move");
    for (int i = 0; i < 4; ++i) world.step();
    EXPECT_FLOAT_EQ(o.localPosition().y, 0);  // two steps down from where the first move began
}

TEST_F(WorldTest, ClickNeedsPressAndReleaseOnTheSameButtonAndTopmostWins) {
    // The headless output is 540 x 960: canvas (0,0) is pixel (270, 480).
    auto makeButton = [&](const std::string& n, int* hits) {
        GameObject& o = make(n);
        o.setSize({200, 200});
        o.addComponent<Image>();
        o.addComponent<Button>()->addListener([hits] { ++*hits; });
        return &o;
    };
    int below = 0, above = 0;
    makeButton("below", &below);
    GameObject* top = makeButton("above", &above);
    world.injectInput({InputType::PointerDown, 270, 480});
    world.injectInput({InputType::PointerUp, 270, 480});
    world.step();
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    // Released somewhere else: no click.
    world.injectInput({InputType::PointerDown, 270, 480});
    world.injectInput({InputType::PointerUp, 10, 10});
    world.step();
    EXPECT_EQ(above, 1);
    // Not interactable: nothing, and the button below does not get it either.
    top->getComponent<Button>()->interactable = false;
    world.injectInput({InputType::PointerDown, 270, 480});
    world.injectInput({InputType::PointerUp, 270, 480});
    world.step();
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
}

// A clip keeps what is drawn below it, and what a press can reach there, inside its
// rectangle (a card whose star bounces past its top edge).
TEST(WorldClip, AClipKeepsItsSubtreesPicturesAndPressesInsideItsRectangle) {
    auto recorder = std::make_unique<bench::Recorder>(540, 960);
    bench::Recorder& r = *recorder;
    HeadlessBackend backend{0.1, std::move(recorder)};
    MemoryStore store;
    World world{backend, store};
    GameObject& card = world.createObject("card");
    card.setSize({200, 100});
    card.addComponent<RectClip>();
    GameObject& star = world.createObject("star", &card);
    star.setSize({150, 150});
    star.setLocalPosition({0, 60, 0});  // reaches 135 up, the card 50
    star.addComponent<Image>();
    int clicks = 0;
    star.addComponent<Button>()->addListener([&] { ++clicks; });
    world.render();
    // Canvas to pixels at 540 x 960: half scale, canvas (0,0) at pixel (270, 480).
    ASSERT_GE(r.calls.size(), 3u);  // the frame's own end lifts any clip once more
    EXPECT_EQ(r.calls[0].kind, bench::DrawCall::Clip);
    EXPECT_EQ(r.calls[0].dst.x, 220);
    EXPECT_EQ(r.calls[0].dst.y, 455);
    EXPECT_EQ(r.calls[0].dst.w, 100);
    EXPECT_EQ(r.calls[0].dst.h, 50);
    EXPECT_EQ(r.calls[1].kind, bench::DrawCall::Picture);
    EXPECT_EQ(r.calls[2].kind, bench::DrawCall::NoClip);
    auto tap = [&](float y) {
        world.injectInput({InputType::PointerDown, 270, y});
        world.injectInput({InputType::PointerUp, 270, y});
        world.step();
    };
    tap(480 - 55);  // canvas y 110: on the star, above the card
    EXPECT_EQ(clicks, 0);
    tap(480 - 10);  // canvas y 20: on the star, inside the card
    EXPECT_EQ(clicks, 1);
}

// A refused click (the button takes none) is told apart from a miss; a tap at a canvas
// point follows the pointer's rules now, without touching a press in progress.
TEST_F(WorldTest, RefusedClicksAndTapsAtAPointFollowThePointersRules) {
    GameObject& o = make("button");
    o.setSize({200, 200});
    o.addComponent<Image>();
    Button* b = o.addComponent<Button>();
    int clicks = 0, refusals = 0;
    b->addListener([&clicks] { ++clicks; });
    b->onRefused.push_back([&refusals] { ++refusals; });
    struct Case {
        bool interactable, enabled, shown;
        int clicks, refusals;
    };
    for (const Case& c : {Case{true, true, true, 1, 0}, Case{false, true, true, 0, 1},
                          Case{true, false, true, 0, 1}, Case{true, true, false, 0, 0}}) {
        clicks = refusals = 0;
        b->interactable = c.interactable;
        b->setEnabled(c.enabled);
        o.setActive(c.shown);
        world.injectInput({InputType::PointerDown, 270, 480});
        world.injectInput({InputType::PointerUp, 270, 480});
        world.step();
        EXPECT_EQ(world.tapAt({0, 0}), c.shown ? b : nullptr);
        EXPECT_EQ(clicks, 2 * c.clicks);
        EXPECT_EQ(refusals, 2 * c.refusals);
    }
    // A press held on the button survives a tap elsewhere and still clicks on release.
    o.setActive(true);
    b->interactable = true;
    b->setEnabled(true);
    clicks = 0;
    world.injectInput({InputType::PointerDown, 270, 480});
    world.step();
    EXPECT_EQ(world.tapAt({400, 800}), nullptr);
    world.injectInput({InputType::PointerUp, 270, 480});
    world.step();
    EXPECT_EQ(clicks, 1);
}

// Keys reach the frame that follows them, in order, repeats marked; the arrows' old
// questions read the same events.
TEST_F(WorldTest, KeysPassThroughForOneFrame) {
    world.injectInput({.type = InputType::KeyDown, .key = Key::Left});
    world.injectInput({.type = InputType::KeyDown, .key = Key::Down, .repeat = true});
    world.injectInput({.type = InputType::KeyDown, .key = keyOfChar('U')});
    world.step();
    ASSERT_EQ(world.keyPresses().size(), 3u);
    EXPECT_EQ(world.keyPresses()[2].key, keyNamed("u"));
    EXPECT_TRUE(world.keyPressed(Key::Left));
    EXPECT_FALSE(world.downKey()) << "a held key's repeat";
    EXPECT_TRUE(world.keyPressed(Key::Down, true));
    world.step();
    EXPECT_TRUE(world.keyPresses().empty());
    for (auto [name, key] : std::vector<std::pair<std::string, Key>>{{"enter", Key::Enter},
                                                                     {"space", Key::Space},
                                                                     {"right", Key::Right},
                                                                     {"7", keyOfChar('7')},
                                                                     {"P", keyOfChar('p')},
                                                                     {"pp", Key::None},
                                                                     {"", Key::None},
                                                                     {"%", Key::None}})
        EXPECT_EQ(keyNamed(name), key) << name;
}

TEST_F(WorldTest, EndPressDropsThePressInProgressAndTheNextPressClicks) {
    GameObject& o = make("button");
    o.setSize({200, 200});
    o.addComponent<Image>();
    int hits = 0;
    Button* b = o.addComponent<Button>();
    b->addListener([&hits] { ++hits; });
    world.injectInput({InputType::PointerDown, 270, 480});
    world.step();
    EXPECT_TRUE(b->pressedVisual);
    world.endPress();  // the caller's screen changed under the held pointer
    EXPECT_FALSE(b->pressedVisual);
    world.injectInput({InputType::PointerUp, 270, 480});
    world.step();
    EXPECT_EQ(hits, 0);
    world.injectInput({InputType::PointerDown, 270, 480});
    world.injectInput({InputType::PointerUp, 270, 480});
    world.step();
    EXPECT_EQ(hits, 1);
}

}  // namespace

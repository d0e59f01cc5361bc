// Falling leaves, the star sequencer and the effect selector, on the scene builders'
// own objects in a headless world with a fixed frame time and seed.
#include <gtest/gtest.h>

#include "engine/headless/headless_backend.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/common/game_context.h"
#include "game/scenes/decor_parts.h"
#include "game/shell/leafs.h"
#include "game/shell/star_fx_controller.h"
#include "game/shell/vfx_controller.h"

using namespace eng;

namespace {

// Members are built from top to bottom and destroyed in reverse, so the world, which is made from
// the backend and the store, goes before them and the context goes last. Keep that order when
// adding members. Each world.step() moves the clock on by the backend's 0.1 s.
struct DecorTest : ::testing::Test {
    GameContext context;  // the game's, as the world's objects would have it
    HeadlessBackend backend{0.1};
    MemoryStore store;
    World world{backend, store};

    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        Resources::setRoot(TT_ASSET_DIR);
        Random::seed(7);
    }
    // Runs whole frames of 0.1 s. The added 0.5 rounds to the nearest count: 0.3 / 0.1 comes out
    // just under 3 in floating point, and a plain cast would run 2 frames instead of 3.
    void advance(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / 0.1 + 0.5); i < n; ++i) world.step();
    }
    // A spawner over `n` leaves that drift down by 100 units a second, as a scene would build them.
    LeafsManager& spawner(int n) {
        GameObject& m = world.createObject("Leafs");
        m.setLocalPosition({0, 1000, 0});
        for (int i = 0; i < n; ++i) {
            GameObject& leaf = world.createObject("Leaf" + std::to_string(i + 1), &m);
            leaf.setSize({60, 60});
            // Leaves stand 200 apart from x -300, so four of them sit at -300, -100, 100 and 300,
            // all at the parent's height of 1000.
            leaf.setLocalPosition({-300.0f + 200 * i, 0, 0});
            leaf.setActive(false);
            leaf.addComponent<LeafsScript>();
            // The end value is an offset for each loop, not a target: with endless loops the leaf
            // goes 1000, 900, 800 and on down, instead of jumping back to the top every second.
            leaf.addComponent<TweenAnimation>(std::vector<TweenDef>{{.id = "Move",
                                                                     .kind = TweenKind::Move,
                                                                     .endValue = {0, -100, 0},
                                                                     .duration = 1,
                                                                     .ease = Ease::Linear,
                                                                     .loops = -1}});
            leaf.addComponent<TriggerVolume>();
        }
        // The manager goes on last, when its children exist; the tests read a filled Leafs before
        // the first frame has run.
        return *m.addComponent<LeafsManager>();
    }
    // Counts the leaves' own active flags, whatever the state of their parents.
    static int shown(const LeafsManager& m) {
        int n = 0;
        for (auto& l : m.Leafs) n += l->activeSelf();
        return n;
    }
};

TEST_F(DecorTest, LeavesStartOneAtATimeAfterOneSecondThenEveryThreeAndLeaveLeavesInFlightAlone) {
    LeafsManager& m = spawner(4);
    ASSERT_EQ(m.Leafs.size(), 4u);
    EXPECT_EQ(m.Leafs[2]->name, "Leaf3");  // child order
    // Nine frames, one short of the first call at 1.0 s.
    advance(0.9);
    EXPECT_EQ(shown(m), 0);
    advance(0.1);
    ASSERT_EQ(shown(m), 1);  // four hidden: the call shows exactly one
    for (auto& l : m.Leafs)
        if (l->activeSelf()) {
            // Showing a leaf must also set its tween going, or it would hang at the top.
            EXPECT_TRUE(l->getComponent<TweenAnimation>()->isPlaying());
        }
    // Now at 3.9 s, one frame before the second call at 4.0 s.
    advance(2.9);
    EXPECT_EQ(shown(m), 1);
    advance(0.1);
    // The draw may fall on the leaf already in flight, which is then left alone, so the count here
    // is 1 or 2.
    EXPECT_LE(shown(m), 2);  // at most one more per call

    // All four in flight: calls show nothing and keep coming every 3 seconds.
    for (auto& l : m.Leafs) l->setActive(true);
    // The clock stands at 4.0 s, so each pass spans exactly one call, at 7, 10 and 13 s. No
    // catcher exists in this test, so no leaf can hide in between.
    for (int call = 0; call < 3; ++call) {
        EXPECT_TRUE(m.IsInvoking("LeafActivate"));
        advance(3.0);
        EXPECT_EQ(shown(m), 4);
    }
}

TEST_F(DecorTest, ALeafThatMeetsAVolumeHidesAtOnceAndALaterCallStartsItAgainFromTheTop) {
    LeafsManager& m = spawner(1);
    GameObject& catcher = world.createObject("Catcher");
    catcher.setLocalPosition({0, 640, 0});
    // Centred on y 640 and 40 high, the catcher covers 620 to 660, and it is wide enough for any
    // leaf's x.
    catcher.setSize({2000, 40});
    catcher.addComponent<TriggerVolume>();
    GameObject& leaf = *m.Leafs[0];
    advance(1.0);
    ASSERT_TRUE(leaf.activeSelf());
    // From y 1000 down at 100 a second, the leaf's lower edge (30 below its centre)
    // meets the catcher's upper edge (660) about 3 s after the start.
    advance(2.8);
    // At 3.8 s the leaf has fallen for 2.8 s: its centre is near 720 and its lower edge near 690,
    // still 30 above the catcher.
    EXPECT_TRUE(leaf.activeSelf());
    advance(0.3);
    // The call at 4.0 s came while the leaf was still falling and changed nothing visible; by 4.1
    // s its lower edge has reached 660.
    EXPECT_FALSE(leaf.activeSelf());
    // The leaf drops 10 units a frame, so a tolerance of 12 allows for the contact being noticed
    // one frame early or late.
    EXPECT_NEAR(leaf.worldPosition().y - 30, 660, 12);
    // The call at 7 s draws it again (the only leaf) and starts it from the top.
    advance(3.0);
    ASSERT_TRUE(leaf.activeSelf());
    // The clock reads 7.1 s, one frame after the restart. Even the fastest draw, -350 a second,
    // takes only about 35 off the 1000 in that time.
    EXPECT_GT(leaf.worldPosition().y, 900);  // back at the top (it hid near 690)
    EXPECT_LE(leaf.worldPosition().y, 1000);
}

TEST_F(DecorTest, ALeafsNewEndValueTakesEffectAtItsNextStartNotDuringThisFall) {
    LeafsManager& m = spawner(1);
    GameObject& leaf = *m.Leafs[0];
    auto* tw = leaf.getComponent<TweenAnimation>();
    advance(1.0);
    ASSERT_TRUE(leaf.activeSelf());
    // The call that showed the leaf has already given the tween a new end value, though the
    // running fall was started with the old one.
    const float drawn = tw->endValue().y;
    EXPECT_GE(drawn, -350);
    EXPECT_LE(drawn, -50);
    float y0 = leaf.localPosition().y;
    advance(1.0);
    EXPECT_NEAR(leaf.localPosition().y - y0, -100, 1e-3);  // this fall still runs at the built -100 a second
    // Hidden by hand at 2.0 s, since there is no catcher here to do it and a call leaves a leaf in
    // flight alone.
    leaf.setActive(false);
    advance(2.0);  // the call at 4 s starts it again
    ASSERT_TRUE(leaf.activeSelf());
    y0 = leaf.localPosition().y;
    advance(1.0);
    // The value read during the first fall is the speed of the second. It was saved in a variable
    // because the restart draws another value for the fall after this one.
    EXPECT_NEAR(leaf.localPosition().y - y0, drawn, 1e-3);
}

TEST_F(DecorTest, LeafDrawsCoverTheRangeBetweenItsBoundsGivenFirstMinusFiftyThenMinusThreeFifty) {
    LeafsManager& m = spawner(1);
    auto* tw = m.Leafs[0]->getComponent<TweenAnimation>();
    // Both start outside the range on the wrong side, so the first draw replaces them both.
    float lo = 0, hi = -1000;
    for (int i = 0; i < 300; ++i) {
        // The leaf must be hidden before each direct call, because a call that finds it in flight
        // does not start it. No frame runs in this loop.
        m.Leafs[0]->setActive(false);
        m.LeafActivate();
        lo = std::min(lo, tw->endValue().y);
        hi = std::max(hi, tw->endValue().y);
    }
    // The first bound can be drawn and the second stays out of reach: these draws include -50
    // itself but no -350. Hitting -50 exactly within 300 draws depends on the seed fixed in SetUp.
    EXPECT_GT(lo, -350);
    EXPECT_LT(lo, -330);
    EXPECT_EQ(hi, -50);
}

TEST_F(DecorTest, SceneLeavesDriftDownAndTheCatcherBelowTheScreenHidesEveryOne) {
    GameObject& menu = world.createObject("Menu");
    scene::buildLeaves(menu);
    auto* m = menu.findChild("Leafs")->getComponent<LeafsManager>();
    ASSERT_EQ(m->Leafs.size(), 6u);
    int starts = 0, hides = 0;
    // Last frame's state of each leaf. A start or a hide is counted only where the state changes,
    // and all leaves count as hidden before the first frame.
    std::vector<bool> was(6, false);
    for (int f = 0; f < 600; ++f) {  // a minute
        world.step();
        for (size_t i = 0; i < 6; ++i) {
            bool now = m->Leafs[i]->activeSelf();
            if (now && !was[i]) ++starts;
            if (!now && was[i]) {
                ++hides;
                EXPECT_LT(m->Leafs[i]->worldPosition().y, -960) << "hidden only below the screen";
            }
            was[i] = now;
        }
    }
    // Calls at 1, 4, 7 and so on to 58 s make 20 in the minute; some find their leaf in flight and
    // start nothing, so the bound is a loose one.
    EXPECT_GE(starts, 8);
    // At most six leaves can still be in flight when the minute ends; every other start must have
    // ended in a hide.
    EXPECT_GE(hides, starts - 6);
}

// ---- star sequencer ----

struct Sequence {
    starFxController* seq;
    std::vector<GameObject*> stars;
};

// Builds a sequencer over three child stars. ea is how many of them it lights and delay the
// seconds between steps; both are set before the first frame, and the stars are lit in the order
// they are added here.
Sequence makeSequence(World& w, int ea, float delay) {
    GameObject& root = w.createObject("Stars");
    auto* seq = root.addComponent<starFxController>();
    seq->ea = ea;
    seq->delay = delay;
    Sequence s{seq, {}};
    for (int i = 0; i < 3; ++i) {
        GameObject& star = w.createObject("Star" + std::to_string(i + 1), &root);
        seq->starFX.emplace_back(&star);
        s.stars.push_back(&star);
    }
    return s;
}

TEST_F(DecorTest, SequencerTimingsAndTheDownArrowStartingOver) {
    Sequence s = makeSequence(world, 3, 0.5f);
    EXPECT_EQ(starFxController::myStarFxController().get(), s.seq);
    // The stars stand shown until the first frame's Reset.
    struct Row {
        double at;
        int lit;
        bool end;
    };
    // With a delay of 0.5 s, star n lights at n times 0.5 s, and the end comes one more delay
    // after the third star, at 2.0 s rather than 1.5 s.
    const Row rows[] = {{0.1, 0, false}, {0.4, 0, false}, {0.5, 1, false}, {0.9, 1, false}, {1.0, 2, false},
                        {1.5, 3, false}, {1.9, 3, false}, {2.0, 3, true},  {3.0, 3, true}};
    auto lit = [&] {
        int n = 0;
        for (auto* st : s.stars) n += st->activeSelf();
        return n;
    };
    for (const Row& r : rows) {
        while (world.time().time + 1e-6 < r.at) world.step();
        EXPECT_EQ(lit(), r.lit) << "at " << r.at;
        EXPECT_EQ(s.seq->isEnd, r.end) << "at " << r.at;
        if (r.lit > 0 && !r.end) {
            // The newest lit star is the one at index lit - 1, so together with the count this
            // checks that they light in order.
            EXPECT_TRUE(s.stars[r.lit - 1]->activeSelf());
        }
    }
    EXPECT_EQ(s.seq->currentEa, 0);  // finished: the count goes back, the stars stay lit

    world.injectInput({.type = InputType::KeyDown, .key = Key::Down});
    world.step();  // 3.1
    // The key's own frame hides all the stars and clears the end flag; the delay is counted anew
    // from that frame, 3.1 s, so the first star is due at 3.6 s.
    EXPECT_EQ(lit(), 0);
    EXPECT_FALSE(s.seq->isEnd);
    advance(0.4);
    EXPECT_EQ(lit(), 0);
    advance(0.1);  // 0.5 s after the key
    EXPECT_EQ(lit(), 1);
}

TEST_F(DecorTest, SequencerWithNoStarsFinishesAfterOneDelayAndTheLatestCreatedIsTheRegisteredOne) {
    Sequence a = makeSequence(world, 0, 0.5f);
    Sequence b = makeSequence(world, 0, 0.3f);
    EXPECT_EQ(starFxController::myStarFxController().get(), b.seq);
    advance(0.3);
    EXPECT_TRUE(b.seq->isEnd);
    EXPECT_FALSE(a.seq->isEnd);
    advance(0.2);
    EXPECT_TRUE(a.seq->isEnd);
    // Stars are created shown, so with ea 0 it is the sequencer that has hidden them.
    for (auto* st : a.stars) EXPECT_FALSE(st->activeSelf());
    world.destroy(&b.seq->gameObject());
    world.step();
    // Once the registered sequencer is destroyed the answer is null; it does not fall back to the
    // older one, which still exists.
    EXPECT_EQ(starFxController::myStarFxController().get(), nullptr);  // gone, not dangling
}

// ---- effect selector ----

struct SelectorTest : DecorTest {
    vfxController* vfx = nullptr;
    void SetUp() override {
        DecorTest::SetUp();
        GameObject& room = world.createObject("Effects");
        vfx = &scene::buildEffectControls(
            room, nullptr, [] { return true; }, [] { return true; });
    }
    // The names come in the order the world finds them, and the tests compare whole lists, so that
    // order matters: the background stands before the star effect.
    std::vector<std::string> effects() {
        std::vector<std::string> names;
        for (GameObject* o : world.findWithTag("Effects")) names.push_back(o->name);
        return names;
    }
};

TEST_F(SelectorTest, FirstChangeUsesTheDefaultsForTheOtherSelections) {
    EXPECT_TRUE(effects().empty());  // nothing until the first change
    vfx->ChangedLevel(2);
    // A star effect's name holds the style and the variant, each counted from 1: selections 0 and
    // 0 give StarFx1_1, and style 2 gives StarFx3_1. A background's number is the selection
    // itself, 1 by default.
    EXPECT_EQ(effects(), (std::vector<std::string>{"BgFx1", "StarFx1_1"}));
    ASSERT_NE(starFxController::myStarFxController().get(), nullptr);
    EXPECT_EQ(starFxController::myStarFxController()->ea, 2);
    EXPECT_EQ(starFxController::myStarFxController()->gameObject().parent()->name, "StarFx1_1");
    world.step();
    vfx->ChangedStarFX(1);
    // The replacements exist at once, but the replaced effects leave only with the next frame, so
    // the list is read after a step.
    world.step();
    EXPECT_EQ(effects(), (std::vector<std::string>{"BgFx1", "StarFx1_2"}));  // the old ones went
    EXPECT_EQ(vfx->DesStarFxObjs.size(), 2u);
}

TEST_F(SelectorTest, BackgroundZeroIsNoneAndAStyleOutsideTheFiveCreatesTheBackgroundOnly) {
    vfx->ChangedStarImage(2);
    world.step();
    vfx->ChangedBgFx(0);
    world.step();
    EXPECT_EQ(effects(), std::vector<std::string>{"StarFx3_1"});

    vfx->ChangedBgFx(2);
    world.step();
    starFxController* before = starFxController::myStarFxController().get();
    // A value that neither level would give, so the 3 seen below must come from ChangedLevel.
    before->ea = 1;
    vfx->ChangedLevel(3);
    world.step();
    starFxController* seq = starFxController::myStarFxController().get();
    ASSERT_NE(seq, nullptr);
    vfx->ChangedStarImage(5);
    // Style 5 lies outside 0 to 4 and makes no new sequencer, so nothing writes to the registered
    // one. It is read before the step, because the step removes it.
    EXPECT_EQ(seq->ea, 3);  // unchanged
    world.step();
    EXPECT_EQ(effects(), std::vector<std::string>{"BgFx2"});
    // The list keeps two entries though only the background exists, so its size is no count of
    // live effects.
    EXPECT_EQ(vfx->DesStarFxObjs.size(), 2u);
}

TEST_F(SelectorTest, StylesAndBackgroundsLookDifferent) {
    // Finds an effect by the start of its name, so the style number does not matter, and returns
    // the sprite of its first star or particle. If several match, the last one counts; if none
    // does, the result is null and the assertion below catches it.
    auto spriteOf = [&](const char* path) {
        GameObject* fx = nullptr;
        for (GameObject* o : world.findWithTag("Effects"))
            if (o->name.rfind(path, 0) == 0) fx = o;
        return fx ? fx->findPath(std::string(path[0] == 'S' ? "Stars/Star1" : "Particles/P1"))
                        ->getComponent<Image>()
                        ->sprite.value()
                  : nullptr;
    };
    vfx->ChangedStarImage(0);
    SpriteRef gold = spriteOf("StarFx"), sparkles = spriteOf("BgFx");
    world.step();
    vfx->ChangedStarImage(1);
    vfx->ChangedBgFx(2);
    SpriteRef glow = spriteOf("StarFx"), snow = spriteOf("BgFx");
    ASSERT_TRUE(gold && glow && sparkles && snow);
    EXPECT_NE(gold->name, glow->name);
    EXPECT_NE(sparkles->name, snow->name);
}

}  // namespace

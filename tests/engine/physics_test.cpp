// Trigger volumes: begin contacts reach the components of both objects, once per touch.
#include <gtest/gtest.h>

#include "engine/headless/headless_backend.h"
#include "engine/physics.h"
#include "engine/tween.h"
#include "engine/world.h"

using namespace eng;

namespace {

struct Toucher : Component {
    std::vector<std::string> touched;
    void OnTriggerEnter(GameObject& other) override { touched.push_back(other.name); }
};

struct PhysicsTest : ::testing::Test {
    HeadlessBackend backend{0.1};
    MemoryStore store;
    World world{backend, store};

    GameObject& volume(const std::string& name, Vec3 pos, Vec2 size) {
        GameObject& o = world.createObject(name);
        o.setLocalPosition(pos);
        o.setSize(size);
        o.addComponent<TriggerVolume>();
        o.addComponent<Toucher>();
        return o;
    }
    static Toucher& hooks(GameObject& o) { return *o.getComponent<Toucher>(); }
};

TEST_F(PhysicsTest, MovingIntoAVolumeCallsBothSidesOnceUntilTheyPartAndMeetAgain) {
    GameObject& leaf = volume("leaf", {0, 500, 0}, {100, 100});
    GameObject& floor = volume("floor", {0, -500, 0}, {1000, 100});
    world.step();
    EXPECT_TRUE(hooks(leaf).touched.empty());

    leaf.setLocalPosition({0, -470, 0});
    world.step();
    EXPECT_EQ(hooks(leaf).touched, std::vector<std::string>{"floor"});
    EXPECT_EQ(hooks(floor).touched, std::vector<std::string>{"leaf"});
    // Still touching: no new contact.
    world.step();
    EXPECT_EQ(hooks(leaf).touched.size(), 1u);

    leaf.setLocalPosition({0, 500, 0});
    world.step();
    leaf.setLocalPosition({0, -500, 0});
    world.step();
    EXPECT_EQ(hooks(leaf).touched.size(), 2u);
}

TEST_F(PhysicsTest, AHiddenObjectsVolumeIsOffAndShowingItAgainIsANewTouch) {
    GameObject& leaf = volume("leaf", {0, -500, 0}, {100, 100});
    volume("floor", {0, -500, 0}, {1000, 100});
    leaf.setActive(false);
    world.step();
    EXPECT_TRUE(hooks(leaf).touched.empty());  // a hidden object never touches
    leaf.setActive(true);
    world.step();
    ASSERT_EQ(hooks(leaf).touched.size(), 1u);
    leaf.setActive(false);
    world.step();
    leaf.setActive(true);
    world.step();
    EXPECT_EQ(hooks(leaf).touched.size(), 2u);
}

TEST_F(PhysicsTest, VolumesFollowTweensAndParentsAndLeaveWithTheirObjects) {
    GameObject& parent = world.createObject("parent");
    parent.setLocalPosition({300, 0, 0});
    GameObject& leaf = world.createObject("leaf", &parent);
    leaf.setSize({80, 80});
    leaf.setLocalPosition({0, 800, 0});
    leaf.addComponent<TriggerVolume>();
    auto* hook = leaf.addComponent<Toucher>();
    auto* tw = leaf.addComponent<TweenAnimation>(std::vector<TweenDef>{{.id = "Fall",
                                                                        .kind = TweenKind::Move,
                                                                        .endValue = {0, -1600, 0},
                                                                        .duration = 2.0f,
                                                                        .ease = Ease::Linear}});
    // Under the parent's x only: a volume at x = 0 would never be met.
    volume("miss", {0, -800, 0}, {100, 100});
    volume("floor", {300, -800, 0}, {100, 100});
    tw->play();
    for (int i = 0; i < 25; ++i) world.step();
    EXPECT_EQ(hook->touched, std::vector<std::string>{"floor"});

    EXPECT_EQ(world.physics().volumeCount(), 3u);
    world.destroy(&parent);
    world.step();
    EXPECT_EQ(world.physics().volumeCount(), 2u);
}

TEST_F(PhysicsTest, AVolumeThatGrowsOrShrinksInPlaceMeetsAnew) {
    // Nothing moves: only the sizes change, and each change still counts.
    GameObject& leaf = volume("leaf", {0, 0, 0}, {100, 100});
    volume("floor", {0, -200, 0}, {1000, 100});
    for (int i = 0; i < 3; ++i) world.step();
    EXPECT_TRUE(hooks(leaf).touched.empty());
    leaf.setSize({100, 320});
    world.step();
    world.step();
    EXPECT_EQ(hooks(leaf).touched.size(), 1u);
    leaf.setScale(0.5f);
    world.step();
    leaf.setScale(1.0f);
    world.step();
    EXPECT_EQ(hooks(leaf).touched.size(), 2u);
}

TEST_F(PhysicsTest, VolumesMeetOnlyWhenEachLayerIsInTheOthersMask) {
    GameObject& a = volume("a", {}, {100, 100});
    GameObject& b = volume("b", {50, 0, 0}, {100, 100});
    GameObject& floor = volume("floor", {0, 40, 0}, {400, 40});
    for (GameObject* leaf : {&a, &b}) {
        leaf->getComponent<TriggerVolume>()->layer = 2;
        leaf->getComponent<TriggerVolume>()->meets = 1;
    }
    world.step();
    EXPECT_EQ(hooks(a).touched, std::vector<std::string>{"floor"});
    EXPECT_EQ(hooks(b).touched, std::vector<std::string>{"floor"});
    EXPECT_EQ(hooks(floor).touched.size(), 2u);
}

TEST_F(PhysicsTest, AHookMayDestroyWhatItTouched) {
    struct Eater : Component {
        void OnTriggerEnter(GameObject& other) override { world().destroy(&other); }
    };
    GameObject& a = world.createObject("a");
    a.setSize({100, 100});
    a.addComponent<TriggerVolume>();
    a.addComponent<Eater>();
    GameObject& b = volume("b", {}, {100, 100});
    ObjectRef bh(&b);
    world.step();
    world.step();
    EXPECT_FALSE(bh);
}

}  // namespace

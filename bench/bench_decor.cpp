// Decorations' cost per frame: the trigger-volume step and a menu frame with its
// leaves and a background effect.
#include <benchmark/benchmark.h>

#include "engine/headless/headless_backend.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "game/scenes/decor_parts.h"
#include "game/shell/vfx_controller.h"

using namespace eng;

namespace {

// `n` volumes drifting down through a catcher, one world step each iteration.
void BM_TriggerStep(benchmark::State& state) {
    HeadlessBackend backend;
    MemoryStore store;
    World world(backend, store);
    std::vector<GameObject*> movers;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject& o = world.createObject("v");
        o.setSize({60, 60});
        o.setLocalPosition({float(i % 20) * 50 - 500, float(i / 20) * 80, 0});
        o.addComponent<TriggerVolume>();
        movers.push_back(&o);
    }
    world.createObject("floor").addComponent<TriggerVolume>()->size = {2000, 40};
    float dy = -3;
    for (auto _ : state) {
        for (GameObject* o : movers) o->setLocalPosition(o->localPosition() + Vec3{0, dy, 0});
        if (movers[0]->localPosition().y < -900 || movers[0]->localPosition().y > 900) dy = -dy;
        world.step();
    }
}
BENCHMARK(BM_TriggerStep)->Arg(8)->Arg(100)->Unit(benchmark::kMicrosecond);

// A menu's decorations alone: six leaves, their catcher and the blossom background.
void BM_DecoratedFrame(benchmark::State& state) {
    Resources::setRoot(TT_ASSET_DIR);
    Random::seed(1);
    HeadlessBackend backend;
    MemoryStore store;
    World world(backend, store);
    GameObject& menu = world.createObject("Menu");
    scene::buildLeaves(menu);
    GameObject& room = world.createObject("Room");
    auto& vfx = scene::buildEffectControls(
        room, nullptr, [] { return false; }, [] { return true; });
    vfx.ChangedBgFx(3);
    for (int i = 0; i < 600; ++i) world.step();  // leaves in flight
    for (auto _ : state) world.step();
}
BENCHMARK(BM_DecoratedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Figures for the board, the frame loop and the tray. Run with scripts/bench.
#include <benchmark/benchmark.h>

#include <ctime>

#include "engine/sdl/sdl_backend.h"
#include "game/common/scene_config.h"
#include "game/devtools/autoplay.h"
#include "game/scenes/game_scene.h"
#include "support/harness.h"

using testing_support::Harness;
using testing_support::HarnessOptions;
using namespace eng;

namespace {

double cpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

testing_support::HarnessOptions HarnessOptionsFor449() { return {.level = 449, .memoryStore = true}; }

// The level controller's set-up and generation alone, on a loaded scene whose board
// has been cleared: what a scene load spends on the board.
void BM_BoardSetup(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    Harness h({.level = level, .memoryStore = true});
    // The scene's templates and references, kept before the original controller goes.
    struct Fields {
        float bonus, drop;
        Template tile, flying, coin;
        ObjectRef point, stack, hand;
        Handle<Text> undo, hint, shuffle;
        SpriteRef fill, empty;
    };
    GameManager& p = h.gm();
    Fields f{p.BonusTimeAdded, p.DropTimeSpeed,     p.GridObject, p.GridObjectAnimate, p.CoinPrefeb,
             p.AnimationPoint, p.Stackobjectparent, p.Hand,       p.UndoText,          p.HintText,
             p.RefreshText,    p.starfill,          p.starempty};
    // The set-up may have replaced the board container; give the new controller the scene's one.
    ObjectRef grid(h.world().find("Grid"));
    Template tmpl{"GameManagerCopy", [&](GameObject& root) {
                      auto* g = root.addComponent<GameManager>();
                      g->GameStartingTime = scene::kGameStartingTime;
                      g->BonusTimeAdded = f.bonus;
                      g->DropTimeSpeed = f.drop;
                      g->NumberofObjects = scene::kNumberofObjects;
                      g->VarietyOfObjects = scene::kVarietyOfObjects;
                      g->GridObject = f.tile;
                      g->GridObjectAnimate = f.flying;
                      g->CoinPrefeb = f.coin;
                      g->AnimationPoint = f.point;
                      g->Gridobjectparent = grid;
                      g->Stackobjectparent = f.stack;
                      g->UndoText = f.undo;
                      g->HintText = f.hint;
                      g->RefreshText = f.shuffle;
                      g->Hand = f.hand;
                      g->starfill = f.fill;
                      g->starempty = f.empty;
                  }};
    auto clear = [&](GameManager& g) {
        for (auto& t : g.AllObjects) h.world().destroy(t.get());
        h.world().destroy(&g.gameObject());
        h.world().step();
    };
    clear(p);
    for (auto _ : state) {
        GameObject& root = h.world().instantiate(tmpl, nullptr);
        state.PauseTiming();
        GameManager* g = root.getComponent<GameManager>();
        if (static_cast<int>(g->AllObjects.size()) != g->NumberofObjects)
            state.SkipWithError("board not built");
        clear(*g);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BoardSetup)->Arg(1)->Arg(6)->Arg(100)->Arg(449)->Unit(benchmark::kMicrosecond);

// The whole game scene load (every panel, template and the board).
void BM_SceneLoad(benchmark::State& state) {
    Harness h({.level = static_cast<int>(state.range(0)), .memoryStore = true});
    for (auto _ : state) h.world().loadSceneNow(scene::kGameSceneNumber);
}
BENCHMARK(BM_SceneLoad)->Arg(1)->Arg(449)->Unit(benchmark::kMicrosecond);

// One idle frame of the level-449 scene: update and layout, no rendering.
void BM_IdleFrame449(benchmark::State& state) {
    Harness h({.level = 449, .memoryStore = true});
    h.advance(1.5);  // past the grid's switch-off
    for (auto _ : state) h.world().step();
}
BENCHMARK(BM_IdleFrame449)->Unit(benchmark::kMicrosecond);

// One frame of the level-449 board while playing: flying copies and a column drop
// running, update without rendering.
void BM_PlayingFrame449(benchmark::State& state) {
    auto h = std::make_unique<Harness>(HarnessOptionsFor449());
    h->advance(1.5);
    int column = 1;
    for (auto _ : state) {
        state.PauseTiming();
        if (h->gm().Stackobjectparent->childCount() >= 6) {
            h.reset();
            h = std::make_unique<Harness>(HarnessOptionsFor449());
            h->advance(1.5);
        }
        // Tap the lowest shown tile of the next column, then let the flight begin.
        h->session().tapTile(column, 141);
        column = column % 7 + 1;
        h->world().step();
        h->world().step();
        state.ResumeTiming();
        h->world().step();
    }
}
BENCHMARK(BM_PlayingFrame449)->Unit(benchmark::kMicrosecond);

// One tray check on a tray of six landed copies, none matching.
void BM_TrayCheckOfSix(benchmark::State& state) {
    Harness h({.level = 5, .memoryStore = true});
    h.advance(1.2);
    GameManager& gm = h.gm();
    for (int x = 1; x <= 6; ++x) {
        for (auto& t : gm.AllObjects) {
            auto* r = t->getComponent<Objectscript>();
            if (r->posx == x && r->posy == 6) tile::icon(*t)->sprite = gm.Objects[x];
        }
        h.session().tapTile(x, 6);
        h.advance(0.35);
    }
    if (gm.StackObjects.size() != 6) state.SkipWithError("tray not six");
    GameObject* last = gm.StackObjects.back().get();
    for (auto _ : state) gm.StackCheck(last);
}
BENCHMARK(BM_TrayCheckOfSix)->Unit(benchmark::kNanosecond);

// The frame that takes a tap: the press and release on a tile the built-in player would
// choose, the tile leaving for the tray and the column above it dropping (from level
// 6), with update and layout but no rendering. Against the board's tile count.
void BM_TapFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    auto fresh = [&] {
        auto h = std::make_unique<Harness>(HarnessOptions{.level = level, .memoryStore = true});
        h->advance(1.5);
        return h;
    };
    auto h = fresh();
    state.counters["tiles"] = static_cast<double>(h->gm().AllObjects.size());
    for (auto _ : state) {
        state.PauseTiming();
        // A tile on screen the built-in player would take (no scrolling, no boosters).
        auto pick = [&]() -> GameObject* {
            dev::AutoplayMove m = dev::ChooseAutoplayMove(h->gm(), false);
            return m.kind == dev::AutoplayMove::Kind::Tap ? m.tile : nullptr;
        };
        GameObject* t = pick();
        if (!t || h->gm().Stackobjectparent->childCount() >= 5) {
            // The old run goes first: its end resets the process-wide state (tips off,
            // the ad manager) that the new one has just set up.
            h.reset();
            h = fresh();
            t = pick();
        }
        auto* rec = t ? t->getComponent<Objectscript>() : nullptr;
        if (!rec || !h->session().tapTile(rec->posx, rec->posy)) {
            state.SkipWithError("no tile to tap");
            break;
        }
        const int inTray = h->gm().Stackobjectparent->childCount();
        state.ResumeTiming();
        h->world().step();
        state.PauseTiming();
        if (h->gm().Stackobjectparent->childCount() != inTray + 1)
            state.SkipWithError("the tap did not take");
        h->advance(0.6);  // the flight lands before the next tap
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TapFrame)->Arg(1)->Arg(6)->Arg(100)->Arg(449)->Unit(benchmark::kMicrosecond);

// One hit test at a shown tile of the level-449 board (a press does one, a release one).
void BM_HitTest449(benchmark::State& state) {
    Harness h({.level = 449, .memoryStore = true});
    h.advance(1.5);
    dev::AutoplayMove m = dev::ChooseAutoplayMove(h.gm(), false);
    if (!m.tile) {
        state.SkipWithError("no tile");
        return;
    }
    const Vec3 p = m.tile->worldPosition();
    for (auto _ : state) benchmark::DoNotOptimize(h.world().raycast({p.x, p.y}));
}
BENCHMARK(BM_HitTest449)->Unit(benchmark::kMicrosecond);

// A whole autoplayed level 6 at 60 frames per second: CPU time per simulated second.
void BM_AutoplayLevel6(benchmark::State& state) {
    double cpu = 0, simulated = 0;
    for (auto _ : state) {
        dev::SessionOptions so;
        so.autoplay = true;
        Harness h({.level = 6, .memoryStore = true, .session = so});
        double c0 = cpuSeconds();
        double t0 = h.world().time().realtimeSinceStartup;
        while (!h.session().finished() && h.world().time().realtimeSinceStartup < 600) h.session().frame();
        cpu += cpuSeconds() - c0;
        simulated += h.world().time().realtimeSinceStartup - t0;
    }
    state.counters["cpu_ms_per_sim_s"] = simulated > 0 ? 1000 * cpu / simulated : 0;
    state.counters["sim_s_per_level"] = simulated / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AutoplayLevel6)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

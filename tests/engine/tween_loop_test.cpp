// Endless drifts: they go on round after round, rest while hidden and go on when shown;
// an end value set mid-run waits for the next build.
#include <gtest/gtest.h>

#include "engine/headless/headless_backend.h"
#include "engine/tween.h"
#include "engine/world.h"

using namespace eng;

namespace {

TEST(TweenLoop, AnEndlessDriftRestsWhileItsParentIsHiddenAndGoesOnWhenShown) {
    HeadlessBackend backend{0.1};
    MemoryStore store;
    World world{backend, store};
    GameObject& layer = world.createObject("layer");
    GameObject& leaf = world.createObject("leaf", &layer);
    auto* tw = leaf.addComponent<TweenAnimation>(std::vector<TweenDef>{{.id = "Drift",
                                                                        .kind = TweenKind::Move,
                                                                        .endValue = {0, -100, 0},
                                                                        .duration = 1,
                                                                        .ease = Ease::Linear,
                                                                        .loops = -1}});
    tw->play();
    for (int i = 0; i < 25; ++i) world.step();
    EXPECT_NEAR(leaf.localPosition().y, -250, 1e-3);  // past the end of one round: rounds carry on
    tw->endValue() = {0, -1000, 0};
    for (int i = 0; i < 5; ++i) world.step();
    EXPECT_NEAR(leaf.localPosition().y, -300, 1e-3);  // built with -100: the new value waits

    layer.setActive(false);
    for (int i = 0; i < 20; ++i) world.step();
    EXPECT_NEAR(leaf.localPosition().y, -300, 1e-3);
    EXPECT_FALSE(tw->isPlaying());
    layer.setActive(true);
    for (int i = 0; i < 5; ++i) world.step();
    EXPECT_NEAR(leaf.localPosition().y, -350, 1e-3);

    tw->restart();  // back to the first round's start, built with the new end value
    EXPECT_NEAR(leaf.localPosition().y, 0, 1e-3);
    for (int i = 0; i < 5; ++i) world.step();
    EXPECT_NEAR(leaf.localPosition().y, -500, 1e-3);
}

}  // namespace

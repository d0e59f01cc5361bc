// Reduced motion: the drifting decorations stand still, the flights and slides are
// quicker, and nothing the game judges moves with it.
#include <gtest/gtest.h>

#include <string>

#include "game/board/game_manager.h"
#include "game/shell/canvas_manager.h"
#include "support/harness.h"

using namespace eng;
using testing_support::Harness;
using testing_support::HarnessOptions;

namespace {

std::string played(int level, double pace, int motion, bool boosters = false) {
    HarnessOptions o{.level = level,
                     .memoryStore = true,
                     .preset = {{"FirstTimeGame", 1}, {"LvlCounter", 9}, {"ReducedMotion", motion}}};
    o.session.autoplay = true;
    o.session.autoplayPace = pace;
    o.session.autoplayBoosters = boosters;
    Harness h(o);
    for (int i = 0; i < 400 && !h.session().finished(); ++i) h.advance(1.0);
    return h.session().autoplayResult();
}

// The same boards at the same paces end the same way, at the same clock, with the
// same boosters: a quick and a slow player, a tall board, a run with boosters.
TEST(ReducedMotion, TheSameBoardsEndTheSameWayAtTheSameClock) {
    struct Case {
        int level;
        double pace;
        bool boosters;
    };
    for (const Case& c :
         {Case{2, 0.8, false}, Case{6, 1.5, false}, Case{100, 0.8, false}, Case{30, 0.8, true}}) {
        SCOPED_TRACE(c.level);
        const std::string full = played(c.level, c.pace, 0, c.boosters);
        ASSERT_NE(full.find("outcome="), std::string::npos) << full;
        EXPECT_EQ(played(c.level, c.pace, 1, c.boosters), full);
    }
}

// Over the menu: the leaves and a background effect drift with full motion and stand
// still with reduced motion; a panel's pop-in ends in about a third of its time.
TEST(ReducedMotion, DecorationsStandStillAndPanelsOpenQuicker) {
    for (int motion : {0, 1}) {
        SCOPED_TRACE(motion);
        Harness h{{.playerFlow = true, .preset = {{"ReducedMotion", motion}}}};
        h.throughBoot();
        auto* cm = h.world().findComponent<CanvasManager>(true);
        ASSERT_NE(cm, nullptr);
        for (int i = 0; i < 1200 && !IsShown(cm->MainMenuPanel); ++i) {
            if (IsShown(cm->privacypanel)) h.session().click("Canvas/privacypanel/Image/Accept");
            h.frames(1);
        }
        h.advance(3.0);  // leaves on their way down
        ASSERT_TRUE(h.session().click("Canvas/MainMenuPanel/Image/Settings"));
        h.frames(1);
        GameObject& card = *cm->SettingPanel->child(0);
        h.advance(0.15);
        // Pop: up and back to its size; quicker, it is done by now.
        EXPECT_EQ(card.scale() == 1.0f, motion == 1) << card.scale();
        ASSERT_TRUE(h.session().click("Canvas/SettingPanel/Image/Tabs/Looks"));
        ASSERT_TRUE(h.session().click("Canvas/SettingPanel/Image/Looks/Effects/Background"));
        h.frames(2);
        std::vector<Vec3> before;
        auto positions = [&] {
            std::vector<Vec3> out;
            for (GameObject* o : h.world().findWithTag("Effects"))
                for (GameObject* p : o->children())
                    for (GameObject* dot : p->children()) out.push_back(dot->worldPosition());
            if (GameObject* leaves = h.session().findPath("Canvas/MainMenuPanel/Leafs"))
                for (GameObject* leaf : leaves->children()) out.push_back(leaf->worldPosition());
            return out;
        };
        before = positions();
        ASSERT_GT(before.size(), 6u);
        h.advance(2.0);
        EXPECT_EQ(positions() == before, motion == 1);
    }
}

}  // namespace

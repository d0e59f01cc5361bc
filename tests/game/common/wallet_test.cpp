// The wallet: one rule for every change of the stored balance, and the labels that
// show it told of each change at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "game/common/wallet.h"
#include "support/harness.h"

using testing_support::Harness;
using testing_support::HarnessOptions;
using namespace eng;

namespace {

Harness withCoins(int32_t coins) {
    return Harness(HarnessOptions{.level = 3, .preset = {{"FirstTimeGame", 1}, {"TotalCoins", coins}}});
}

TEST(Wallet, EveryChangeKeepsOneRuleAndEveryLabelHearsIt) {
    struct Case {
        const char* what;
        int32_t stored;
        int32_t add;    // added first
        int32_t spend;  // then spent
        bool spent;
        int32_t after;
    };
    const Case cases[] = {
        {"coins in and out", 10, 5, 15, true, 0},
        {"one coin short", 10, 0, 11, false, 10},
        {"a balance below 0 counts as 0", -5, 3, 3, true, 0},
        {"spent from a balance below 0", INT32_MIN, 0, 1, false, 0},
        {"the sum stops at the limit", INT32_MAX - 1, 7, 0, true, INT32_MAX},
        {"nothing is spent by a negative price", 10, 0, -4, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h = withCoins(c.stored);
        h.frames(1);
        GameManager& gm = h.gm();
        CanvasManager& cm = *gm.canvasmanager;
        const std::string before = std::to_string(std::max(0, c.stored));
        EXPECT_EQ(cm.TotalCoins->text, before) << "the menu shows the balance from the start";
        EXPECT_EQ(Wallet::Balance(), std::max(0, c.stored));
        if (c.add) Wallet::Add(c.add);
        EXPECT_EQ(Wallet::Spend(c.spend), c.spent);
        // Told at once, within the frame, as the coins move.
        const std::string shown = std::to_string(c.after);
        for (const Handle<Text>& label : {cm.TotalCoins, cm.TotalCoinsStore, gm.TotalCoinText})
            EXPECT_EQ(label->text, shown) << label->gameObject().name;
        h.frames(1);
        EXPECT_EQ(h.store().getInt("TotalCoins"), c.add == 0 && !c.spent ? c.stored : c.after);
    }
}

}  // namespace

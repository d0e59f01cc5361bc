// The player's coins, the stored "TotalCoins": every change of the balance goes through
// here, so one rule holds for all of them, and every label that shows the balance hears
// of each change at once instead of being set by whoever changed it.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"

// The scene's wallet (the game scene has one) keeps the labels to tell; the balance
// itself lives in the current world's store, so a scene without one still counts.
class Wallet : public eng::Component {
public:
    // The balance. A stored balance below 0 (play never leaves one; it would lock the
    // coin store for good) counts as 0.
    static int32_t Balance();
    // Coins in (a win's, their doubling, the developer's): the sum stops at the 32-bit limit.
    static void Add(int32_t coins);
    // Coins out (a purchase): false, and nothing changes, when the balance is short.
    static bool Spend(int32_t coins);
    // A label that shows the balance: it shows it now and after every change.
    static void Show(eng::Handle<eng::Text> label);

private:
    static Wallet* OfScene();
    static void Store(int32_t balance);
    std::vector<eng::Handle<eng::Text>> labels_;
};

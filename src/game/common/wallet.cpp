/*
 * Works on the stored balance directly, then pushes the new text to the labels registered with the
 * scene's wallet. Add and a successful Spend both end in Store, which saves first, so a scene
 * without a wallet only skips the label update.
 */
#include "game/common/wallet.h"

#include <algorithm>
#include <string>

#include "engine/saturating.h"
#include "engine/world.h"
#include "game/common/prefs.h"
#include "game/common/texts.h"

using namespace eng;

Wallet* Wallet::OfScene() { return World::current().findComponent<Wallet>(true); }

int32_t Wallet::Balance() { return std::max(0, prefs::GetInt(keys::TotalCoins)); }

void Wallet::Add(int32_t coins) { Store(saturatingAdd(Balance(), coins)); }

bool Wallet::Spend(int32_t coins) {
    // A negative amount is refused, since subtracting it would add coins.
    if (coins < 0 || Balance() < coins) return false;
    Store(Balance() - coins);
    return true;
}

void Wallet::Show(Handle<Text> label) {
    if (Text* t = label.get()) t->text = texts::number(Balance());
    if (Wallet* w = OfScene()) w->labels_.push_back(label);
}

void Wallet::Store(int32_t balance) {
    prefs::SetInt(keys::TotalCoins, balance);
    Wallet* w = OfScene();
    if (!w) return;
    const std::string shown = texts::number(balance);
    // Dead handles are dropped first, because the loop below dereferences each one unchecked.
    std::erase_if(w->labels_, [](const Handle<Text>& l) { return !l; });
    for (const Handle<Text>& l : w->labels_) l->text = shown;
}

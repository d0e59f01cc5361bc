/*
 * Sells store entries for coins and shows the result. A press on an entry either buys, which takes
 * the coins and raises a stored counter, or puts up a timed note of the shortfall. The displays
 * are not told of a purchase: each frame they compare the stored counter and the wallet balance
 * with what they last showed, and so also pick up changes made elsewhere.
 */
#include "game/play/store_item.h"

#include <algorithm>
#include <cmath>

#include "engine/resources.h"
#include "engine/saturating.h"
#include "engine/tween.h"
#include "engine/world.h"
#include "game/board/match_payoff.h"
#include "game/common/prefs.h"
#include "game/common/texts.h"
#include "game/common/wallet.h"
#include "game/shell/sounds_manager.h"

using namespace eng;

bool StoreItem::Affordable() const { return Wallet::Balance() >= cost; }

int32_t StoreItem::CoinsMissing() const {
    // Subtracted in 64 bits so that extreme values cannot overflow. A cost of 500 against 380
    // coins gives 120; against 600 it gives -100, clamped to 0.
    const int64_t missing = static_cast<int64_t>(cost) - Wallet::Balance();
    return static_cast<int32_t>(std::clamp<int64_t>(missing, 0, INT32_MAX));
}

void StoreItem::Purchase() {
    // Payment comes first: if the wallet refuses, the counter is left alone and no sound plays.
    if (!Wallet::Spend(cost)) return;
    prefs::SetInt(key, eng::saturatingAdd(prefs::GetInt(key), reward));
    if (auto* sm = world().findComponent<SoundsManager>()) PlayOn(sm->Sounds, sm->PurchaseSound);
}

std::string StoreEntryLook::MissingText(int32_t coins) {
    return texts::fill(texts::trn("Need {n} more coin", "Need {n} more coins", coins),
                       {{"n", texts::number(coins)}});
}

void StoreEntryLook::Press() {
    StoreItem* item = entry.get();
    if (!item) return;
    if (item->Affordable()) {
        item->Purchase();
        noteUntil_ = 0;
        if (Text* t = note.get()) t->gameObject().setActive(false);
        return;
    }
    if (Text* t = note.get()) {
        t->text = MissingText(item->CoinsMissing());
        t->gameObject().setActive(true);
        if (auto* tw = t->gameObject().getComponent<TweenAnimation>()) tw->restart();
    }
    // The owned line gives way to the answer while it shows.
    if (Text* o = owned.get()) o->gameObject().setActive(false);
    // Another refused press pushes the end out: at 10.0 s the note is due to go at 12.5, and a
    // press at 11.0 makes that 13.5.
    noteUntil_ = world().time().realtimeSinceStartup + noteSeconds;
}

void StoreEntryLook::Update() {
    StoreItem* item = entry.get();
    if (!item) return;
    // Zero means no note is timed, so this runs once per note.
    if (noteUntil_ > 0 && world().time().realtimeSinceStartup >= noteUntil_) {
        noteUntil_ = 0;
        if (Text* t = note.get()) t->gameObject().setActive(false);
        if (Text* o = owned.get()) o->gameObject().setActive(true);
    }
    if (Text* o = owned.get()) {
        const int32_t have = prefs::GetInt(item->key);
        if (have != shownOwned_) {
            // A rise after the first frame is a purchase landing: the count bumps.
            if (shownOwned_ >= 0 && have > shownOwned_)
                if (auto* tw = o->gameObject().getComponent<TweenAnimation>()) tw->restart();
            shownOwned_ = have;
            o->text = texts::fill(texts::tr("You have {n}"), {{"n", texts::number(have)}});
        }
    }
    const bool ok = item->Affordable();
    // The stored value starts at -1, which matches neither answer, so the first frame sets the
    // colour.
    if (static_cast<int>(ok) == shownAffordable_) return;
    shownAffordable_ = ok;
    // The button still takes a press when the balance is short: the press is answered.
    if (Image* img = buyFace.get()) img->color = ok ? kReady : kDimmed;
}

void CoinBalanceTicker::Update() {
    Text* t = label.get();
    if (!t) return;
    const int32_t stored = Wallet::Balance();
    // The first balance read is taken as it is, so opening the screen runs no count from zero.
    if (!started_) {
        started_ = true;
        shown_ = from_ = target_ = stored;
    }
    if (stored > target_ || (stored != target_ && !t->gameObject().activeInHierarchy())) {
        // Coins that arrive, or a change nobody sees, show at once.
        shown_ = from_ = target_ = stored;
        t_ = 1;
    } else if (stored < target_) {
        // The loss is measured from the last target, not from the number on show. If 500 falls to
        // 400 and then to 350 while the label still reads 430, the second float says -50 and the
        // run goes on from 430.
        const int64_t spent = static_cast<int64_t>(target_) - stored;
        from_ = shown_;
        target_ = stored;
        t_ = 0;
        {
            // The spent coins rise off the balance and fade.
            GameObject& o = t->gameObject();
            GameObject& gone = world().createObject("Spent", &o);
            gone.setLocalPosition({0, 50, 0});
            gone.setSize({o.size().x, o.size().y});
            gone.addComponent<Text>("-" + std::to_string(spent), TextStyle{.size = t->style.size * 0.8f,
                                                                           .color = {200, 60, 40, 255},
                                                                           .align = t->style.align});
            auto* s = gone.addComponent<Spark>();
            s->velocity = {0, 80, 0};
            s->life = 0.9f;
        }
    }
    if (t_ < 1) {
        // Unscaled time keeps the run going when game time is slowed or stopped. The floor of 0.05
        // avoids dividing by zero; with 0.5 seconds, a frame of 0.1 adds 0.2.
        t_ = std::min(1.0, t_ + world().time().unscaledDeltaTime / std::max(0.05f, seconds));
        // Fast at first, then slowing: halfway through, ease is 0.75, so a run from 500 to 400
        // already shows 425.
        const double ease = 1 - (1 - t_) * (1 - t_);
        shown_ = from_ + (target_ - from_) * ease;
        if (t_ >= 1) shown_ = target_;
    }
    std::string text = prefix + texts::number(static_cast<int64_t>(std::llround(shown_)));
    // Assigned only when the rounded number reads differently, so a resting label is not rewritten
    // each frame.
    if (t->text != text) t->text = std::move(text);
}

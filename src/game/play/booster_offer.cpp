#include "game/play/booster_offer.h"

#include <memory>

#include "engine/saturating.h"
#include "engine/world.h"
#include "game/ads/ads_manager.h"
#include "game/board/game_manager.h"
#include "game/common/prefs.h"
#include "game/common/texts.h"
#include "game/shell/canvas_manager.h"
#include "game/shell/rewarded_ad_dialogs.h"

using namespace eng;

namespace {
// Each booster's words whole, not built from its name: languages place a name differently.
struct Words {
    std::string ready, out, watch, help;
};
Words wordsOf(BoosterOffer::Kind k) {
    using texts::tr;
    switch (k) {
        case BoosterOffer::Kind::Undo:
            return {tr("Undo Ready"), tr("Out of Undo"), tr("Watch Ad: Free Undo"),
                    tr("Undo takes your last tap back.")};
        case BoosterOffer::Kind::Hint:
            return {tr("Hint Ready"), tr("Out of Hint"), tr("Watch Ad: Free Hint"),
                    tr("Hint taps the tiles of a triple for you.")};
        case BoosterOffer::Kind::Shuffle:
            return {tr("Shuffle Ready"), tr("Out of Shuffle"), tr("Watch Ad: Free Shuffle"),
                    tr("Shuffle mixes the tiles on the board.")};
    }
    return {};
}

}  // namespace

bool BoosterOffer::IsOpen() const { return gameObject().activeSelf(); }

void BoosterOffer::Open(Kind kind) {
    if (!game) game = Handle<GameManager>(world().findComponent<GameManager>());
    GameManager* gm = game.get();
    if (!gm || IsOpen()) return;
    kind_ = kind;
    resumeClock_ = gm->TimeCountdownStart;
    gm->SetClockRunning(false);
    if (Text* t = body.get()) t->text = wordsOf(kind).help;
    if (Image* img = icon.get()) img->sprite = icons[index(kind)];
    for (int i = 0; i < 3; ++i)
        if (entries[i]) entries[i]->setActive(i == index(kind));
    if (Text* t = watchLabel.get()) t->text = wordsOf(kind).watch;
    showAdOffer();
    gameObject().setActive(true);
    if (GameObject* card = gameObject().findChild("Image")) card->setActive(true);
}

void BoosterOffer::Close() {
    if (IsOpen()) gameObject().setActive(false);
}

void BoosterOffer::OnDisable() {
    GameManager* gm = game.get();
    if (!gm || !resumeClock_) return;
    resumeClock_ = false;
    // Closed with the level still in play: its clock goes on where it stopped.
    CanvasManager* cm = gm->canvasmanager.get();
    if (cm && (IsShown(cm->pausepanel) || IsShown(cm->winpanel) || IsShown(cm->failpanel))) return;
    gm->SetClockRunning(true);
}

bool BoosterOffer::AdOffered() const {
    return !adUsed_[index(kind_)] && AdsManager::Instance().CanShowRewardedAdNow();
}

void BoosterOffer::WatchAd() {
    if (!IsOpen() || !AdOffered() || prefs::GetInt(BoosterButton::StoredKey(kind_)) >= 1) return;
    const int k = index(kind_);
    const std::string key = BoosterButton::StoredKey(kind_);
    Handle<BoosterOffer> self(this);
    // The ad's callback hears every later report of its ad (a finished ad is also
    // reported closed): it gives the booster once, and only for an ad watched to the end.
    auto given = std::make_shared<bool>(false);
    rewarded::ShowWhenReady([self, k, key, given] {
        AdsManager::Instance().ShowRewardedAd(
            [self, k, key, given](RewardedAdResult result, const std::string&) {
                if (result != RewardedAdResult::Finished || *given) return;
                *given = true;
                // Stored at once, so the booster is the player's even if the level is gone.
                prefs::SetInt(key, eng::saturatingAdd(prefs::GetInt(key), 1));
                if (self) self->adUsed_[k] = true;
            });
    });
}

void BoosterOffer::showAdOffer() {
    const bool have = prefs::GetInt(BoosterButton::StoredKey(kind_)) >= 1;
    const bool ad = !have && AdOffered();
    auto show = [](const ObjectRef& o, bool on) {
        if (o && o->activeSelf() != on) o->setActive(on);
    };
    show(watchAd, ad);
    show(earn, !have && !ad);
    show(playOn, have);
    if (Text* t = title.get()) {
        const Words all = wordsOf(kind_);
        std::string words = have ? all.ready : all.out;
        if (t->text != words) t->text = std::move(words);
    }
}

void BoosterOffer::Update() {
    GameManager* gm = game.get();
    CanvasManager* cm = gm ? gm->canvasmanager.get() : nullptr;
    // The level ended under the panel (a full tray's fail, say): the result panel has the word.
    if (!gm || (cm && (!IsShown(cm->GamePlayPanel) || IsShown(cm->winpanel) || IsShown(cm->failpanel)))) {
        resumeClock_ = false;
        Close();
        return;
    }
    // A tap made before the panel opened (a hint's second tile) may start the clock:
    // it waits for the panel too.
    if (gm->TimeCountdownStart) {
        resumeClock_ = true;
        gm->SetClockRunning(false);
    }
    showAdOffer();
}

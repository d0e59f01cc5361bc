// Level win and fail.
#include <algorithm>

#include "engine/log.h"
#include "engine/saturating.h"
#include "game/ads/ads_manager.h"
#include "game/board/game_manager.h"
#include "game/common/prefs.h"
#include "game/common/wallet.h"
#include "game/shell/canvas_manager.h"
#include "game/shell/sounds_manager.h"
#include "game/shell/star_fx_controller.h"

using namespace eng;

namespace {
// A total below 0 never comes from play: it counts as 0, as the wallet's balance does.
// The sum stops at the 32-bit limit.
void AddToTotal(const char* key, int32_t amount) {
    prefs::SetInt(key, saturatingAdd(std::max(0, prefs::GetInt(key)), amount));
}

void lightStar(GameObject* stars, const char* name, const SpriteRef& sprite) {
    GameObject* s = stars ? stars->findChild(name) : nullptr;
    if (Image* img = s ? s->getComponent<Image>() : nullptr) img->sprite = sprite;
}

// A star sequence on the row lights the won stars one by one once the panel shows.
void sequenceStars(GameObject* stars, const SpriteRef& lit) {
    auto* seq = stars ? stars->getComponent<starFxController>() : nullptr;
    if (!seq) return;
    seq->ea = 0;
    for (const char* name : {"Star1", "Star2", "Star3"}) {
        GameObject* s = stars->findChild(name);
        Image* img = s ? s->getComponent<Image>() : nullptr;
        if (img && img->sprite == lit) seq->ea += 1;
    }
}
}  // namespace

void GameManager::DecideBoardEnd() {
    if (boardEnd != BoardEnd::Open) return;
    if (tile::showsSprite(star1, starfill)) {
        // The clock runs on through the win's wait: the stars are counted at its end.
        boardEnd = BoardEnd::Won;
        StartCoroutine(LevelWin());
    } else {
        // Lost: the clock stops here, so the last triple's bonus lights no star on a
        // board that is lost.
        boardEnd = BoardEnd::Lost;
        TimeCountdownStart = false;
        Invoke(
            "LevelFailed", [this] { LevelFailed(); }, 1.0f);
    }
}

Task GameManager::LevelWin() {
    co_await WaitForSeconds{1.0};
    // A star that went out in the wait is lost; a clock that ran out in it lays no
    // fail over the won board (LevelFailed refuses one).
    // A relaxed win is one star: the clock's stars keep meaning speed.
    const int count = Relaxed ? std::min(1, LitStars()) : LitStars();
    if (Daily) {
        DailyEnd(true, count);
        co_return;
    }
    CanvasManager* cm = canvasmanager.get();
    GameObject* win = cm ? cm->winpanel.get() : nullptr;
    GameObject* stars = nullptr;
    if (win && win->childCount() > 0 && win->child(0)->childCount() > 0) stars = win->child(0)->child(0);
    if (count > 0) {
        Log::info(std::to_string(count) + "Stars");
        AddToTotal(keys::TotalStars, count);
        const char* names[3] = {"Star1", "Star2", "Star3"};
        for (int i = 0; i < count && i < 3; ++i) lightStar(stars, names[i], starfill);
    }
    sequenceStars(stars, starfill);
    if (GameObject* note = win ? win->findPath("Image/RelaxedNote") : nullptr) note->setActive(Relaxed);
    if (!win || win->activeInHierarchy()) co_return;
    AdsManager::Instance().NoteMoment(AdMoment::LevelEnd);
    AdsManager::Instance().ShowIntersitial();
    if (SoundsManager* sm = soundmanagerscript.get()) PlayOn(sm->Sounds, sm->WinSound);
    ShowPanel(cm->winpanel);
    TimeCountdownStart = false;
    Wallet::Add(GainedCoins);
    if (EarnedCoinText) EarnedCoinText->text = std::to_string(GainedCoins);
    prefs::SetInt(keys::Level, saturatingAdd(prefs::GetInt(keys::Level), 1));
    prefs::SetInt(keys::LvlCounter, saturatingAdd(prefs::GetInt(keys::LvlCounter), 1));
}

void GameManager::LevelFailed() {
    if (Daily) {
        if (boardEnd != BoardEnd::Won) DailyEnd(false, 0);
        return;
    }
    CanvasManager* cm = canvasmanager.get();
    GameObject* fail = cm ? cm->failpanel.get() : nullptr;
    if (!fail || fail->activeInHierarchy()) return;
    if (boardEnd == BoardEnd::Won) return;  // a won board is never lost
    Log::info("LevelFailed");
    AdsManager::Instance().NoteMoment(AdMoment::LevelEnd);
    AdsManager::Instance().ShowIntersitial();
    if (SoundsManager* sm = soundmanagerscript.get()) PlayOn(sm->Sounds, sm->FailSound);
    ShowPanel(cm->failpanel);
    TimeCountdownStart = false;
}

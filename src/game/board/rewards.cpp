// Rewarded ads: extra time revives a failed level, coin doubling doubles a won level's coins.
#include "engine/log.h"
#include "engine/saturating.h"
#include "game/ads/ads_manager.h"
#include "game/board/game_manager.h"
#include "game/board/revive_offer.h"
#include "game/common/prefs.h"
#include "game/common/texts.h"
#include "game/common/wallet.h"
#include "game/shell/canvas_manager.h"

using namespace eng;

namespace {
constexpr float kExtraTime = 10.0f;
constexpr int kCoinFactor = 2;
}  // namespace

void GameManager::ExtraTime() {
    // The daily board is the same for everyone: no booster and no reward changes it.
    if (Daily) return;
    Log::info("Extra Time");
    // The callback may come after the scene has been reloaded: it checks its level.
    Handle<GameManager> self(this);
    AdsManager::Instance().ShowRewardedAd([self](RewardedAdResult result, const std::string& message) {
        if (self) self->ExtraTimeDone(result, message);
    });
}

void GameManager::ExtraTimeDone(RewardedAdResult result, const std::string&) {
    if (result != RewardedAdResult::Finished) return;
    // Onto a cleared board the revive would only fail again.
    if (ReviveOfferOf(*this) == ReviveOffer::None) return;
    CanvasManager* cm = canvasmanager.get();
    TimeCountdownStart = cm ? cm->Revive() : true;
    GameTime += kExtraTime;
    prefs::SetInt(keys::Undo, eng::saturatingAdd(prefs::GetInt(keys::Undo), 1));
    if (UndoText) UndoText->text = std::to_string(prefs::GetInt(keys::Undo));
    UndoFunction();
}

void GameManager::DoubleXCoins() {
    // The daily board is the same for everyone: no booster and no reward changes it.
    if (Daily) return;
    if (CoinsDoubled) return;
    Handle<GameManager> self(this);
    AdsManager::Instance().ShowRewardedAd([self](RewardedAdResult result, const std::string& message) {
        if (self) self->DoubleCoinsDone(result, message);
    });
}

void GameManager::DoubleCoinsDone(RewardedAdResult result, const std::string&) {
    if (result != RewardedAdResult::Finished || CoinsDoubled) return;
    CoinsDoubled = true;
    // The level is won and its panel is up: a clock running again under it would
    // run out and lay the fail panel over the win.
    CanvasManager* cm = canvasmanager.get();
    const bool wonPanelUp = cm && cm->winpanel && cm->winpanel->activeInHierarchy();
    if (!wonPanelUp) TimeCountdownStart = true;
    const int32_t won = GainedCoins;  // banked at the win
    GainedCoins = eng::saturatingAdd(won, won * (kCoinFactor - 1));
    Wallet::Add(GainedCoins);
    // The panel reads as the sum the balance took: the win's coins, then the ad's.
    if (EarnedCoinText)
        EarnedCoinText->text = texts::number(won) + " + " + texts::number(GainedCoins) + " = " +
                               texts::number(eng::saturatingAdd(won, GainedCoins));
    if (DoubleCoinsButton) DoubleCoinsButton->setActive(false);
}

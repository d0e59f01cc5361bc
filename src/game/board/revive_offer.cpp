/*
 * Maps a level's state to one offer, with a full tray tested before a cleared board and a spent
 * clock.
 */
#include "game/board/revive_offer.h"

#include "game/board/game_manager.h"

ReviveOffer ReviveOfferOf(const GameManager& gm) {
    if (gm.TrayFull()) return ReviveOffer::UndoAndTime;
    if (gm.BoardCleared()) return ReviveOffer::None;
    return gm.GameTime <= 0 ? ReviveOffer::ExtraTime : ReviveOffer::None;
}

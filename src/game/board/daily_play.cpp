// The daily board's play: a code's taps replayed at their moments, and the board's end.
#include <algorithm>

#include "engine/log.h"
#include "game/ads/ads_manager.h"
#include "game/board/game_manager.h"
#include "game/board/objectscript.h"
#include "game/common/daily_run.h"
#include "game/common/daily_texts.h"
#include "game/common/wallet.h"
#include "game/shell/canvas_manager.h"
#include "game/shell/sounds_manager.h"

using namespace eng;
namespace w = texts::daily_words;

void GameManager::ReplayStep() {
    DailyRun& run = DailyRun::current();
    if (!run.replaying || run.ended || !run.replayFault.empty()) return;
    // The first tap waits for the board to take one, as the player's did.
    if (!run.begun) {
        const CanvasManager* cm = canvasmanager.get();
        if (!cm || !cm->BoardTakesPresses() || !TutorialReady()) return;
    }
    while (run.nextReplayTap < run.replay.taps.size()) {
        const daily::Tap& tap = run.replay.taps[run.nextReplayTap];
        if (run.begun && run.tick() < tap.tick) return;
        const size_t n = run.nextReplayTap + 1;
        Button* button = nullptr;
        for (const ObjectRef& ref : AllObjects) {
            GameObject* t = ref.get();
            if (!t || !t->activeInHierarchy()) continue;
            const auto* rec = t->getComponent<Objectscript>();
            if (rec->posx == tap.x && rec->posy == tap.y) button = t->getComponent<Button>();
        }
        if (!button || !button->interactable || !button->enabled()) {
            run.replayFault =
                texts::fill(texts::tr(w::kNoTile), {{"n", n}, {"column", tap.x}, {"row", tap.y}});
            return;
        }
        const size_t before = run.taps.size();
        run.replayTapping = true;
        button->click();
        run.replayTapping = false;
        if (run.taps.size() != before + 1) {
            run.replayFault = texts::fill(texts::tr(w::kNotTaken), {{"n", n}});
            return;
        }
        ++run.nextReplayTap;
    }
}

void GameManager::DailyEnd(bool won, int stars) {
    DailyRun& run = DailyRun::current();
    if (run.ended) return;
    run.ended = true;
    run.won = won;
    run.stars = stars;
    TimeCountdownStart = false;
    // A won board pays its coins, as a level does; a replay is someone else's play.
    if (won && !run.replaying) Wallet::Add(GainedCoins);
    if (run.replaying) {
        if (run.replayFault.empty() && run.nextReplayTap < run.replay.taps.size())
            run.replayFault = texts::tr(w::kEndedEarly);
    } else if (run.scored) {
        KeyValueStore& store = world().store();
        std::optional<daily::Record> record = daily::ReadRecord(store).record;
        // The attempt began on its first tap; a record of another day here means the
        // store was changed meanwhile, and then the result is not written over it.
        if (record && record->day == run.day) {
            record->outcome = won ? daily::Outcome::Won : daily::Outcome::Lost;
            record->stars = stars;
            record->ticks = std::min(run.result().ticks(), daily::kMaxTicks);
            record->moves = std::min(static_cast<int>(run.taps.size()), daily::kMaxMoves);
            daily::WriteRecord(store, *record);
        } else {
            Log::error("The daily result was not kept: its record changed during the play");
        }
    }
    Log::info(std::string("Daily ") + daily::DateText(run.day) + (won ? " won, " : " lost, ") +
              std::to_string(stars) + " stars, " + std::to_string(run.taps.size()) + " moves");
    CanvasManager* cm = canvasmanager.get();
    if (!cm || !cm->dailypanel) return;
    if (SoundsManager* sm = soundmanagerscript.get()) PlayOn(sm->Sounds, won ? sm->WinSound : sm->FailSound);
    ShowPanel(cm->dailypanel);
}

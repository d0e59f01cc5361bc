#include "game/play/fail_reason.h"

#include "engine/world.h"
#include "game/board/game_manager.h"
#include "game/common/texts.h"
#include "game/play/reward_offer.h"

using namespace eng;

FailReason FailReasonOf(const GameManager& gm) {
    if (gm.GameTime <= 0) return FailReason::OutOfTime;
    if (gm.TrayFull()) return FailReason::TrayFull;
    // The board is decided only once its last triple's bonus is counted: a cleared
    // board lost with time left was cleared with no star lit.
    if (gm.BoardCleared()) return FailReason::NoStarsLeft;
    return FailReason::Other;
}

std::string ReviveLabel(ReviveOffer offer) {
    return offer == ReviveOffer::UndoAndTime ? texts::tr("Watch Ad: Undo + 10 Time")
                                             : texts::tr("Watch Ad: +10 Time");
}

FailWording WordingOf(FailReason reason) {
    switch (reason) {
        case FailReason::OutOfTime:
            return {texts::tr("Out of time"),
                    texts::tr("Every match wins back a little time:\nkeep the matches coming.")};
        case FailReason::NoStarsLeft:
            return {
                texts::tr("No stars left"),
                texts::tr(
                    "The board was cleared after the last star\nwent out. Clear it while one still shines.")};
        case FailReason::TrayFull:
            return {texts::tr("Tray full"),
                    texts::tr("Seven tiles and no three alike.\nPick icons that are already in the tray.")};
        case FailReason::Other:
            break;
    }
    return {texts::tr("Level Failed"), texts::tr("Keep the tray clear and beat the clock!")};
}

void FailReasonView::OnEnable() {
    level_ = eng::Handle<GameManager>(world().findComponent<GameManager>());
    shownReason_ = shownOffer_ = -1;
    Update();
}

// Kept to the level's state while the panel is up: a copy still in flight when the
// clock ran out may land under it and fill the tray.
void FailReasonView::Update() {
    const GameManager* gm = level_.get();
    if (!gm) return;
    const FailReason reason = FailReasonOf(*gm);
    if (static_cast<int>(reason) != shownReason_) {
        shownReason_ = static_cast<int>(reason);
        const FailWording w = WordingOf(reason);
        if (title) title->text = w.title;
        if (hint) hint->text = w.hint;
    }
    const ReviveOffer offer = ReviveOfferOf(*gm);
    if (static_cast<int>(offer) != shownOffer_ && revive) {
        shownOffer_ = static_cast<int>(offer);
        revive->setActive(offer != ReviveOffer::None);
        if (auto* button = revive->getComponent<RewardOffer>()) button->setReadyText(ReviveLabel(offer));
    }
}

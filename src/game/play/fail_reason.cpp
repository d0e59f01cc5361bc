#include "game/play/fail_reason.h"

#include "engine/world.h"
#include "game/board/game_manager.h"

using namespace eng;

FailReason FailReasonOf(const GameManager& gm) {
    if (gm.GameTime <= 0) return FailReason::OutOfTime;
    bool boardLeft = false;
    for (const ObjectRef& t : gm.AllObjects) boardLeft = boardLeft || (t && t->activeSelf());
    if (!boardLeft && !tile::showsSprite(gm.star1, gm.starfill)) return FailReason::NoStarsLeft;
    return FailReason::TrayFull;
}

FailWording WordingOf(FailReason reason) {
    switch (reason) {
        case FailReason::OutOfTime: return {"Out of time", "Every match wins back a little time:\nkeep the matches coming."};
        case FailReason::NoStarsLeft:
            return {"No stars left", "The board was cleared after the last star\nwent out. Clear it while one still shines."};
        case FailReason::TrayFull: break;
    }
    return {"Tray full", "Seven tiles and no three alike.\nPick icons that are already in the tray."};
}

void FailReasonView::OnEnable() {
    const GameManager* gm = world().findComponent<GameManager>();
    if (!gm) return;
    const FailWording w = WordingOf(FailReasonOf(*gm));
    if (title) title->text = w.title;
    if (hint) hint->text = w.hint;
}

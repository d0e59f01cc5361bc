// What watching the extra-time ad can do for a lost level, read from the level's state:
// the reward itself acts on it, and the fail panel shows its button by it.
#pragma once

class GameManager;

// Ten more units after a time-out with tiles left, the free undo and the units after a
// full tray (the undo frees a slot), nothing on a cleared board (it would only fail again).
enum class ReviveOffer { None, ExtraTime, UndoAndTime };
ReviveOffer ReviveOfferOf(const GameManager& gm);

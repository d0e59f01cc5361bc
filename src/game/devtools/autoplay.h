// A built-in player for smoke runs, balance tables and benchmarks. It plays the way a
// careful player would: it looks at the rows on screen, completes a pair in the tray,
// else follows an icon already there, else takes the lowest tile; when the tile it
// needs is off screen it scrolls the board to look for it (one move of its own).
// With boosters it hints instead of searching, takes back a tap that filled the tray
// and shuffles when the tray is crowded and nothing on screen helps.
#pragma once
#include "engine/object.h"

class GameManager;
class CanvasManager;

namespace dev {

struct AutoplayMove {
    enum class Kind { None, Tap, Scroll, Undo, Hint, Shuffle };
    Kind kind = Kind::None;
    eng::GameObject* tile = nullptr;  // Tap
    float rows = 0;                   // Scroll: positive shows rows above
};

AutoplayMove ChooseAutoplayMove(GameManager& gm, bool useBoosters);
int LitWinStars(CanvasManager& cm);

}  // namespace dev

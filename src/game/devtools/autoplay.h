// A built-in player for smoke runs, balance tables and benchmarks. It plays the way a
// careful player would: it looks at the rows on screen and takes a triple it can see
// whole (with what the tray holds), else a pair it can see while the tray keeps a slot
// for its third, else, with the tray nearly empty, any tile; it never fills the tray
// without a triple. When nothing on screen helps it scrolls the board to the nearest
// tile of an icon the tray holds (one move of its own). With boosters it hints instead
// of searching, takes back a tap that filled the tray and shuffles when the tray is
// crowded and nothing on screen helps.
#pragma once
#include <vector>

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

// It shuffles once a level at most: a shuffle that did not help is not tried again.
AutoplayMove ChooseAutoplayMove(GameManager& gm, bool useBoosters, int shufflesDone = 0);
// The board tiles a player could tap right now: shown, on screen, taking a tap and not
// covered by anything. A hurried or careless tap lands on one of them.
std::vector<eng::GameObject*> TilesInView(GameManager& gm);
// Copies in the tray or flying to it that no triple takes out yet.
int OpenTrayCopies(GameManager& gm);
int LitWinStars(CanvasManager& cm);
// Why the level is being lost, as the fail panel tells it: tray-full, out-of-time,
// no-stars-left or other.
const char* FailTag(const GameManager& gm);

}  // namespace dev

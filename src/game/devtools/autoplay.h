// A simple built-in player for smoke runs, balance tables and benchmarks.
#pragma once
#include "engine/object.h"

class GameManager;
class CanvasManager;

namespace dev {
// The tile to tap next: one that completes a pair in the tray, else one whose icon is
// already in the tray, else the lowest shown tile. Only tiles a pointer can reach count.
eng::GameObject* ChooseAutoplayTile(GameManager& gm);
int LitWinStars(CanvasManager& cm);
}  // namespace dev

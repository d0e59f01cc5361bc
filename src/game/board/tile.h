// Helpers over a tile's parts: a tile is a button whose child 0 shows the icon.
#pragma once
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

class Objectscript;

namespace tile {
eng::Image* icon(eng::GameObject& t);  // child 0's image
eng::SpriteRef iconSprite(eng::GameObject& t);
const std::string& iconName(eng::GameObject& t);
bool showsSprite(const eng::ObjectRef& star, const eng::SpriteRef& s);
// A column drop (down = 1) or its undo (down = -1): the tile's "Move" slides it one row
// pitch, starting over from a move still under way, and its row and draw order step on.
// Without `slide` the move ends at once (a tile nobody sees).
void moveOneRow(eng::GameObject& t, Objectscript& rec, int down, int rowStep, int siblingStep,
                bool slide = true);
}  // namespace tile

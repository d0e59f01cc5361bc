// Helpers over a tile's parts: a tile is a button whose child 0 shows the icon.
#pragma once
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

namespace tile {
eng::Image* icon(eng::GameObject& t);         // child 0's image
eng::SpriteRef iconSprite(eng::GameObject& t);
const std::string& iconName(eng::GameObject& t);
bool showsSprite(const eng::ObjectRef& star, const eng::SpriteRef& s);
}  // namespace tile

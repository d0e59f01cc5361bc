// The game scene's templates: tiles, flying copies and the coin.
#pragma once
#include "engine/world.h"

namespace scene {
eng::Template GridObjectTemplate();
eng::Template FlyingCopyTemplate(const std::string& name);
eng::Template CoinTemplate();
}  // namespace scene

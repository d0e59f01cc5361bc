// Helpers over a tile's parts.
#include "game/board/tile.h"

#include "engine/tween.h"
#include "engine/ui.h"
#include "game/board/objectscript.h"
#include "game/common/scene_config.h"

using namespace eng;

namespace tile {
// Reads a tile's icon and moves the tile by a row. The icon lookups go through child 0, and a tile
// without that child or its image gives null or an empty name.
Image* icon(GameObject& t) {
    GameObject* c = t.childCount() > 0 ? t.child(0) : nullptr;
    return c ? c->getComponent<Image>() : nullptr;
}
SpriteRef iconSprite(GameObject& t) {
    Image* i = icon(t);
    return i ? i->sprite.value() : nullptr;
}
const std::string& iconName(GameObject& t) {
    static const std::string none;
    Image* i = icon(t);
    return i && i->sprite ? i->sprite->name : none;
}
bool showsSprite(const ObjectRef& star, const SpriteRef& s) {
    if (!star) return false;
    Image* img = star->getComponent<Image>();
    return img && img->sprite && img->sprite == s;
}
void moveOneRow(GameObject& t, Objectscript& rec, int down, int rowStep, int siblingStep, bool slide) {
    auto* tw = t.getComponent<TweenAnimation>();
    if (rec.tweening) tw->rewind();
    // The end value adds up: a second drop during the first goes from one row pitch to two, and
    // the rewind lets one rebuilt move cover both. tweeningcompleted sets it back to zero.
    tw->endValue() = tw->endValue() + Vec3{0, -down * scene::kRowPitch, 0};
    tw->rebuild();
    if (slide) {
        tw->playById("Move");
        rec.tweening = true;
    } else {
        tw->finishById("Move");  // its completion says the tile rests (tweeningcompleted)
    }
    rec.posy += rowStep;
    t.setSiblingIndex(t.siblingIndex() + siblingStep);
}
}  // namespace tile

/*
 * Each pass, run from Awake and Update, matches the chrome to the view and then resizes the view
 * to its sprite.
 */
#include "game/online/house_ad_card.h"

#include <algorithm>

#include "engine/ui.h"

using namespace eng;

void HouseAdCard::apply() {
    NativeAd* v = view.get();
    const bool showing = v && v->showing();
    for (const ObjectRef& o : chrome)
        if (o && o->activeSelf() != showing) o->setActive(showing);
    if (!showing) return;
    // Fit the creative inside the card, keeping its proportions.
    const Sprite* s = v->iconImage()->sprite.get();
    if (!s || s->rect.w <= 0 || s->rect.h <= 0) return;
    // The smaller ratio keeps both sides inside: 1280 x 320 in 640 x 320 gives min(0.5, 1), so 640
    // x 160.
    const float k = std::min(maxCreativeSize.x / s->rect.w, maxCreativeSize.y / s->rect.h);
    v->gameObject().setSize({s->rect.w * k, s->rect.h * k});
}

// A house-ad card: the client and view pair of one placement, framed like the panels,
// with an "Ad" badge. Invisible until an ad is ready.
#include "game/online/house_ad_card.h"
#include "game/common/texts.h"
#include "game/common/ui_kit.h"
#include "game/online/fetch_handler.h"
#include "game/online/native_ad.h"
#include "game/scenes/scene_parts.h"

using namespace eng;

namespace scene {

GameObject& buildHouseAdCard(GameObject& parent, PlacementID placement, Vec3 pos) {
    const Vec2 cardSize{600, 300};
    GameObject& card = kit::empty(parent, "HouseAd", pos, cardSize);
    GameObject& frame = kit::image(card, "Frame", {.sprite = "ui/panel", .size = cardSize});

    GameObject& viewObj = kit::image(card, "View", {.pos = {0, -4, 0}, .size = {480, 240}, .raycast = true});
    auto* view = viewObj.addComponent<NativeAd>();
    view->placementID = placement;
    viewObj.addComponent<Button>()->addListener([h = Handle<NativeAd>(view)] {
        if (h) h->OnPointerClick();
    });

    GameObject& badge = kit::image(
        card, "Badge",
        {.sprite = "ui/ad_badge", .pos = {-cardSize.x / 2 + 62, cardSize.y / 2 - 26, 0}, .size = {96, 54}});
    kit::text(badge, "Label", {.text = texts::tr("Ad"), .pos = {0, 2, 0}, .size = {86, 48}, .fontSize = 34});

    auto* client = card.addComponent<FetchHandler>();
    client->nativeAd = Handle<NativeAd>(view);
    view->_handler = Handle<FetchHandler>(client);

    auto* look = card.addComponent<HouseAdCard>();
    look->view = Handle<NativeAd>(view);
    look->chrome = {ObjectRef(&frame), ObjectRef(&badge)};
    look->maxCreativeSize = {540, 250};
    return card;
}

}  // namespace scene

// The panel a booster at zero opens: the store's entry for it with the balance, and
// a booster for a rewarded ad while one can be shown.
#include "game/board/game_manager.h"
#include "game/common/prefs.h"
#include "game/common/texts.h"
#include "game/common/ui_kit.h"
#include "game/play/booster_offer.h"
#include "game/play/store_item.h"
#include "game/scenes/scene_parts.h"
#include "game/shell/settle_on_show.h"

using namespace eng;

namespace scene {

void buildBoosterOffer(GameObject& canvas, CanvasManager& cm, const Click& click) {
    // Clear of the booster row, so a double click on a booster lands on the dim layer.
    GameObject& root = kit::popup(canvas, "BoosterOffer", {880, 1000});
    GameObject& card = *root.child(0);
    card.setLocalPosition({0, 110, 0});
    auto* offer = root.addComponent<BoosterOffer>();
    // Opened by a press on the booster: the second click of a double click lands on
    // the dim layer, not on the panel's buttons.
    root.addComponent<SettleOnShow>();
    Handle<BoosterOffer> self(offer);
    GameObject& title = kit::title(card, "");
    kit::closeButton(card, [self, click] {
        click();
        if (self) self->Close();
    });
    GameObject& icon =
        kit::image(card, "Icon", {.sprite = "ui/circle_button", .pos = {0, 240, 0}, .size = {170, 170}});
    GameObject& picture =
        kit::image(icon, "Picture",
                   {.sprite = "ui/icon_undo", .pos = {0, 4, 0}, .size = {110, 110}, .preserveAspect = true});
    GameObject& body =
        kit::text(card, "Body", {.text = "", .pos = {0, 105, 0}, .size = {780, 70}, .fontSize = 42});

    const char* counters[3] = {keys::Undo, keys::Hint, keys::Shuffle};
    const char* sprites[3] = {"ui/icon_undo", "ui/icon_hint", "ui/icon_shuffle"};
    for (int i = 0; i < 3; ++i) {
        GameObject* e = buildShopEntry(card, counters[i], -30, click);
        if (e) e->setActive(false);
        offer->entries[i] = ObjectRef(e);
        offer->icons[i] = Resources::sprite(sprites[i]);
    }

    GameObject& balance = kit::empty(card, "Balance", {0, -175, 0}, {600, 80});
    kit::text(balance, "Label",
              {.text = texts::tr("Your coins"),
               .pos = {-120, 0, 0},
               .size = {300, 70},
               .fontSize = 44,
               .align = HAlign::Right});
    kit::image(balance, "CoinIcon", {.sprite = "ui/coin", .pos = {70, 0, 0}, .size = {72, 72}});
    GameObject& coins = kit::text(
        balance, "Coins",
        {.text = "0", .pos = {210, 2, 0}, .size = {200, 70}, .fontSize = 52, .align = HAlign::Left});
    coins.addComponent<CoinBalanceTicker>()->label = labelOf(coins);

    GameObject& watch = kit::button(card, "WatchAd",
                                    {.sprite = "ui/button_orange",
                                     .pos = {0, -330, 0},
                                     .size = kit::kRewardButton,
                                     .label = texts::tr("Watch Ad"),
                                     .fontSize = 46,
                                     .onClick = [self, click] {
                                         click();
                                         if (self) self->WatchAd();
                                     }});
    watch.setActive(false);
    // In the ad's place while none is offered: where coins come from.
    GameObject& earn =
        kit::text(card, "Earn",
                  {.text = texts::tr("Every triple you clear pays a coin;\nwin the level to keep them."),
                   .pos = {0, -320, 0},
                   .size = {760, 120},
                   .fontSize = 38,
                   .color = {120, 90, 60, 255}});

    offer->title = labelOf(title);
    offer->body = labelOf(body);
    offer->icon = Handle<Image>(picture.getComponent<Image>());
    // Once the booster has come: back to the level, by choice.
    GameObject& playOn = kit::button(card, "PlayOn",
                                     {.pos = {0, -330, 0},
                                      .size = kit::kMainButton,
                                      .label = texts::tr("Play On"),
                                      .icon = "ui/icon_play",
                                      .onClick = [self, click] {
                                          click();
                                          if (self) self->Close();
                                      }});
    playOn.setActive(false);
    offer->watchAd = ObjectRef(&watch);
    offer->playOn = ObjectRef(&playOn);
    offer->earn = ObjectRef(&earn);
    offer->watchLabel = labelOf(*watch.findChild("Label"));
    cm.boosterOffer = ObjectRef(&root);
}

}  // namespace scene

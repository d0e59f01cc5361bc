// The coin store panel: a card with two tabs, "Shop" and "Gold", the coin balance
// and a content area per tab.
#include "game/common/scene_config.h"
#include "game/common/texts.h"
#include "game/common/ui_kit.h"
#include "game/common/wallet.h"
#include "game/play/store_item.h"
#include "game/scenes/scene_parts.h"

using namespace eng;

namespace scene {

// Builds the store hidden, from a dim root down to the card, the tab bar and one content area per
// tab, and then hands cm the references it works with. A tab press goes through flow() to Store or
// Goldstore on cm, while the close button hides the root directly. The cards in the two areas come
// from buildStoreEntries.
void buildStorePanel(GameObject& canvas, CanvasManager& cm, const Click& click) {
    Handle<CanvasManager> cmh(&cm);
    // The root is the dim layer; the card and the tab bar ("BG") are its children.
    GameObject& store =
        kit::image(canvas, "store",
                   {.size = {kCanvasWidth * 2, kCanvasHeight * 2}, .color = kit::kDim, .raycast = true});
    store.setActive(false);
    GameObject& card = kit::image(
        store, "Panel", {.sprite = "ui/panel", .pos = {0, -20, 0}, .size = {960, 1440}, .raycast = true});
    card.addComponent<TweenAnimation>(std::vector<TweenDef>{kit::popIn()});
    kit::title(card, texts::tr("Store"));
    ObjectRef self(&store);
    kit::closeButton(card, [self, click] {
        click();
        HidePanel(self);
    });

    GameObject& balance = kit::empty(card, "Balance", {0, 455, 0}, {330, 96});
    kit::image(balance, "CoinIcon", {.sprite = "ui/coin", .pos = {-120, 0, 0}, .size = {96, 96}});
    GameObject& coins =
        kit::text(balance, "TotalCoinsStore",
                  {.text = "0", .pos = {75, 2, 0}, .size = {250, 80}, .fontSize = 60, .align = HAlign::Left});
    coins.addComponent<CoinBalanceTicker>()->label = labelOf(coins);

    // The bar hangs from the root and not from the card, so its position counts from the root's
    // centre; the balance counts from the card's, which sits 20 lower.
    GameObject& tabs = kit::empty(store, "BG", {0, 330, 0}, {820, 130});
    kit::button(tabs, "Shop",
                {.sprite = "ui/tab_selected",
                 .pos = {-205, 0, 0},
                 .size = {390, 124},
                 .label = texts::tr("Boosters"),
                 .fontSize = 52,
                 .onClick = flow(cmh, click, &CanvasManager::Store)});
    kit::button(tabs, "Gold",
                {.sprite = "ui/tab_unselected",
                 .pos = {205, 0, 0},
                 .size = {390, 124},
                 .label = texts::tr("Bundles"),
                 .fontSize = 52,
                 .onClick = flow(cmh, click, &CanvasManager::Goldstore)});

    // Each tab's content: a list of entries under "Entries".
    GameObject& shop = kit::empty(store, "SVShop", {0, -190, 0}, {860, 900});
    // Takes the same place as the shop area, from y = 260 down to -640, just under the tab bar's
    // lower edge at 265.
    GameObject& gold = kit::empty(store, "SVGold", {0, -190, 0}, {860, 900});
    // The starting state has to agree with the sprites given to the tabs above: Shop lit and its
    // area active, Gold unlit and its area hidden.
    gold.setActive(false);
    GameObject& shopEntries = kit::empty(shop, "Entries", {}, {860, 900});
    GameObject& goldEntries = kit::empty(gold, "Entries", {}, {860, 900});
    buildStoreEntries(shopEntries, goldEntries, click);

    cm.store = ObjectRef(&store);
    cm.TotalCoinsStore = labelOf(coins);
    // Has to follow the assignment of TotalCoinsStore, since it is given the handle stored there.
    Wallet::Show(cm.TotalCoinsStore);
    cm.SVShop = ObjectRef(&shop);
    cm.SVGold = ObjectRef(&gold);
    cm.selected = Resources::sprite("ui/tab_selected");
    cm.unselected = Resources::sprite("ui/tab_unselected");
}

}  // namespace scene

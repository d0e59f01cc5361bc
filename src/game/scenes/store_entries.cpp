// The coin store's entries: boosters for coins, singles on the "Shop" tab and packs
// on the "Gold" tab. The store panel and its tabs come with the menus.
#include <string>

#include "game/common/prefs.h"
#include "game/common/texts.h"
#include "game/common/ui_kit.h"
#include "game/play/store_item.h"
#include "game/scenes/scene_parts.h"

using namespace eng;

namespace scene {

namespace {

// Turns two constant tables into store cards, singles for one tab and packs for the other. A table
// row goes through entry(), which draws the card, copies cost, reward and key into a StoreItem,
// and ties the labels and the buy button to a StoreEntryLook; a press on the button then calls
// Press() on that look. buildStoreEntries lays out both tables, while buildShopEntry makes one
// card from the singles alone through the same entry().
struct Entry {
    const char* key;  // the stored counter it raises
    const char* title;
    const char* icon;
    int32_t reward;
    int32_t cost;
};

// A level pays one coin a triple: about 20 coins a level from level 6 on.
constexpr Entry kShop[] = {
    {keys::Undo, texts::N_("Undo"), "ui/icon_undo", 1, 10},
    {keys::Hint, texts::N_("Hint"), "ui/icon_hint", 1, 15},
    {keys::Shuffle, texts::N_("Shuffle"), "ui/icon_shuffle", 1, 20},
};
// Each pack gives five for the price of four singles: five undos cost 40 here against 5 * 10 = 50
// one by one. A price changed in one table shifts that discount unless the other follows.
constexpr Entry kGold[] = {
    {keys::Undo, texts::N_("Undo Pack"), "ui/icon_undo", 5, 40},
    {keys::Hint, texts::N_("Hint Pack"), "ui/icon_hint", 5, 60},
    {keys::Shuffle, texts::N_("Shuffle Pack"), "ui/icon_shuffle", 5, 80},
};

// Distance between the centres of neighbouring cards. A card is 196 high, so 24 units stay free
// between two of them.
constexpr float kCardPitch = 220;

GameObject& entry(GameObject& content, const Entry& e, float y, const Click& click) {
    // The same stored key stands in both tables, so the reward goes into the name to tell the
    // cards apart: a single's name ends in 1, its pack's in 5.
    GameObject& card = kit::image(content, std::string("Entry") + e.key + std::to_string(e.reward),
                                  {.sprite = "ui/panel", .pos = {0, y, 0}, .size = {820, 196}});
    kit::image(card, "Icon", {.sprite = "ui/circle_button", .pos = {-318, 0, 0}, .size = {150, 150}});
    kit::image(card, "IconPicture",
               {.sprite = e.icon, .pos = {-318, 4, 0}, .size = {96, 96}, .preserveAspect = true});
    // The amount as a count on the icon, like the boosters' badges in play.
    kit::image(card, "AmountBack", {.sprite = "ui/bar_back", .pos = {-262, -52, 0}, .size = {96, 60}});
    kit::text(card, "Amount",
              {.text = "x" + std::to_string(e.reward),
               .pos = {-262, -50, 0},
               .size = {90, 54},
               .fontSize = 40,
               .color = kit::kWhite});
    // The table holds the untranslated title and tr looks it up while the card is built, so
    // another language needs the card built again.
    kit::text(card, "Title",
              {.text = texts::tr(e.title),
               .pos = {-60, 32, 0},
               .size = {300, 64},
               .fontSize = 48,
               .align = HAlign::Left});
    GameObject& owned = kit::text(card, "Owned",
                                  {.text = "",
                                   .pos = {-60, -34, 0},
                                   .size = {300, 60},
                                   .fontSize = 40,
                                   .color = {120, 90, 60, 255},
                                   .align = HAlign::Left});
    owned.addComponent<TweenAnimation>(std::vector<TweenDef>{{.id = "Bump",
                                                              .kind = TweenKind::PunchScale,
                                                              .endValue = {0.15f, 0, 0},
                                                              .duration = 0.35f,
                                                              .ease = Ease::Linear}});
    // Shares its line with the owned count: both boxes have their left edge at -210 (-45 - 330 / 2
    // and -60 - 300 / 2). It starts hidden because two texts shown there at once would overlap.
    GameObject& note = kit::text(card, "Short",
                                 {.text = "",
                                  .pos = {-45, -34, 0},
                                  .size = {330, 60},
                                  .fontSize = 36,
                                  .color = {200, 50, 40, 255},
                                  .align = HAlign::Left});
    note.addComponent<TweenAnimation>(std::vector<TweenDef>{{.id = "Bump",
                                                             .kind = TweenKind::PunchScale,
                                                             .endValue = {0.15f, 0, 0},
                                                             .duration = 0.3f,
                                                             .ease = Ease::Linear}});
    note.setActive(false);
    kit::image(card, "CoinIcon", {.sprite = "ui/coin", .pos = {150, -36, 0}, .size = {56, 56}});
    kit::text(card, "Price",
              {.text = std::to_string(e.cost),
               .pos = {230, -36, 0},
               .size = {110, 56},
               .fontSize = 44,
               .align = HAlign::Left});
    GameObject& buy = kit::button(
        card, "Buy", {.pos = {255, 38, 0}, .size = {250, 96}, .label = texts::tr("Buy"), .fontSize = 40});
    auto* item = card.addComponent<StoreItem>();
    item->cost = e.cost;
    item->reward = e.reward;
    item->key = e.key;
    auto* look = card.addComponent<StoreEntryLook>();
    look->entry = Handle<StoreItem>(item);
    look->buyButton = Handle<Button>(buy.getComponent<Button>());
    look->buyFace = Handle<Image>(buy.getComponent<Image>());
    look->owned = labelOf(owned);
    look->note = labelOf(note);
    Handle<StoreEntryLook> lh(look);
    // Added here and not passed to kit::button, because the handler needs the look and the look
    // needs the finished button first. The handle is tested, so a press after the look is gone
    // does no more than the click.
    buy.getComponent<Button>()->addListener([click, lh] {
        click();
        if (lh) lh->Press();
    });
    return card;
}

// Spreads the rows evenly around the middle of the content, the first on top: three rows land at
// 220, 0 and -220. Dividing by 2.0f keeps the half step of an even count, so four rows would start
// at 330.
float rowY(int index, int count) { return ((count - 1) / 2.0f - index) * kCardPitch; }

}  // namespace

void buildStoreEntries(GameObject& shopContent, GameObject& goldContent, const Click& click) {
    const int nShop = static_cast<int>(std::size(kShop)), nGold = static_cast<int>(std::size(kGold));
    for (int i = 0; i < nShop; ++i) entry(shopContent, kShop[i], rowY(i, nShop), click);
    for (int i = 0; i < nGold; ++i) entry(goldContent, kGold[i], rowY(i, nGold), click);
}

GameObject* buildShopEntry(GameObject& parent, const std::string& key, float y, const Click& click) {
    // Only the singles are searched, so a key that stands in both tables gives the single's card
    // and never the pack's.
    for (const Entry& e : kShop)
        if (key == e.key) return &entry(parent, e, y, click);
    return nullptr;
}

}  // namespace scene

#include "game/play/store_item.h"

#include "engine/world.h"
#include "engine/saturating.h"
#include "game/shell/canvas_manager.h"
#include "game/common/prefs.h"
#include "game/shell/sounds_manager.h"

using namespace eng;

bool StoreItem::Affordable() const { return prefs::GetInt(keys::TotalCoins) >= cost; }

void StoreItem::Purchase() {
    if (!Affordable()) return;
    prefs::SetInt(key, eng::saturatingAdd(prefs::GetInt(key), reward));
    prefs::SetInt(keys::TotalCoins, prefs::GetInt(keys::TotalCoins) - cost);
    if (auto* cm = world().findComponent<CanvasManager>()) cm->constructor();
    if (auto* sm = world().findComponent<SoundsManager>()) PlayOn(sm->Sounds, sm->PurchaseSound);
}

void StoreEntryLook::Update() {
    StoreItem* item = entry.get();
    if (!item) return;
    const bool ok = item->Affordable();
    if (static_cast<int>(ok) == shownAffordable_) return;
    shownAffordable_ = ok;
    if (Button* b = buyButton.get()) b->interactable = ok;
    if (Image* img = buyFace.get()) img->color = ok ? kReady : kDimmed;
    if (Text* t = buyLabel.get()) t->text = ok ? readyText : shortText;
}

/*
 * Polls the store while running and shows the notice as long as saves fail, measuring its place
 * from the home height taken at Awake.
 */
#include "game/shell/save_notice.h"

#include "engine/store.h"
#include "engine/world.h"

void SaveNotice::Awake() {
    homeY_ = gameObject().localPosition().y;
    Update();
}

void SaveNotice::Update() {
    if (!Notice) return;
    const bool failing = world().store().savesFailing();
    if (Notice->activeSelf() != failing) Notice->setActive(failing);
    if (!failing) return;
    // At the foot of the screen, or just above a banner that sits there.
    eng::GameObject& holder = gameObject();
    // Starting from home each time lets the notice drop back once the banner goes. Home 50, height
    // 40, banner 0 to 60: 60 + 12 + 20 = 92.
    float y = homeY_;
    if (keepClearOf) {
        const eng::Rect banner = keepClearOf();
        const float bottom = homeY_ - holder.size().y / 2;
        if (banner.w > 0 && banner.h > 0 && banner.y < bottom + holder.size().y &&
            banner.y + banner.h > bottom)
            y = banner.y + banner.h + kGap + holder.size().y / 2;
    }
    const eng::Vec3 p = holder.localPosition();
    holder.setLocalPosition({p.x, y, p.z});
}
